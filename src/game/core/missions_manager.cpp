// The mission chain: measures, start values, texts, claiming, persistence and the dump.
#include "game/core/missions_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/l10n/localization.h"
#include "game/core/businesses_manager.h"
#include "game/core/city_manager.h"
#include "game/core/game_manager.h"
#include "game/core/gold_manager.h"
#include "game/core/numbers_tools.h"
#include "game/core/people_manager.h"
#include "game/core/prestidge_manager.h"
#include "game/core/sprite_index.h"
#include "game/core/vehicles_manager.h"
#include "game/progression/boosts_manager.h"
#include "game/progression/multipliers_data.h"
#include "game/progression/multipliers_manager.h"
#include "game/progression/parcel_manager.h"
#include "game/progression/plane_manager.h"
#include "game/progression/upgrades_data.h"
#include "game/progression/upgrades_manager.h"

namespace game {
namespace {

// Missions that count events from the moment they become current.
bool CountsFromStart(MissionType type) {
    // For these types StartValue holds the counter at the moment the mission began: with 40 car
    // taps at the start and a target of 5, the mission is done at 45. StartNewCity is among them
    // because its StartValue keeps the ID of the city being left. The other types measure the
    // current value as it stands, so progress made before the mission counts.
    switch (type) {
        case MissionType::Research:
        case MissionType::PackagesCaught:
        case MissionType::GrowCity:
        case MissionType::StartNewCity:
        case MissionType::UseBoost:
        case MissionType::ResearchMoreEpic:
        case MissionType::CarTap:
        case MissionType::PeopleTap:
        case MissionType::OpenParcels:
        case MissionType::WatchTVAds:
        case MissionType::UseMultipliers: return true;
        default: return false;
    }
}

// The tier number travels in the floating-point Target; a fraction is dropped, so 3.7 means tier
// 3.
int32_t TierOf(const Mission& mission) { return static_cast<int32_t>(std::trunc(mission.Target)); }

// A tier exists when the tier table names it or a common research belongs to it.
bool TierExists(int32_t tier) {
    const UpgradesData& common = GetResearchTables().Common;
    return std::any_of(common.minimumResearchesPerTiers.begin(), common.minimumResearchesPerTiers.end(),
                       [tier](const KeyIntPair& t) { return t.Key == tier; }) ||
           std::any_of(common.upgradesData.begin(), common.upgradesData.end(),
                       [tier](const S_Upgrade& u) { return u.Tier == tier; });
}

double TierProgress(int32_t tier) {
    const UpgradesManager* research = UpgradesManager::instance;
    // Without the research manager the tier reads as not begun, so the mission stays open.
    if (!research) return 0;
    const int32_t count = research->UpgradesCountByTier(tier);
    // A tier without research has nothing left to do.
    if (count <= 0) return 1;
    // The cast keeps this from being an integer division: 3 of 4 researches give 0.75, not 0.
    return static_cast<double>(research->UpgradesDoneCountByTier(tier)) / count;
}

std::string WithoutDecimals(double value) { return NumbersTools::FormatedShortTextWithoutDecimals(value); }

// A count's text, in its singular form ("<key>_One") when the count reads "1": "Open 1 parcel".
std::string CountText(const std::string& key, double count, const std::string& shown) {
    // The test uses the rounded text rather than the number, so the singular follows what the
    // player actually reads. It looks at the count and not at what is shown, because that may
    // carry an icon in front of the digit.
    const bool one = WithoutDecimals(count) == "1";
    return engine::Format(engine::Term(one ? key + "_One" : key), shown);
}
std::string CountText(const std::string& key, double count) { return CountText(key, count, WithoutDecimals(count)); }

}  // namespace

// Reads the live counter behind a mission type, for measuring progress as well as for recording
// the start value in SetNewMission. A manager that does not exist reads as 0, so this can be
// called before the game's objects are set up. The switch has no default, which lets a compiler
// warn when a new type has no case.
double MissionsManager::CounterValue(MissionType type) {
    const GameManager* game = GameManager::instance;
    switch (type) {
        case MissionType::CityEarnings: return game ? game->CityEarnings : 0;
        case MissionType::MoneyInBank: return GameManager::CurrentMoney();
        case MissionType::Research: return UpgradesManager::instance ? UpgradesManager::instance->LifetimeCommonUpgrades : 0;
        case MissionType::PurchasesPerSec: return PeopleManager::CurrentPurchasesPerSec();
        case MissionType::PackagesCaught: return PlaneManager::CurrentPackagesCaught();
        case MissionType::EarningsPerSec: return game ? game->IncomePerSec() : 0;  // the income rate of the tick
        case MissionType::People: return PeopleManager::CurrentPeople();
        case MissionType::GrowCity: return PeopleManager::Instance ? PeopleManager::Instance->LifetimePeoplePromotion : 0;
        // An identifier, not a count, which is why MissionProgress compares it instead of dividing
        // it by the target.
        case MissionType::StartNewCity: return CityManager::instance ? CityManager::instance->CurrentCityID() : 0;
        case MissionType::UseBoost: return BoostsManager::Instance ? BoostsManager::Instance->LifetimeBoostUsed : 0;
        case MissionType::TransportPerSec: return VehiclesManager::Instance ? VehiclesManager::Instance->VehiclesCapacity() : 0;
        case MissionType::CompleteTier: return 0;  // measured per tier (MissionProgress)
        case MissionType::ResearchMoreEpic: return UpgradesManager::instance ? UpgradesManager::instance->EpicUpgradesDone() : 0;
        case MissionType::LifetimeEarnings: return game ? game->LifetimeEarnigns : 0;
        case MissionType::CarTap: return VehiclesManager::Instance ? VehiclesManager::Instance->CarTaps : 0;
        case MissionType::PeopleTap: return PeopleManager::Instance ? PeopleManager::Instance->PeopleTaps : 0;
        case MissionType::OpenParcels: return ParcelManager::CurrentOpenedParcels();
        case MissionType::WatchTVAds: return MultipliersManager::Instance ? MultipliersManager::Instance->TVAdsWatched : 0;
        case MissionType::UseMultipliers: return MultipliersManager::Instance ? MultipliersManager::Instance->MultipliersUsed : 0;
        case MissionType::Prestige: return PrestidgeManager::instance ? PrestidgeManager::instance->Prestiges : 0;
    }
    return 0;
}

double MissionsManager::MissionProgress(const Mission& mission) {
    const double value = CounterValue(mission.MissionType);
    switch (mission.MissionType) {
        // There is no halfway: the result is 1 as soon as the current city differs from the one
        // recorded at the start, in either direction. The tolerance is there because the IDs are
        // compared as floating-point numbers.
        case MissionType::StartNewCity: return std::abs(value - mission.StartValue) <= 0.01 ? 0 : 1;
        case MissionType::CompleteTier: return TierProgress(TierOf(mission));
        case MissionType::Prestige: return value;  // any prestige ever done, whatever the target
        // With 12 packages at the start, 15 now and a target of 6, the progress is (15 - 12) / 6 =
        // 0.5.
        default: return mission.Progress(CountsFromStart(mission.MissionType) ? value - mission.StartValue : value);
    }
}

// Builds the player's text from the type and target alone, so it does not depend on progress.
// Types that go through CountText need two entries in the language tables, the key itself and the
// key with "_One".
std::string MissionsManager::MissionDescription(const Mission& mission) {
    using engine::Format;
    using engine::Term;
    const double t = mission.Target;
    switch (mission.MissionType) {
        case MissionType::CityEarnings: return Format(Term("Mission_Earn"), NumbersTools::MoneyShort(t));
        case MissionType::MoneyInBank: return Format(Term("Missions_MoneyInBank"), NumbersTools::MoneyShort(t));
        case MissionType::Research:
            // The bare number decides between singular and plural, while the text with the icon is
            // what gets inserted.
            return CountText("Missions_Research", t, SpriteTag(SpriteIndex::Research) + WithoutDecimals(t));
        case MissionType::PurchasesPerSec:
            return Format("{0}{1} purchases per sec", NumbersTools::FormatShort(t), SpriteTag(SpriteIndex::Purchases));
        case MissionType::PackagesCaught: return CountText("Missions_CatchParcels", t);
        case MissionType::EarningsPerSec: return Format(Term("Missions_EarnMoreThan"), NumbersTools::MoneyShort(t));
        case MissionType::People: return Format(Term("Missions_LivesInCity"), NumbersTools::PeopleShort(t));
        case MissionType::GrowCity: return Format(Term("Missions_GrowCity"), NumbersTools::PeopleShort(t));
        // The target is left out of the text because it plays no part in completing this mission.
        case MissionType::StartNewCity: return Term("Missions_ProgressToNewCity");
        case MissionType::UseBoost: return Term("Missions_UseBoost");
        case MissionType::TransportPerSec:
            return Format("Increase cars capacity to {0}{1}", NumbersTools::FormatShort(t), SpriteTag(SpriteIndex::Transport));
        case MissionType::CompleteTier:
            return Format(Term("Missions_CompleteTier"), SpriteTag(SpriteIndex::Research) + WithoutDecimals(t));
        case MissionType::ResearchMoreEpic:
            return Format(WithoutDecimals(t) == "1" ? "Research {0}{1} more EPIC thing" : "Research {0}{1} more EPIC things",
                          WithoutDecimals(t), SpriteTag(SpriteIndex::Research));
        case MissionType::LifetimeEarnings: return Format(Term("Missions_LifetimeEarnings"), NumbersTools::MoneyShort(t));
        case MissionType::CarTap: return CountText("Missions_TapCars", t);
        case MissionType::PeopleTap: return CountText("Missions_TapCitizens", t);
        case MissionType::OpenParcels: return CountText("Missions_OpenParcels", t);
        case MissionType::WatchTVAds: return CountText("Missions_WatchTvAds", t);
        case MissionType::UseMultipliers: return CountText("Tutorial_UseMultiplier", t);
        case MissionType::Prestige: return Term("Tutorial_Prestige");
    }
    // Reached only by a value outside the enum, which gets an empty text.
    return {};
}

// --- the chain ---

void MissionsManager::LoadMissions() {
    const MissionsData& data = GetMissionsData();
    if (data.missionsData.empty()) engine::Log("Missions: the mission list is empty");
    Missions.clear();
    Missions.reserve(data.missionsData.size());
    for (const Mission& row : data.missionsData) {
        // A tier without research counts as complete in TierProgress, so a mission for a tier that
        // does not exist would be finished at once and pay its reward. Leaving the row out
        // prevents that.
        if (row.MissionType == MissionType::CompleteTier && !TierExists(TierOf(row))) {
            engine::Log(engine::Format("Missions: mission {0} asks to complete tier {1}, which does not exist; skipped", row.ID,
                                       TierOf(row)));
            continue;
        }
        // Only logged: the mission stays in the chain and can still be completed, so later ones
        // are not blocked.
        if (!MissionRewardNamesSomething(row.Reward))
            engine::Log(engine::Format("Missions: the reward of mission {0} names nothing; it gives nothing", row.ID));
        // A fresh copy of the row, so completion and start values stay out of the shared table and
        // begin at false and 0 on each load.
        Missions.emplace_back(row.ID, row.MissionType, row.Target, row.Reward);
    }
    // CurrentMission points into Missions, whose elements were just replaced, so the old pointer
    // must not survive.
    CurrentMission = nullptr;
    // From here on MissionDataList reports the live chain instead of the records as they were
    // read.
    _loaded = true;
}

// The pointer leads into Missions and holds until LoadMissions fills the list again.
Mission* MissionsManager::FindMission(int32_t id) {
    for (Mission& m : Missions)
        if (m.ID == id) return &m;
    return nullptr;
}

void MissionsManager::SetUpMissions(const std::vector<MissionData>& records) {
    // Emptied first, so applying records a second time does not store the unknown ones twice.
    _unknownRecords.clear();
    for (const MissionData& record : records) {
        Mission* mission = FindMission(record.Key);
        if (!mission) {
            engine::Log(engine::Format("Missions: the save names mission {0}, which the chain lacks; kept aside", record.Key));
            // MissionDataList writes these back, so their progress is not lost and applies again
            // if the chain regains the mission.
            _unknownRecords.push_back(record);
            continue;
        }
        // A completed mission is no longer measured, so its saved start value is not restored;
        // after a load it stays 0 and is saved as such.
        if (record.Completed) mission->Complete();
        else mission->SetStartValue(record.StartValue);
    }
}

void MissionsManager::SetCurrentMission() {
    // Stays null when every mission is done or the chain is empty, and the other methods treat
    // that as having no mission.
    CurrentMission = nullptr;
    for (Mission& m : Missions)  // in ID order
        if (!m.Completed) {
            CurrentMission = &m;
            return;
        }
}

// Moves on to the next open mission and starts its count now. This must not be used on loading: a
// mission saved with a start of 40 and a counter of 43 would begin again at 43 and lose its 3.
// OnSaveLoaded calls SetCurrentMission for that reason.
void MissionsManager::SetNewMission() {
    SetCurrentMission();
    if (CurrentMission && CountsFromStart(CurrentMission->MissionType))
        CurrentMission->SetStartValue(CounterValue(CurrentMission->MissionType));
}

bool MissionsManager::CompleteMission() {
    // Written as a negated comparison so that a NaN progress refuses the claim as well.
    if (!CurrentMission || !(CalculateMissionProgress() >= 1)) return false;
    // Stays valid through SetNewMission, which moves the CurrentMission pointer but leaves the
    // list alone.
    Mission& done = *CurrentMission;
    done.Reward.GiveReward(true, false);  // a reward naming nothing logs and gives nothing
    done.Complete();
    // Listeners get a mission already marked completed, while CurrentMission still points to it;
    // the next one is chosen only afterwards.
    OnMissionCompleted.Invoke(done);
    // Comes after the reward, so anything the reward or a listener added to a counter is part of
    // the next mission's start value and does not count towards it.
    SetNewMission();
    return true;
}

// --- persistence ---

std::vector<MissionData> MissionsManager::MissionDataList() const {
    // Until LoadMissions has run, Missions is empty. Returning the records as they were read keeps
    // a save made that early from wiping the player's progress.
    if (!_loaded) return _missionData;
    std::vector<MissionData> out;
    out.reserve(Missions.size() + _unknownRecords.size());
    for (const Mission& m : Missions) out.emplace_back(m.ID, m.Completed, m.StartValue);
    out.insert(out.end(), _unknownRecords.begin(), _unknownRecords.end());
    return out;
}

std::vector<SaveProperty> MissionsManager::SaveProperties() {
    // Reading a save only stores the records; they reach the missions in OnSaveLoaded.
    return {SaveRecordList<MissionData>(
        "MissionData", SAVE_PERMANENT, [this] { return MissionDataList(); },
        [this](std::vector<MissionData> records) { SetMissionData(std::move(records)); })};
}

void MissionsManager::OnSaveLoaded() {
    // The order matters: the records need the missions to apply to, and the current mission can be
    // picked only once the completed ones are marked.
    LoadMissions();
    SetUpMissions(_missionData);
    SetCurrentMission();
}

void MissionsManager::DumpState(nlohmann::json& out) const {
    nlohmann::json& mine = out["MissionsManager"];
    mine["MissionsCompleted"] = std::count_if(Missions.begin(), Missions.end(), [](const Mission& m) { return m.Completed; });
    mine["MissionsCount"] = Missions.size();
    if (!CurrentMission) {
        // The key is written as null rather than left out, so a finished chain can be told apart
        // from a dump without this manager.
        mine["CurrentMission"] = nullptr;
        return;
    }
    const Mission& m = *CurrentMission;
    mine["CurrentMission"] = {{"ID", m.ID},
                              {"MissionType", MissionTypeName(m.MissionType)},
                              {"Target", m.Target},
                              {"StartValue", m.StartValue},
                              {"Progress", CalculateMissionProgress()},
                              {"Reward", {{"RewardType", RewardTypeName(m.Reward.rewardType)}, {"Value", m.Reward.Value}}}};
}

// --- rewards ---

bool MissionRewardNamesSomething(const ZebReward& reward) {
    // Only boosts and epic research use the value as an ID. It is stored as a floating-point
    // number, so the cast drops any fraction before the lookup.
    const auto id = static_cast<int32_t>(reward.Value);
    if (reward.rewardType == RewardType::Boost) {
        const auto& boosts = GetMultipliersData().MultiplierBoosts;
        return std::any_of(boosts.begin(), boosts.end(), [id](const MultiplierBoost& b) { return b.ID == id; });
    }
    if (reward.rewardType == RewardType::EpicResearch) return FindUpgradeRow(GetResearchTables().Epic.upgradesData, id) != nullptr;
    // The remaining reward types are not looked up in a table, so they pass whatever their value,
    // 0 included.
    return true;
}

}  // namespace game
