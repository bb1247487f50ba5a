// Houses: the current city's house slots, their purchase, births, bulk arrivals, the capacity
// warning, and their persisted form.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/app/state_dump.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/serial/value.h"
#include "game/core/capacity_warning.h"
#include "game/core/economy_tables.h"
#include "game/persistence/save_property.h"

namespace game {

// The persisted form of one house.
struct HouseSave {
    static constexpr const char* kSaveType = "HouseSave";
    int32_t Key = 0;  // the house's ID
    bool Built = false;
    double People = 0;
    int32_t BuildingId = 0;

    HouseSave() = default;
    HouseSave(int32_t key, bool built, double people, int32_t buildingId)
        : Key(key), Built(built), People(people), BuildingId(buildingId) {}
    bool operator==(const HouseSave&) const = default;

    engine::serial::Record ToRecord() const;
    static std::optional<HouseSave> FromRecord(const engine::serial::Record& record, std::string& error);
};

class HousesManager : public engine::Component, public ISaveProperties, public ISaveable, public engine::IStateDump {
public:
    static inline HousesManager* Instance = nullptr;
    static constexpr double kWarningUtilization = CapacityWarning::kWarningUtilization;

    static inline engine::Event<> OnHouseBought;
    // Show the marker that the houses are nearly full (in the first city with no house yet: the
    // marker that invites buying one).
    static inline engine::Event<> OnHouseCapacityWarningON;
    static inline engine::Event<> OnHouseCapacityWargningOFF;

    // The current city's slots, in table order (filled when the save is loaded).
    std::vector<HouseData> Houses;

    // Persisted (City): one record per house; a stored list is applied at load.
    std::vector<HouseSave> HousesSave() const;
    void SetHousesSave(std::vector<HouseSave> list) { _housesSave = std::move(list); }

    double BirthsPerHousePerMinute() const;  // C_BirthsPerHouse × E_BirthRateIncreased
    // The first Buildings entries of Houses.
    std::span<HouseData> HousesAvailableInCurrentCity();
    std::span<const HouseData> HousesAvailableInCurrentCity() const;
    double HousesCapacity() const { return BuiltCapacity(Houses); }
    // People / HousesCapacity: NaN without a built house, which no comparison accepts.
    double HousesUtilization() const;
    int32_t HousesBuilt() const { return CountBuilt(Houses); }
    double FreePlaces() const;  // HousesCapacity − People − RunningPeople
    HouseData* NextHouse() { return NextSlot(Houses); }
    const HouseData* NextHouse() const { return NextSlot(Houses); }

    // The house shown by that building, else the next one to buy.
    HouseData* HouseByBuildingId(int32_t buildingId) { return SlotByBuildingId(Houses, buildingId); }
    bool CanBuildHouse() const;
    // Buys the next house for the tapped building; false (with the refusal sound) when it cannot.
    bool BuildHouse(int32_t buildingId);
    // Bulk arrival over the available houses: `maxPerHouse` > 0 gives every built house that many;
    // otherwise `people` are shared out in whole citizens. What fits nowhere is lost.
    void AddPeople(double people, double maxPerHouse);
    // Applies saved records to Houses. Records naming no house of the city are logged and skipped.
    void SetUpHouses(const std::vector<HouseSave>& records);
    // The end of the "houses are full" texts: buy another house, or this city has no more room.
    std::string CapacityHint() const;

    std::vector<SaveProperty> SaveProperties() override;
    void OnSaveLoaded() override;
    void DumpState(nlohmann::json& out) const override;

    // One step of births (normally run every second by the births routine).
    void Births();
    // One step of the capacity check (normally every second).
    void CheckCapacity();

protected:
    void awake() override { Publish(Instance); }
    void start() override;

private:
    engine::Routine BirthsRoutine();

    std::vector<HouseSave> _housesSave;
    CapacityWarning _capacityWarning;
};

}  // namespace game
