// Reading the economy tables, and the slot values that research scales.
#include "game/core/economy_tables.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/assets/assets.h"
#include "game/core/game_manager.h"
#include "game/progression/upgrades_manager.h"

namespace game {
namespace {

using engine::JsonReader;
using R = ReferenceValue;

std::optional<EconomyTables>& Cache() {
    static std::optional<EconomyTables> tables;
    return tables;
}

// The rows of the list `key` of a table document.
std::vector<JsonReader> Rows(const JsonReader& top, const char* key) {
    const JsonReader list = top[key];
    if (!list.present()) top.Fail(std::string("expected the list \"") + key + "\"");
    return list.Items();
}

template <class Slot>
Slot ReadSlot(const JsonReader& row) {
    Slot slot;
    slot.CityId = row.Get<int32_t>("CityId");
    slot.ID = row.Get<int32_t>("ID");
    slot.BuildingId = row.Get<int32_t>("BuildingId");
    slot.BuildCost = row.Get<double>("BuildCost");
    slot.BaseCapacity = row.Get<double>("BaseCapacity");
    slot.Built = row.Get<bool>("Built");
    return slot;
}

template <class Slot>
std::vector<Slot> ParseSlots(const nlohmann::json& document, const std::string& file, const char* key) {
    const JsonReader top(document, file);
    std::vector<Slot> out;
    for (const JsonReader& row : Rows(top, key)) out.push_back(ReadSlot<Slot>(row));
    return out;
}

}  // namespace

double HouseData::Capacity() const { return BaseCapacity * UpgradesManager::Get(R::C_HousesCapacityIncreased); }
double HouseData::BuildCostReduced() const { return BuildCost * UpgradesManager::Get(R::E_HouseCostReduced); }
void HouseData::AddPeople(double amount) { PeopleCount = std::min(PeopleCount + amount, Capacity()); }

double BusinessData::Capacity() const { return BaseCapacity * UpgradesManager::Get(R::C_BusinessesCapacityIncreased); }
double BusinessData::BuildCostReduced() const { return BuildCost * UpgradesManager::Get(R::E_BusinessCostReduced); }
double VehicleData::Capacity() const { return BaseCapacity * UpgradesManager::Get(R::C_VehiclesCapacityIncreased); }
double VehicleData::BuildCostReduced() const { return BuildCost * UpgradesManager::Get(R::E_VehicleCostReduced); }

bool City::Discovered() const {
    const double best = GameManager::instance ? GameManager::instance->BestCityValue : 0;
    return best >= MinPreviousCityValue * 0.2;
}

std::vector<HouseData> ParseHousesData(const nlohmann::json& document, const std::string& file) {
    const JsonReader top(document, file);
    std::vector<HouseData> out;
    for (const JsonReader& row : Rows(top, "housesData")) {
        HouseData house = ReadSlot<HouseData>(row);
        house.PeopleCount = row.Get<double>("PeopleCount");
        out.push_back(house);
    }
    return out;
}

std::vector<BusinessData> ParseBusinessesData(const nlohmann::json& document, const std::string& file) {
    return ParseSlots<BusinessData>(document, file, "businessesData");
}

std::vector<VehicleData> ParseVehiclesData(const nlohmann::json& document, const std::string& file) {
    return ParseSlots<VehicleData>(document, file, "vehiclesData");
}

std::vector<City> ParseCitiesData(const nlohmann::json& document, const std::string& file) {
    const JsonReader top(document, file);
    std::vector<City> out;
    for (const JsonReader& row : Rows(top, "citiesData")) {
        City city;
        city.ID = row.Get<int32_t>("ID");
        city.Name = row.Get<std::string>("Name");
        city.PurchaseValue = row.Get<double>("PurchaseValue");
        city.MinPreviousCityValue = row.Get<double>("MinPreviousCityValue");
        city.Buildings = row.Get<int32_t>("Buildings");
        if (city.ID != static_cast<int32_t>(out.size()))
            row["ID"].Fail("expected " + std::to_string(out.size()) + ": cities are numbered 0, 1, 2 ... in order");
        if (city.Buildings < 0) row["Buildings"].Fail("expected a count of zero or more");
        out.push_back(std::move(city));
    }
    if (out.empty()) top["citiesData"].Fail("expected at least the first city (ID 0)");
    return out;
}

const EconomyTables& GetEconomyTables() {
    std::optional<EconomyTables>& cache = Cache();
    if (!cache) {
        EconomyTables tables;
        tables.Houses = ParseHousesData(engine::LoadJson("1 HousesData"), engine::DataAssetFile("1 HousesData"));
        tables.Businesses =
            ParseBusinessesData(engine::LoadJson("2 BusinessesData"), engine::DataAssetFile("2 BusinessesData"));
        tables.Vehicles = ParseVehiclesData(engine::LoadJson("3 VehiclesData"), engine::DataAssetFile("3 VehiclesData"));
        tables.Cities = ParseCitiesData(engine::LoadJson("CitiesData"), engine::DataAssetFile("CitiesData"));
        cache = std::move(tables);
    }
    return *cache;
}

void LoadEconomyTables() { (void)GetEconomyTables(); }

void ReplaceEconomyTables(EconomyTables tables) { Cache() = std::move(tables); }

}  // namespace game
