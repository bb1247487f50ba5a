// Reading the mission chain, and the saved record of one mission.
#include "game/core/missions_data.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/assets/assets.h"
#include "game/persistence/save_property.h"

namespace game {
namespace {

// The one holder of the table, shared by GetMissionsData and ReplaceMissionsData. Being local to
// the function, it is created on the first call, whatever the order in which other static objects
// are set up.
std::optional<MissionsData>& Cache() {
    static std::optional<MissionsData> data;
    return data;
}

// Indexed by the numeric value of MissionType, so the order must follow the enum. A name left out
// at the end would still compile and leave a null pointer.
constexpr const char* kTypeNames[kMissionTypeCount] = {
    "CityEarnings", "MoneyInBank",     "Research",         "PurchasesPerSec", "PackagesCaught",
    "EarningsPerSec", "People",        "GrowCity",         "StartNewCity",    "UseBoost",
    "TransportPerSec", "CompleteTier", "ResearchMoreEpic", "LifetimeEarnings", "CarTap",
    "PeopleTap",      "OpenParcels",   "WatchTVAds",       "UseMultipliers",  "Prestige",
};

}  // namespace

const char* MissionTypeName(MissionType type) {
    const auto index = static_cast<int32_t>(type);
    // An enum cast from an integer can hold a value outside the table, hence the bounds check.
    return index >= 0 && index < kMissionTypeCount ? kTypeNames[index] : "Unknown";
}

double Mission::Progress(double value) const {
    if (!(Target > 0)) return 1;
    const double progress = value / Target;
    // Progress is not capped: a value of 300 for a target of 200 gives 1.5. A NaN value counts as
    // no progress, so it cannot complete the mission.
    return std::isnan(progress) ? 0 : progress;
}

engine::serial::Record MissionData::ToRecord() const {
    return engine::serial::Record{kSaveType,
                                  {{"Key", engine::serial::Value(Key)},
                                   {"Completed", engine::serial::Value(Completed)},
                                   {"StartValue", engine::serial::Value(StartValue)}}};
}

std::optional<MissionData> MissionData::FromRecord(const engine::serial::Record& record, std::string& error) {
    RecordFields fields(record);
    MissionData data;
    if (!fields.Int("Key", data.Key) || !fields.Bool("Completed", data.Completed) ||
        !fields.Double("StartValue", data.StartValue)) {
        error = fields.error();
        return std::nullopt;
    }
    // Counting missions subtract StartValue from their counter, so an infinite or NaN start would
    // spoil the progress from then on.
    if (!std::isfinite(data.StartValue)) {
        error = "StartValue is not a finite number";
        return std::nullopt;
    }
    return data;
}

MissionsData ParseMissionsData(const nlohmann::json& document, const std::string& file) {
    const engine::JsonReader top(document, file);
    MissionsData data;
    std::set<int32_t> ids;
    for (const engine::JsonReader& row : top.RequiredList("missionsData")) {
        Mission mission;
        mission.ID = row.Get<int32_t>("ID");
        const auto type = row.Get<int32_t>("MissionType");
        // Checked before the cast, so the enum holds known values only. The text spells out the
        // limit by hand and must change along with kMissionTypeCount.
        if (type < 0 || type >= kMissionTypeCount) row["MissionType"].Fail("expected a mission type from 0 to 19");
        mission.MissionType = static_cast<MissionType>(type);
        mission.Target = row.Get<double>("Target");
        // A target of 0 or less is let through; Mission::Progress reads it as done.
        if (!std::isfinite(mission.Target)) row["Target"].Fail("expected a finite target");
        const engine::JsonReader reward = row["Reward"];
        const auto rewardType = reward.Get<int32_t>("RewardType");
        // The bound relies on EpicResearch being the last reward type.
        if (rewardType < 0 || rewardType > static_cast<int32_t>(RewardType::EpicResearch))
            reward["RewardType"].Fail("expected a reward type from 0 to 6");
        mission.Reward.rewardType = static_cast<RewardType>(rewardType);
        mission.Reward.Value = reward.Get<double>("Value");
        if (!std::isfinite(mission.Reward.Value) || mission.Reward.Value < 0)
            reward["Value"].Fail("expected a finite value of 0 or more");
        if (!ids.insert(mission.ID).second) row["ID"].Fail("expected a unique ID, found a second " + std::to_string(mission.ID));
        data.missionsData.push_back(mission);
    }
    // The chain runs by ID, whatever the order of the rows.
    std::stable_sort(data.missionsData.begin(), data.missionsData.end(),
                     [](const Mission& a, const Mission& b) { return a.ID < b.ID; });
    return data;
}

const MissionsData& GetMissionsData() {
    std::optional<MissionsData>& cache = Cache();
    // If parsing throws, the cache stays empty and the next call reads the file again.
    if (!cache) cache = ParseMissionsData(engine::LoadJson("MissionsData"), engine::DataAssetFile("MissionsData"));
    return *cache;
}

void LoadMissionsData() { (void)GetMissionsData(); }

// The mission manager works on its own copies of the rows, so a replaced table reaches it at its
// next LoadMissions.
void ReplaceMissionsData(MissionsData data) { Cache() = std::move(data); }

}  // namespace game
