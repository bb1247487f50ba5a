// Research: the cells and their recomputation, the lists, purchases and grants, persistence and the dump.
#include "game/progression/upgrades_manager.h"

#include <algorithm>
#include <utility>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/numeric.h"
#include "engine/l10n/localization.h"
#include "game/core/game_manager.h"
#include "game/core/gold_manager.h"
#include "game/platform/haptic_feedback.h"
#include "game/platform/sfx_manager.h"
#include "game/progression/zeb_reward.h"

namespace game {
namespace {

// Keeps the research lists and turns their levels into the shared reference values. One table ties
// each ReferenceValue to its member, name and neutral value; construction, lookup, recomputation
// and the dump go through it. OnSaveLoaded builds the lists from the data tables, binds each
// upgrade to its cell and puts the saved levels back; until then the lists are empty. Purchases
// and grants raise a level, recompute the cells with CalculateMultipliers and only then raise
// OnUpgrade. awake publishes the instance that Get and the reward handlers look up.
struct CellInfo {
    MyDoubleRef UpgradesManager::*Member;
    const char* Name;
    double Neutral;
};

}  // namespace

// Kept in the order of ReferenceValue; the private cells are reachable here as members.
struct UpgradesCellTable {
    static const std::array<CellInfo, kReferenceValueCount>& Cells() {
        using M = UpgradesManager;
        // The position is the key: Info finds ReferenceValue 7 in the eighth row, C_BirthsPerHouse
        // with neutral value 0. A row out of place would give one value another's cell and name. A
        // missing row would still compile and leave a null member pointer and a null name at the
        // end.
        static const std::array<CellInfo, kReferenceValueCount> cells = {{
            {&M::C_PurchaseValueIncreased, "C_PurchaseValueIncreased", 1},
            {&M::C_PurchaseValueMultiply, "C_PurchaseValueMultiply", 1},
            {&M::C_PurchaseInterval, "C_PurchaseInterval", 1},
            {&M::C_RefillRateIncreased, "C_RefillRateIncreased", 1},
            {&M::C_HousesCapacityIncreased, "C_HousesCapacityIncreased", 1},
            {&M::C_BusinessesCapacityIncreased, "C_BusinessesCapacityIncreased", 1},
            {&M::C_VehiclesCapacityIncreased, "C_VehiclesCapacityIncreased", 1},
            {&M::C_BirthsPerHouse, "C_BirthsPerHouse", 0},
            {&M::C_PromotionCapacity, "C_PromotionCapacity", 0},
            {&M::C_BonusPerRunningPercent, "C_BonusPerRunningPercent", 0},
            {&M::C_BonusPerRunningMax, "C_BonusPerRunningMax", 2},
            {&M::E_HoldPromotionPerSec, "E_HoldPromotionPerSec", 0},
            {&M::E_RefillRateIncreased, "E_RefillRateIncreased", 1},
            {&M::E_BirthRateIncreased, "E_BirthRateIncreased", 1},
            {&M::E_DoublerTimeIncreased, "E_DoublerTimeIncreased", 0},
            {&M::E_HouseCostReduced, "E_HouseCostReduced", 1},
            {&M::E_BusinessCostReduced, "E_BusinessCostReduced", 1},
            {&M::E_VehicleCostReduced, "E_VehicleCostReduced", 1},
            {&M::E_ResearchCostReduced, "E_ResearchCostReduced", 1},
            {&M::_offlineQualityIncreased, "E_OfflineQualityIncreased", 1},
            {&M::E_OfflineTimeIncreased, "E_OfflineTimeIncreased", 0},
            {&M::E_PackagesRewardIncreased, "E_PackagesRewardIncreased", 1},
            {&M::E_CityValueIncreased, "E_CityValueIncreased", 1},
            {&M::E_ParcelsUnlockTimeDecreased, "E_ParcelsUnlockTimeDecreased", 1},
            {&M::E_MultipliersTimeIncreased, "E_MultipliersTimeIncreased", 1},
            {&M::E_PrestigeBonusIncreased, "E_PrestigeBonusIncreased", 1},
            {&M::E_BonusPerRunningPercent, "E_BonusPerRunningPercent", 0},
            {&M::E_BonusPerRunningMax, "E_BonusPerRunningMax", 0},
            {&M::_fullHousesBirths, "E_FullHousesBirths", 1},
            {&M::_birthsWhileAway, "E_BirthsWhileAway", 1},
            {&M::E_CityValuation, "E_CityValuation", 1},
            {&M::E_MorePrestigeWhenPrestige, "E_MorePrestigeWhenPrestige", 1},
        }};
        return cells;
    }
};

namespace {
const CellInfo& Info(ReferenceValue value) {
    const auto index = static_cast<size_t>(value);
    // at() throws std::out_of_range for a number outside the enum; a negative one becomes a huge
    // index and ends the same way.
    return UpgradesCellTable::Cells().at(index);
}
}  // namespace

// The cells exist at their neutral values from construction on, so they can be read before any
// save has loaded.
UpgradesManager::UpgradesManager() {
    // Created once: upgrades and readers hold on to these cells for the manager's whole life.
    for (const CellInfo& cell : UpgradesCellTable::Cells()) this->*cell.Member = MakeMyDouble(cell.Neutral);
}

double UpgradesManager::NeutralValue(ReferenceValue value) { return Info(value).Neutral; }
const char* UpgradesManager::Name(ReferenceValue value) { return Info(value).Name; }

double UpgradesManager::Get(ReferenceValue value) {
    return instance ? instance->Cell(value)->Value : NeutralValue(value);
}

// Hands out the cell, not its number: OnSaveLoaded binds each upgrade to it, so that ApplyUpgrade
// writes where the readers of the member look.
const MyDoubleRef& UpgradesManager::Cell(ReferenceValue value) const { return this->*Info(value).Member; }

void UpgradesManager::CalculateMultipliers() {
    // The reset must come first. Upgrades act on what the cell holds, so without it each call
    // would stack the effects on the previous result. Only Value is written; putting a new cell in
    // the member would cut off the upgrades bound to the old one.
    for (const CellInfo& cell : UpgradesCellTable::Cells()) (this->*cell.Member)->Value = cell.Neutral;
    // The order matters where a cell takes both an addition and a multiplication: from 1, adding 1
    // and then doubling gives 4, while doubling first gives 3.
    for (const Upgrade& u : EpicUpgrades) u.ApplyUpgrade();
    for (const Upgrade& u : Upgrades) u.ApplyUpgrade();
}

// --- the lists ---

namespace {

// The pointer refers into the list, so it is valid only until OnSaveLoaded rebuilds that list.
Upgrade* FindIn(std::vector<Upgrade>& list, int32_t id) {
    for (Upgrade& u : list)
        if (u.ID == id) return &u;
    return nullptr;
}

int32_t SumOfLevels(const std::vector<Upgrade>& list) {
    int32_t sum = 0;
    // Levels come from the save without an upper check, so the sum stops at the int32 limit
    // instead of overflowing.
    for (const Upgrade& u : list) sum = engine::SaturatingAdd(sum, u.Level);
    return sum;
}

// The caller's pulse tells the reasons apart: UpgradeCommon uses Warning for missing money and
// Selection for a locked tier.
void Refuse(FeedbackType pulse) {
    SfxManager::Play("UIResearchUnable");
    HapticFeedback::Trigger(pulse);
}

}  // namespace

Upgrade* UpgradesManager::FindCommon(int32_t id) { return FindIn(Upgrades, id); }
Upgrade* UpgradesManager::FindEpic(int32_t id) { return FindIn(EpicUpgrades, id); }

// Upgrades at their maximum are included; only the tier decides. The pointers refer into Upgrades
// and end with its next rebuild.
std::vector<Upgrade*> UpgradesManager::UpgradesAvailable() {
    const std::vector<int32_t> tiers = AvailableTiers();
    std::vector<Upgrade*> out;
    for (Upgrade& u : Upgrades)
        if (std::find(tiers.begin(), tiers.end(), u.Tier) != tiers.end()) out.push_back(&u);
    return out;
}

std::vector<int32_t> UpgradesManager::AvailableTiers() const {
    std::vector<int32_t> out;
    // With minimums 0, 5 and 12 and 5 levels done, the first two tiers are open. A tier without a
    // table entry is not listed.
    for (const KeyIntPair& tier : TiersMinimumResearch)
        if (tier.Value <= CommonUpgradesDone) out.push_back(tier.Key);
    return out;
}

int32_t UpgradesManager::EpicUpgradesDone() const { return SumOfLevels(EpicUpgrades); }
int32_t UpgradesManager::AllUpgradesDone() const { return engine::SaturatingAdd(CommonUpgradesDone, EpicUpgradesDone()); }

int32_t UpgradesManager::ResearchesNeededToUnlockTier(int32_t tier) const {
    // The -1 tells "not loaded yet" from a tier that needs nothing. Callers that compare with
    // CommonUpgradesDone see it as met.
    if (!_listsLoaded) return -1;
    for (const KeyIntPair& entry : TiersMinimumResearch)
        if (entry.Key == tier) return std::max(entry.Value, 0);
    return 0;
}

int32_t UpgradesManager::UpgradesCountByTier(int32_t tier) const {
    return static_cast<int32_t>(std::count_if(Upgrades.begin(), Upgrades.end(), [tier](const Upgrade& u) { return u.Tier == tier; }));
}

// Counts upgrades, not levels: one at 9 of 10 adds nothing yet.
int32_t UpgradesManager::UpgradesDoneCountByTier(int32_t tier) const {
    return static_cast<int32_t>(
        std::count_if(Upgrades.begin(), Upgrades.end(), [tier](const Upgrade& u) { return u.Tier == tier && u.Maxed(); }));
}

// Reads the data tables, not the built lists, so it also works before a save has loaded. isEpic is
// needed because the two lists number their rows independently.
std::string UpgradesManager::IconByUpgrade(int32_t id, bool isEpic) const {
    const ResearchTables& tables = GetResearchTables();
    const S_Upgrade* row = FindUpgradeRow(isEpic ? tables.Epic.upgradesData : tables.Common.upgradesData, id);
    return row ? row->Icon : std::string();
}

// --- common research ---

bool UpgradesManager::CanUpgradeCommon(const Upgrade& u) const {
    // Without a game manager the money counts as 0, so only research that costs nothing could
    // pass.
    const double money = GameManager::instance ? GameManager::instance->Money : 0;
    return money >= u.UpgradeCostReduced() && u.Level < u.MaxLevel && CommonUpgradesDone >= ResearchesNeededToUnlockTier(u.Tier);
}

// `u` must be an element of Upgrades, not a copy: CalculateMultipliers walks the list, so a level
// raised on a copy would be paid for without any effect.
bool UpgradesManager::UpgradeCommon(Upgrade& u) {
    if (u.Level >= u.MaxLevel) return false;
    GameManager* game = GameManager::instance;
    // Taken before LevelUp, because the price depends on the level. With BaseCost 100,
    // CostMultiplier 2 and no reduction, going from level 3 to 4 costs 800; after LevelUp the same
    // call would give 1600.
    const double cost = u.UpgradeCostReduced();
    // Money is tested before the tier, so a player who lacks both gets the Warning pulse.
    if (!game || !(game->Money >= cost)) {
        Refuse(FeedbackType::Warning);
        return false;
    }
    if (CommonUpgradesDone < ResearchesNeededToUnlockTier(u.Tier)) {
        Refuse(FeedbackType::Selection);
        return false;
    }
    game->SubstractMoney(cost);
    u.LevelUp();
    // Moves in step with the level, as this counter opens the tiers; OnSaveLoaded arrives at the
    // same figure by adding up the saved levels.
    CommonUpgradesDone = engine::SaturatingAdd(CommonUpgradesDone, 1);
    LifetimeCommonUpgrades = engine::SaturatingAdd(LifetimeCommonUpgrades, 1);
    // The cells first, so that whoever hears of the level reads the values it brings.
    CalculateMultipliers();
    OnUpgrade.Invoke();
    SfxManager::Play("UIResearch");
    return true;
}

// --- epic research ---

bool UpgradesManager::CanUpgradeEpic(const Upgrade& u) const {
    const int32_t gold = GoldManager::Balance();
    // Epic research is weighed at its full cost; E_ResearchCostReduced lowers only the price of
    // common research.
    if (u.UpgradeCost() > gold) return false;
    return u.Level < u.MaxLevel;
}

// The shared step behind rewards and GrantEpic. `u` must be an element of EpicUpgrades for its
// level to reach the cells. OnUpgrade fires once per level, after the cells are up to date. The
// common counters stay as they are, so epic levels open no tiers.
bool UpgradesManager::UpgradeEpic(Upgrade& u) {
    if (u.Level >= u.MaxLevel) return false;
    u.LevelUp();
    CalculateMultipliers();
    OnUpgrade.Invoke();
    SfxManager::Play("UIResearch");
    return true;
}

bool UpgradesManager::UpgradeEpicWithGold(Upgrade& u) {
    // Tested before the gold, so that finished research returns without the refusal sound.
    if (u.Level >= u.MaxLevel) return false;
    const int32_t gold = GoldManager::Balance();
    if (u.UpgradeCost() > gold) {
        SfxManager::Play("UIResearchUnable");
        return false;
    }
    return UpgradeEpic(u);
}

UpgradesManager::EpicGrant UpgradesManager::GrantEpic(Upgrade* u, int32_t levels) {
    if (!u) {
        const std::vector<Upgrade*> open = UpgradeTools::UpgradeAble(EpicUpgrades);
        // The check must precede the draw, as Random needs a list that is not empty. The empty
        // grant makes GrantText answer that all research is done.
        if (open.empty()) return {};
        u = UpgradeTools::Random(open);
    }
    // UpgradeEpic ends the loop at the maximum: 5 levels for an upgrade at 8 of 10 grant 2. A
    // `levels` of zero or less grants none but still names the upgrade.
    EpicGrant grant{u, 0};
    while (grant.levels < levels && UpgradeEpic(*u)) ++grant.levels;
    return grant;
}

// Tests the level count as well as the pointer, because a grant for an upgrade already at its
// maximum carries the upgrade with 0 levels.
std::string UpgradesManager::GrantText(const EpicGrant& grant) {
    if (!grant.upgrade || grant.levels <= 0) return engine::Term("Research_AllDone");
    return engine::Format(engine::Term("Research_EpicGranted"), grant.upgrade->Name(), grant.levels);
}

// --- persistence ---

std::vector<KeyIntPair> UpgradesManager::SaveList(const std::vector<Upgrade>& list, const std::vector<KeyIntPair>& unknown,
                                                  const std::vector<KeyIntPair>& loaded) const {
    // Before OnSaveLoaded the lists are empty; building the result from them would wipe the
    // player's levels if a save were written at that point.
    if (!_listsLoaded) return loaded;
    std::vector<KeyIntPair> out;
    out.reserve(list.size() + unknown.size());
    for (const Upgrade& u : list) out.emplace_back(u.ID, u.Level);
    // Pairs without a row follow the known ones, so they pass through each load and save
    // unchanged.
    out.insert(out.end(), unknown.begin(), unknown.end());
    return out;
}

std::vector<KeyIntPair> UpgradesManager::CommonUpgradesSave() const { return SaveList(Upgrades, _unknownCommon, _commonUpgradesSave); }
std::vector<KeyIntPair> UpgradesManager::EpicUpgradesSave() const { return SaveList(EpicUpgrades, _unknownEpic, _epicUpgradesSave); }

// CommonUpgradesDone has no entry, since OnSaveLoaded works it out from the levels.
// LifetimeCommonUpgrades needs one: it is kept permanently, while the common levels belong to the
// city. The lambdas hold `this`, so the properties must not outlive the manager.
std::vector<SaveProperty> UpgradesManager::SaveProperties() {
    return {
        SaveRecordList<KeyIntPair>(
            "CommonUpgradesSave", SAVE_CITY, [this] { return CommonUpgradesSave(); },
            [this](std::vector<KeyIntPair> list) { SetCommonUpgradesSave(std::move(list)); }),
        SaveRecordList<KeyIntPair>(
            "EpicUpgradesSave", SAVE_PERMANENT, [this] { return EpicUpgradesSave(); },
            [this](std::vector<KeyIntPair> list) { SetEpicUpgradesSave(std::move(list)); }),
        SaveInt("LifetimeCommonUpgrades", SAVE_PERMANENT, LifetimeCommonUpgrades),
    };
}

// Runs after the setters have stored the loaded pairs. It replaces both lists, so pointers to
// upgrades taken before a load must be looked up again.
void UpgradesManager::OnSaveLoaded() {
    const ResearchTables& tables = GetResearchTables();
    auto build = [this](const std::vector<S_Upgrade>& rows) {
        std::vector<Upgrade> list;
        list.reserve(rows.size());
        for (const S_Upgrade& row : rows) list.emplace_back(row, Cell(row.RefValue));
        return list;
    };
    Upgrades = build(tables.Common.upgradesData);
    EpicUpgrades = build(tables.Epic.upgradesData);
    TiersMinimumResearch = tables.Common.minimumResearchesPerTiers;
    // From here on SaveList writes the live lists instead of the loaded pairs, so the levels have
    // to be applied before anything saves.
    _listsLoaded = true;

    // Levels as saved, even above a lowered maximum (they only stop further purchases).
    auto apply = [](std::vector<Upgrade>& list, const std::vector<KeyIntPair>& pairs, std::vector<KeyIntPair>& unknown,
                    const char* kind, int32_t* done) {
        // Cleared on each load, or pairs kept from an earlier one would be written into this save
        // too.
        unknown.clear();
        for (const KeyIntPair& pair : pairs) {
            // The rows were just built at level 0, so such a pair has nothing to set, and dropping
            // it keeps negative levels out.
            if (pair.Value <= 0) continue;
            Upgrade* u = FindIn(list, pair.Key);
            if (!u) {
                engine::Log(engine::Format("Research: no {0} research with ID {1}; its level {2} is kept aside", kind,
                                           pair.Key, pair.Value));
                // Set aside before the count below, so levels of unknown research open no tiers.
                unknown.push_back(pair);
                continue;
            }
            u->SetLevel(pair.Value);
            if (done) *done = engine::SaturatingAdd(*done, pair.Value);
        }
    };
    // apply adds to the counter, so it has to start from zero or a second load would count on top
    // of the first.
    CommonUpgradesDone = 0;
    apply(Upgrades, _commonUpgradesSave, _unknownCommon, "common", &CommonUpgradesDone);
    // Epic levels need no running count: EpicUpgradesDone adds them up when asked.
    apply(EpicUpgrades, _epicUpgradesSave, _unknownEpic, "epic", nullptr);
    // Comes last, once both lists have their levels. SetLevel alone does not touch the cells.
    CalculateMultipliers();
}

void UpgradesManager::DumpState(nlohmann::json& out) const {
    nlohmann::json& mine = out["UpgradesManager"];
    mine["CommonUpgradesDone"] = CommonUpgradesDone;
    mine["LifetimeCommonUpgrades"] = LifetimeCommonUpgrades;
    mine["EpicUpgradesDone"] = EpicUpgradesDone();
    // The flag picks the price the purchase checks use: the full cost for epic research, the
    // reduced one for common.
    auto list = [](const std::vector<Upgrade>& upgrades, bool epic) {
        nlohmann::json rows = nlohmann::json::array();
        for (const Upgrade& u : upgrades)
            rows.push_back({{"ID", u.ID}, {"Tier", u.Tier}, {"Level", u.Level}, {"MaxLevel", u.MaxLevel},
                            {"Cost", epic ? u.UpgradeCost() : u.UpgradeCostReduced()}});
        return rows;
    };
    mine["Upgrades"] = list(Upgrades, false);
    mine["EpicUpgrades"] = list(EpicUpgrades, true);
    for (int i = 0; i < kReferenceValueCount; ++i) {
        const auto value = static_cast<ReferenceValue>(i);
        // Reads through Cell, so the three private cells show their raw value, 1 when nothing is
        // researched, and not the getters' value minus one.
        mine["Values"][Name(value)] = Cell(value)->Value;
    }
}

void UpgradesManager::awake() {
    // Comes before the handlers are set, as they find the manager through this pointer. They
    // capture nothing, so they can outlast one manager and serve the next.
    Publish(instance);
    // A reward of epic research grants one level of that upgrade; the handlers read the published
    // manager at each use.
    ZebReward::GrantEpicResearch = [](int32_t id, RewardMessage& message) {
        Upgrade* upgrade = instance ? instance->FindEpic(id) : nullptr;
        // An unknown ID and finished research both return false, and `message` is then left
        // untouched.
        if (!upgrade || !instance->UpgradeEpic(*upgrade)) return false;
        message = {upgrade->Description(), instance->IconByUpgrade(id, true), "UINotificationPanelInAnimation"};
        return true;
    };
    // Gives an empty name while no manager is published or its list lacks the ID, which includes
    // the time before a save has loaded.
    ZebReward::EpicResearchName = [](int32_t id) {
        const Upgrade* upgrade = instance ? instance->FindEpic(id) : nullptr;
        return upgrade ? upgrade->Name() : std::string();
    };
}

}  // namespace game
