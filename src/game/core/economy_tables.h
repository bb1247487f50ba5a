// The economy's data tables: the house, store and vehicle slots of every city and the cities
// themselves, read once per process from assets/data and copied by the managers per city.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

// One house slot ("1 HousesData").
struct HouseData {
    int32_t CityId = 0;
    int32_t ID = 0;           // within its city; also its key in the save
    int32_t BuildingId = -1;  // the building object of the city that shows it
    double BuildCost = 0;
    double BaseCapacity = 0;  // residents before research
    bool Built = false;
    double PeopleCount = 0;   // residents now; births make it fractional

    HouseData() = default;
    HouseData(int32_t id, double buildCost, double baseCapacity, int32_t buildingId, int32_t cityId)
        : CityId(cityId), ID(id), BuildingId(buildingId), BuildCost(buildCost), BaseCapacity(baseCapacity) {}

    double Capacity() const;          // BaseCapacity × C_HousesCapacityIncreased
    double BuildCostReduced() const;  // BuildCost × E_HouseCostReduced
    // Built and room for one whole person.
    bool CanAddPerson() const { return Capacity() - PeopleCount >= 1 && Built; }
    double PlacesLeft() const { return Capacity() - PeopleCount; }

    void SetPeople(double amount) { PeopleCount = amount; }
    void AddPeople(double amount);  // capped at Capacity
    void AddPerson() { AddPeople(1); }
    // A newcomer gave up on the house: one resident fewer, never below none.
    void RemoveWhenReturning() { PeopleCount = PeopleCount > 1 ? PeopleCount - 1 : 0; }
    void Build(int32_t buildingId) {
        Built = true;
        BuildingId = buildingId;
    }
};

// The fields shared by store and vehicle slots.
struct BuildingSlotData {
    int32_t CityId = 0;
    int32_t ID = 0;
    int32_t BuildingId = -1;  // the store building, or the vehicle at its parking place
    double BuildCost = 0;
    double BaseCapacity = 0;  // purchases per second before research
    bool Built = false;

    BuildingSlotData() = default;
    BuildingSlotData(int32_t id, double buildCost, double baseCapacity, int32_t buildingId, int32_t cityId)
        : CityId(cityId), ID(id), BuildingId(buildingId), BuildCost(buildCost), BaseCapacity(baseCapacity) {}

    void Build(int32_t buildingId) {
        Built = true;
        BuildingId = buildingId;
    }
};

// One store slot ("2 BusinessesData").
struct BusinessData : BuildingSlotData {
    using BuildingSlotData::BuildingSlotData;
    double Capacity() const;          // BaseCapacity × C_BusinessesCapacityIncreased
    double BuildCostReduced() const;  // BuildCost × E_BusinessCostReduced
};

// One vehicle slot ("3 VehiclesData").
struct VehicleData : BuildingSlotData {
    using BuildingSlotData::BuildingSlotData;
    double Capacity() const;          // BaseCapacity × C_VehiclesCapacityIncreased
    double BuildCostReduced() const;  // BuildCost × E_VehicleCostReduced
};

// One city ("CitiesData").
struct City {
    int32_t ID = 0;  // 0 for the first city, then in play order
    std::string Name;
    double PurchaseValue = 0;         // base money per purchase
    double MinPreviousCityValue = 0;  // city value the previous city must reach to start this one
    int32_t Buildings = 0;            // slots of each kind available in this city

    double DiscoverValue() const { return MinPreviousCityValue * 0.2; }
    // Shown on the island map: the best city value ever reached is a fifth of the threshold.
    bool Discovered() const;
    int32_t Level() const { return ID + 1; }
};

struct EconomyTables {
    std::vector<HouseData> Houses;         // every city's slots, in table order
    std::vector<BusinessData> Businesses;
    std::vector<VehicleData> Vehicles;
    std::vector<City> Cities;              // IDs 0, 1, 2 ... in order
};

// The tables, read from assets/data on first use and kept for the process. Throws
// engine::ContentError (naming the file and the place) for a missing or malformed table; start-up
// calls LoadEconomyTables so that such a table stops it with that message.
const EconomyTables& GetEconomyTables();
void LoadEconomyTables();
// Replaces the tables (tables fetched by the data sources, balancing tools, tests).
void ReplaceEconomyTables(EconomyTables tables);

// The readers of the four documents; `file` names the document in errors. A slot table must not
// be empty; costs, capacities and people are finite and never negative; a slot's ID appears once
// per city; with `cityCount` given, every CityId names one of the cities 0 .. cityCount - 1.
std::vector<HouseData> ParseHousesData(const nlohmann::json& document, const std::string& file, int32_t cityCount = -1);
std::vector<BusinessData> ParseBusinessesData(const nlohmann::json& document, const std::string& file, int32_t cityCount = -1);
std::vector<VehicleData> ParseVehiclesData(const nlohmann::json& document, const std::string& file, int32_t cityCount = -1);
// Also requires IDs 0, 1, 2 ... in order (the game starts in city 0 and moves to ID + 1), a
// finite purchase value above 0, a threshold of 0 or more and 0 to kMaxCityBuildings buildings.
inline constexpr int32_t kMaxCityBuildings = 1000;
std::vector<City> ParseCitiesData(const nlohmann::json& document, const std::string& file);

// --- helpers shared by the three slot lists (houses, stores, vehicles) ---

template <class Slot>
Slot* NextSlot(std::vector<Slot>& slots) {
    for (Slot& s : slots)
        if (!s.Built) return &s;
    return nullptr;
}

// The working copies of a city's rows, in table order: not built, empty. The table stays untouched.
template <class Slot>
std::vector<Slot> CitySlots(const std::vector<Slot>& table, int32_t cityId) {
    std::vector<Slot> out;
    for (const Slot& row : table)
        if (row.CityId == cityId) out.emplace_back(row.ID, row.BuildCost, row.BaseCapacity, row.BuildingId, row.CityId);
    return out;
}

template <class Slot>
const Slot* NextSlot(const std::vector<Slot>& slots) {
    for (const Slot& s : slots)
        if (!s.Built) return &s;
    return nullptr;
}

template <class Slot>
Slot* SlotByBuildingId(std::vector<Slot>& slots, int32_t buildingId) {
    for (Slot& s : slots)
        if (s.BuildingId == buildingId) return &s;
    return NextSlot(slots);
}

template <class Slot>
double BuiltCapacity(const std::vector<Slot>& slots) {
    double sum = 0;
    for (const Slot& s : slots)
        if (s.Built) sum += s.Capacity();
    return sum;
}

template <class Slot>
int32_t CountBuilt(const std::vector<Slot>& slots) {
    int32_t n = 0;
    for (const Slot& s : slots)
        if (s.Built) ++n;
    return n;
}

}  // namespace game
