// Stores: the current city's store slots, their purchase and capacity warning, the purchase value,
// the running bonus, and the persisted form shared with the vehicles.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/app/state_dump.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/serial/value.h"
#include "game/core/capacity_warning.h"
#include "game/core/economy_tables.h"
#include "game/persistence/save_property.h"

namespace game {

// The record older versions saved for stores and vehicles.
struct KeyBoolPair {
    static constexpr const char* kSaveType = "KeyBoolPair";
    int32_t Key = 0;
    bool Value = false;

    KeyBoolPair() = default;
    KeyBoolPair(int32_t key, bool value) : Key(key), Value(value) {}
    bool operator==(const KeyBoolPair&) const = default;

    engine::serial::Record ToRecord() const;
    static std::optional<KeyBoolPair> FromRecord(const engine::serial::Record& record, std::string& error);
};

// The persisted form of one store or vehicle.
struct BuildingObjectSave {
    static constexpr const char* kSaveType = "BuildingObjectSave";
    int32_t Key = 0;     // the slot's ID
    bool Value = false;  // built
    int32_t BuildingId = 0;

    BuildingObjectSave() = default;
    BuildingObjectSave(int32_t key, bool value, int32_t buildingId) : Key(key), Value(value), BuildingId(buildingId) {}
    // An old pair knew no building: built ones read 0, unbuilt ones −1.
    explicit BuildingObjectSave(const KeyBoolPair& pair)
        : Key(pair.Key), Value(pair.Value), BuildingId(pair.Value ? 0 : -1) {}
    bool operator==(const BuildingObjectSave&) const = default;

    engine::serial::Record ToRecord() const;
    static std::optional<BuildingObjectSave> FromRecord(const engine::serial::Record& record, std::string& error);
};

// One record per slot, for the save.
template <class Slot>
std::vector<BuildingObjectSave> BuildingSaves(const std::vector<Slot>& slots) {
    std::vector<BuildingObjectSave> out;
    out.reserve(slots.size());
    for (const Slot& s : slots) out.emplace_back(s.ID, s.Built, s.BuildingId);
    return out;
}

// Applies saved records to a working list. `kind` names the list in log lines ("Stores").
// Records naming no slot of the city (`cityId`) are logged and skipped.
template <class Slot>
void ApplyBuildingSaves(std::vector<Slot>& slots, const std::vector<BuildingObjectSave>& records, const char* kind,
                        int32_t cityId) {
    // Older versions stored no building identifiers: every record then reads 0.
    const auto zeroIds =
        std::count_if(records.begin(), records.end(), [](const BuildingObjectSave& r) { return r.BuildingId == 0; });
    const bool oldSave = zeroIds > 1;
    if (oldSave) engine::Log(std::string(kind) + " old save!");
    for (const BuildingObjectSave& record : records) {
        if (!record.Value) continue;
        auto slot = std::find_if(slots.begin(), slots.end(), [&](const Slot& s) { return s.ID == record.Key; });
        if (slot == slots.end()) {
            engine::Log(std::string(kind) + ": saved record for slot " + std::to_string(record.Key) +
                        " skipped: no such slot in city " + std::to_string(cityId));
            continue;
        }
        slot->Build(oldSave ? slot->ID : record.BuildingId);
    }
}

class BusinessesManager : public engine::Component, public ISaveProperties, public ISaveable, public engine::IStateDump {
public:
    static inline BusinessesManager* Instance = nullptr;
    static constexpr double kWarningUtilization = CapacityWarning::kWarningUtilization;

    static inline engine::Event<> OnBusinessBought;
    static inline engine::Event<> OnBusinessCapacityWarningON;
    static inline engine::Event<> OnBusinessCapacityWargningOFF;

    // The current city's slots, in table order (filled when the save is loaded).
    std::vector<BusinessData> Businesses;

    // Persisted (City).
    std::vector<BuildingObjectSave> BusinessesSave() const { return BuildingSaves(Businesses); }
    void SetBusinessesSave(std::vector<BuildingObjectSave> list) { _businessesSave = std::move(list); }

    std::span<BusinessData> BusinessesAvailableInCurrentCity();
    std::span<const BusinessData> BusinessesAvailableInCurrentCity() const;
    double BusinessesCapacity() const { return BuiltCapacity(Businesses); }
    // TotalPurchasesPerSec / BusinessesCapacity (NaN or infinite without a built store).
    double BusinessesUtilization() const;
    int32_t BusinessesCount() const { return static_cast<int32_t>(Businesses.size()); }
    int32_t BusinessesBuilt() const { return CountBuilt(Businesses); }
    BusinessData* NextBusiness() { return NextSlot(Businesses); }
    const BusinessData* NextBusiness() const { return NextSlot(Businesses); }

    double BasePurchaseValue() const;  // the current city's PurchaseValue
    // Money per purchase: base × C_PurchaseValueIncreased × C_PurchaseValueMultiply × prestige.
    double PurchaseValue() const;
    // min(1 + (C_ + E_BonusPerRunningPercent) / 100 × RunningPeople, C_ + E_BonusPerRunningMax).
    double CalculateBonusPerRunning() const;
    double CurrentBonusPerRunning() const { return CalculateBonusPerRunning(); }
    bool IsMaxBonusPerRunning() const;

    BusinessData* BusinessByBuildingId(int32_t buildingId) { return SlotByBuildingId(Businesses, buildingId); }
    bool CanBuildBusiness() const;
    bool BuildBusiness(int32_t buildingId);
    void SetUpBusinesses(const std::vector<BuildingObjectSave>& records);

    std::vector<SaveProperty> SaveProperties() override;
    void OnSaveLoaded() override;
    void DumpState(nlohmann::json& out) const override;

    void CheckCapacity();  // one step of the capacity check (normally every second)

protected:
    void awake() override { Publish(Instance); }
    void start() override;

private:
    std::vector<BuildingObjectSave> _businessesSave;
    CapacityWarning _capacityWarning;
};

}  // namespace game
