// Reading the economy tables, and the slot values that research scales.
#include "game/core/economy_tables.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <utility>

#include "engine/assets/assets.h"
#include "game/core/game_manager.h"
#include "game/progression/upgrades_manager.h"

namespace game {
namespace {

using engine::JsonReader;
using R = ReferenceValue;

// Turns the JSON tables into checked slot and city lists, and scales slot values by research.
// GetEconomyTables fills the cache on its first call, reading the cities and then the three slot
// tables, whose rows pass through ReadSlot and ParseSlotRows. A bad row stops the load there. The
// cache is one function-local optional, shared with ReplaceEconomyTables. Capacities and reduced
// costs are worked out at each call and not stored, so new research counts at once and the table
// values stay as read.
std::optional<EconomyTables>& Cache() {
    static std::optional<EconomyTables> tables;
    return tables;
}

// An amount of the tables: a finite number of 0 or more (above 0 when `positive`).
double Amount(const JsonReader& row, const char* key, bool positive = false) {
    const double v = row.Get<double>(key);
    if (!std::isfinite(v) || v < 0 || (positive && v == 0))
        row[key].Fail(positive ? "expected a finite number above 0" : "expected a finite number of 0 or more");
    return v;
}

// Works for houses too, although HouseData has its own fields and no shared base: the template
// only needs the same field names. PeopleCount is left to ParseHousesData.
template <class Slot>
Slot ReadSlot(const JsonReader& row, int32_t cityCount) {
    Slot slot;
    slot.CityId = row.Get<int32_t>("CityId");
    // A negative cityCount means the number of cities is unknown, and then only negative IDs are
    // refused. With 3 cities, CityId 2 passes and 3 fails.
    if (slot.CityId < 0 || (cityCount >= 0 && slot.CityId >= cityCount))
        row["CityId"].Fail("expected the ID of a city of the cities table (0 to " + std::to_string(cityCount - 1) + ")");
    slot.ID = row.Get<int32_t>("ID");
    slot.BuildingId = row.Get<int32_t>("BuildingId");
    slot.BuildCost = Amount(row, "BuildCost");
    slot.BaseCapacity = Amount(row, "BaseCapacity");
    slot.Built = row.Get<bool>("Built");
    return slot;
}

// Every row read with `read`; an empty table or a slot ID twice in one city stops here.
template <class Slot, class Read>
std::vector<Slot> ParseSlotRows(const JsonReader& top, const char* key, Read read) {
    std::vector<Slot> out;
    // The key is the pair of city and slot: slot 4 may exist in both city 0 and city 1, but a
    // second slot 4 in city 0 fails at that row.
    std::set<std::pair<int32_t, int32_t>> seen;
    for (const JsonReader& row : top.RequiredList(key)) {
        Slot slot = read(row);
        if (!seen.emplace(slot.CityId, slot.ID).second)
            row["ID"].Fail("expected each slot ID once per city, but city " + std::to_string(slot.CityId) + " has " +
                           std::to_string(slot.ID) + " twice");
        out.push_back(std::move(slot));
    }
    if (out.empty()) top[key].Fail("expected at least one slot");
    return out;
}

// For slots with no fields beyond the shared ones; houses call ParseSlotRows directly because they
// also read residents.
template <class Slot>
std::vector<Slot> ParseSlots(const nlohmann::json& document, const std::string& file, const char* key, int32_t cityCount) {
    const JsonReader top(document, file);
    return ParseSlotRows<Slot>(top, key, [cityCount](const JsonReader& row) { return ReadSlot<Slot>(row, cityCount); });
}

}  // namespace

double HouseData::Capacity() const { return BaseCapacity * UpgradesManager::Get(R::C_HousesCapacityIncreased); }
double HouseData::BuildCostReduced() const { return BuildCost * UpgradesManager::Get(R::E_HouseCostReduced); }
// The cap applies to the sum, whatever the amount: at capacity 10, 9.5 residents plus 1 gives 10.
// If the capacity has dropped below the present count, even adding 0 brings the count down to it.
void HouseData::AddPeople(double amount) { PeopleCount = std::min(PeopleCount + amount, Capacity()); }

double BusinessData::Capacity() const { return BaseCapacity * UpgradesManager::Get(R::C_BusinessesCapacityIncreased); }
double BusinessData::BuildCostReduced() const { return BuildCost * UpgradesManager::Get(R::E_BusinessCostReduced); }
double VehicleData::Capacity() const { return BaseCapacity * UpgradesManager::Get(R::C_VehiclesCapacityIncreased); }
double VehicleData::BuildCostReduced() const { return BuildCost * UpgradesManager::Get(R::E_VehicleCostReduced); }

bool City::Discovered() const {
    // With no game manager the best value counts as 0, so only cities with a threshold of 0 are
    // discovered. Otherwise a threshold of 1000 is met from 200 on. The factor must match the one
    // in DiscoverValue.
    const double best = GameManager::instance ? GameManager::instance->BestCityValue : 0;
    return best >= MinPreviousCityValue * 0.2;
}

std::vector<HouseData> ParseHousesData(const nlohmann::json& document, const std::string& file, int32_t cityCount) {
    const JsonReader top(document, file);
    return ParseSlotRows<HouseData>(top, "housesData", [cityCount](const JsonReader& row) {
        HouseData house = ReadSlot<HouseData>(row, cityCount);
        house.PeopleCount = Amount(row, "PeopleCount");
        return house;
    });
}

std::vector<BusinessData> ParseBusinessesData(const nlohmann::json& document, const std::string& file, int32_t cityCount) {
    return ParseSlots<BusinessData>(document, file, "businessesData", cityCount);
}

std::vector<VehicleData> ParseVehiclesData(const nlohmann::json& document, const std::string& file, int32_t cityCount) {
    return ParseSlots<VehicleData>(document, file, "vehiclesData", cityCount);
}

std::vector<City> ParseCitiesData(const nlohmann::json& document, const std::string& file) {
    const JsonReader top(document, file);
    std::vector<City> out;
    for (const JsonReader& row : top.RequiredList("citiesData")) {
        City city;
        city.ID = row.Get<int32_t>("ID");
        city.Name = row.Get<std::string>("Name");
        city.PurchaseValue = Amount(row, "PurchaseValue", true);
        city.MinPreviousCityValue = Amount(row, "MinPreviousCityValue");
        city.Buildings = row.Get<int32_t>("Buildings");
        // The number of rows accepted so far is the ID expected next, so a city's ID is also its
        // index in the list.
        if (city.ID != static_cast<int32_t>(out.size()))
            row["ID"].Fail("expected " + std::to_string(out.size()) + ": cities are numbered 0, 1, 2 ... in order");
        if (city.Buildings < 0 || city.Buildings > kMaxCityBuildings)
            row["Buildings"].Fail("expected a count from 0 to " + std::to_string(kMaxCityBuildings));
        out.push_back(std::move(city));
    }
    if (out.empty()) top["citiesData"].Fail("expected at least the first city (ID 0)");
    return out;
}

const EconomyTables& GetEconomyTables() {
    std::optional<EconomyTables>& cache = Cache();
    if (!cache) {
        // Filled as a local and moved into the cache only once all four tables have parsed. If one
        // throws, the cache stays empty and the next call reads everything again.
        EconomyTables tables;
        // The cities first: every slot must belong to one of them.
        tables.Cities = ParseCitiesData(engine::LoadJson("CitiesData"), engine::DataAssetFile("CitiesData"));
        const auto cities = static_cast<int32_t>(tables.Cities.size());
        tables.Houses = ParseHousesData(engine::LoadJson("1 HousesData"), engine::DataAssetFile("1 HousesData"), cities);
        tables.Businesses =
            ParseBusinessesData(engine::LoadJson("2 BusinessesData"), engine::DataAssetFile("2 BusinessesData"), cities);
        tables.Vehicles = ParseVehiclesData(engine::LoadJson("3 VehiclesData"), engine::DataAssetFile("3 VehiclesData"), cities);
        cache = std::move(tables);
    }
    return *cache;
}

void LoadEconomyTables() { (void)GetEconomyTables(); }

// Stores the tables as given, without the parsers' checks. Done before the first read, it keeps
// the asset files from being loaded at all. Pointers to rows of the previous tables must not be
// used afterwards.
void ReplaceEconomyTables(EconomyTables tables) { Cache() = std::move(tables); }

}  // namespace game
