// Research: the common and epic research lists, the tier table and the counters, the purchase of
// common research and the grant of epic research, and the 32 shared reference values that every
// economic formula reads, recomputed from the levels after every change.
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
#include "game/progression/upgrade.h"
#include "game/progression/upgrades_data.h"

namespace game {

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

    // Resets every cell to its neutral value, then applies every epic upgrade and then every common
    // upgrade at its level, in list order.
    void CalculateMultipliers();

    // --- the research lists (they exist once the save has loaded) ---
    std::vector<Upgrade> Upgrades;      // common research, in data order
    std::vector<Upgrade> EpicUpgrades;  // epic research, in data order
    std::vector<KeyIntPair> TiersMinimumResearch;  // tier, minimum common research; in data order
    int32_t CommonUpgradesDone = 0;      // common research levels in the current city
    int32_t LifetimeCommonUpgrades = 0;  // common research levels ever bought

    bool ListsLoaded() const { return _listsLoaded; }
    Upgrade* FindCommon(int32_t id);
    Upgrade* FindEpic(int32_t id);
    // The common upgrades of the open tiers, in list order.
    std::vector<Upgrade*> UpgradesAvailable();
    // The tiers whose minimum CommonUpgradesDone has reached, in table order.
    std::vector<int32_t> AvailableTiers() const;
    int32_t EpicUpgradesDone() const;
    int32_t AllUpgradesDone() const;
    // -1 before the tier table exists; otherwise the tier's minimum, or 0 when it is not positive or
    // the tier has no entry.
    int32_t ResearchesNeededToUnlockTier(int32_t tier) const;
    int32_t UpgradesCountByTier(int32_t tier) const;
    int32_t UpgradesDoneCountByTier(int32_t tier) const;  // of them, at their maximum level
    // The icon sheet's name for the picture of the row with that ID ("" for none).
    std::string IconByUpgrade(int32_t id, bool isEpic) const;

    // --- buying common research with money ---
    bool CanUpgradeCommon(const Upgrade& u) const;
    // One level, when below the maximum: with too little money, or a tier still locked, only the
    // refusal sound and a pulse. True when a level was bought.
    bool UpgradeCommon(Upgrade& u);

    // --- epic research ---
    // A purchase with gold would need the gold: false when the cost is above the player's gold.
    bool CanUpgradeEpic(const Upgrade& u) const;
    // Grants one level, as a reward does (no gold is needed or taken). False, silently, at the maximum.
    bool UpgradeEpic(Upgrade& u);
    // The same behind the gold rule: with a cost above the player's gold, the refusal sound only.
    bool UpgradeEpicWithGold(Upgrade& u);
    // A reward of `levels` levels of `u` (nullptr: one epic research drawn from those not at their
    // maximum). Grants what the maximum allows; the result says what was granted.
    struct EpicGrant {
        const Upgrade* upgrade = nullptr;
        int32_t levels = 0;
    };
    EpicGrant GrantEpic(Upgrade* u, int32_t levels);
    // What a reward's message says of a grant: the research and its new levels, or "Research_AllDone"
    // when nothing could be granted.
    static std::string GrantText(const EpicGrant& grant);

    // The persisted levels: (ID, level) of every upgrade, levels of 0 included, and the pairs the
    // save held for IDs the data lacks (kept, so content that brings the row back finds its level).
    // Until the lists exist, the loaded lists are written back as they came.
    std::vector<KeyIntPair> CommonUpgradesSave() const;
    void SetCommonUpgradesSave(std::vector<KeyIntPair> list) { _commonUpgradesSave = std::move(list); }
    std::vector<KeyIntPair> EpicUpgradesSave() const;
    void SetEpicUpgradesSave(std::vector<KeyIntPair> list) { _epicUpgradesSave = std::move(list); }

    std::vector<SaveProperty> SaveProperties() override;
    // Rebuilds the lists at level 0 from the research tables, sets the loaded levels (pairs for IDs
    // the data lacks are logged and skipped) and recomputes the cells.
    void OnSaveLoaded() override;
    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override;

private:
    friend struct UpgradesCellTable;  // the table of cells by reference value
    MyDoubleRef _offlineQualityIncreased, _fullHousesBirths, _birthsWhileAway;
    std::vector<KeyIntPair> _commonUpgradesSave;
    std::vector<KeyIntPair> _epicUpgradesSave;
    std::vector<KeyIntPair> _unknownCommon, _unknownEpic;  // saved pairs whose IDs the data lacks
    bool _listsLoaded = false;

    std::vector<KeyIntPair> SaveList(const std::vector<Upgrade>& list, const std::vector<KeyIntPair>& unknown,
                                     const std::vector<KeyIntPair>& loaded) const;
};

}  // namespace game
