// Research: the 32 shared reference values that every economic formula reads, and the persisted
// research levels. The research lists and their purchase build on this.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/state_dump.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/serial/value.h"
#include "game/core/my_double.h"
#include "game/persistence/save_property.h"

namespace game {

// The values research acts on, in their stable order (0..31). C_ values come from common
// research (bought per city), E_ values from epic research (kept for ever).
enum class ReferenceValue : int32_t {
    C_PurchaseValueIncreased,
    C_PurchaseValueMultiply,
    C_PurchaseInterval,
    C_RefillRateIncreased,
    C_HousesCapacityIncreased,
    C_BusinessesCapacityIncreased,
    C_VehiclesCapacityIncreased,
    C_BirthsPerHouse,
    C_PromotionCapacity,
    C_BonusPerRunningPercent,
    C_BonusPerRunningMax,
    E_HoldPromotionPerSec,
    E_RefillRateIncreased,
    E_BirthRateIncreased,
    E_DoublerTimeIncreased,
    E_HouseCostReduced,
    E_BusinessCostReduced,
    E_VehicleCostReduced,
    E_ResearchCostReduced,
    E_OfflineQualityIncreased,
    E_OfflineTimeIncreased,
    E_PackagesRewardIncreased,
    E_CityValueIncreased,
    E_ParcelsUnlockTimeDecreased,
    E_MultipliersTimeIncreased,
    E_PrestigeBonusIncreased,
    E_BonusPerRunningPercent,
    E_BonusPerRunningMax,
    E_FullHousesBirths,
    E_BirthsWhileAway,
    E_CityValuation,
    E_MorePrestigeWhenPrestige,
};
inline constexpr int kReferenceValueCount = 32;

// One (key, value) pair of the research save lists: upgrade ID and level.
struct KeyIntPair {
    static constexpr const char* kSaveType = "KeyIntPair";
    int32_t Key = 0;
    int32_t Value = 0;

    KeyIntPair() = default;
    KeyIntPair(int32_t key, int32_t value) : Key(key), Value(value) {}
    bool operator==(const KeyIntPair&) const = default;

    engine::serial::Record ToRecord() const;
    static std::optional<KeyIntPair> FromRecord(const engine::serial::Record& record, std::string& error);
};

struct UpgradesCellTable;

class UpgradesManager : public engine::Component,
                        public ISaveProperties,
                        public ISaveable,
                        public engine::IStateDump {
public:
    static inline UpgradesManager* instance = nullptr;
    // A level was gained by research or by a reward.
    static inline engine::Event<> OnUpgrade;

    UpgradesManager();

    // The value of a cell when nothing is researched.
    static double NeutralValue(ReferenceValue value);
    static const char* Name(ReferenceValue value);
    // The current value of a reference value: the live cell, or the neutral value while no research
    // manager exists (a world being torn down, a tool without research).
    static double Get(ReferenceValue value);

    // The cell of a reference value (what an upgrade holds on to).
    const MyDoubleRef& Cell(ReferenceValue value) const;

    // The cells, read at each use. Three cells are private and read through the getters below.
    MyDoubleRef C_PurchaseValueIncreased, C_PurchaseValueMultiply, C_PurchaseInterval, C_RefillRateIncreased,
        C_HousesCapacityIncreased, C_BusinessesCapacityIncreased, C_VehiclesCapacityIncreased, C_BirthsPerHouse,
        C_PromotionCapacity, C_BonusPerRunningPercent, C_BonusPerRunningMax;
    MyDoubleRef E_HoldPromotionPerSec, E_RefillRateIncreased, E_BirthRateIncreased, E_DoublerTimeIncreased,
        E_HouseCostReduced, E_BusinessCostReduced, E_VehicleCostReduced, E_ResearchCostReduced,
        E_OfflineTimeIncreased, E_PackagesRewardIncreased, E_CityValueIncreased, E_ParcelsUnlockTimeDecreased,
        E_MultipliersTimeIncreased, E_PrestigeBonusIncreased, E_BonusPerRunningPercent, E_BonusPerRunningMax,
        E_CityValuation, E_MorePrestigeWhenPrestige;

    // Cell minus one: 0 when nothing is researched.
    double E_OfflineQualityIncrease() const { return _offlineQualityIncreased->Value - 1; }
    double E_FullHousesBirths() const { return _fullHousesBirths->Value - 1; }
    double E_BirthsWhileAway() const { return _birthsWhileAway->Value - 1; }

    // Resets every cell to its neutral value (and re-applies the research levels, once lists exist).
    void CalculateMultipliers();

    int32_t CommonUpgradesDone = 0;      // common research levels in the current city
    int32_t LifetimeCommonUpgrades = 0;  // common research levels ever bought

    // The persisted levels. Until the research lists exist, the loaded lists are written back as
    // they came, so no stored level is lost.
    std::vector<KeyIntPair> CommonUpgradesSave() const { return _commonUpgradesSave; }
    void SetCommonUpgradesSave(std::vector<KeyIntPair> list) { _commonUpgradesSave = std::move(list); }
    std::vector<KeyIntPair> EpicUpgradesSave() const { return _epicUpgradesSave; }
    void SetEpicUpgradesSave(std::vector<KeyIntPair> list) { _epicUpgradesSave = std::move(list); }

    std::vector<SaveProperty> SaveProperties() override;
    void OnSaveLoaded() override;
    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override;

private:
    friend struct UpgradesCellTable;  // the table of cells by reference value
    MyDoubleRef _offlineQualityIncreased, _fullHousesBirths, _birthsWhileAway;
    std::vector<KeyIntPair> _commonUpgradesSave;
    std::vector<KeyIntPair> _epicUpgradesSave;
};

}  // namespace game
