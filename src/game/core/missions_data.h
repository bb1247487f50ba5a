// The mission chain's records: the kinds of goal, a mission and its reward, the saved state of one
// mission, and the chain read from "MissionsData".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/serial/value.h"
#include "game/progression/zeb_reward.h"

namespace game {

// What a mission measures. The values are those of the missions table.
enum class MissionType : int32_t {
    CityEarnings = 0,
    MoneyInBank = 1,
    Research = 2,
    PurchasesPerSec = 3,
    PackagesCaught = 4,
    EarningsPerSec = 5,
    People = 6,
    GrowCity = 7,
    StartNewCity = 8,
    UseBoost = 9,
    TransportPerSec = 10,
    CompleteTier = 11,
    ResearchMoreEpic = 12,
    LifetimeEarnings = 13,
    CarTap = 14,
    PeopleTap = 15,
    OpenParcels = 16,
    WatchTVAds = 17,
    UseMultipliers = 18,
    Prestige = 19,
};
inline constexpr int kMissionTypeCount = 20;
const char* MissionTypeName(MissionType type);

// One mission of the chain, and the working copy of it.
struct Mission {
    int32_t ID = 0;
    game::MissionType MissionType = game::MissionType::CityEarnings;
    double Target = 0;
    bool Completed = false;
    ZebReward Reward;  // what claiming gives
    double StartValue = 0;  // the counter when the mission became current (counting missions)

    Mission() = default;
    Mission(int32_t id, game::MissionType missionType, double target, ZebReward reward)
        : ID(id), MissionType(missionType), Target(target), Reward(reward) {}

    void SetStartValue(double startValue) { StartValue = startValue; }
    void Complete() { Completed = true; }
    // value / Target. A target of 0 or less (or not a number) reads as done rather than as an
    // infinite or NaN progress, which would keep the chain stuck for good.
    double Progress(double value) const;
};

// The saved state of one mission.
struct MissionData {
    static constexpr const char* kSaveType = "MissionData";
    int32_t Key = 0;  // the mission's ID
    bool Completed = false;
    double StartValue = 0;

    MissionData() = default;
    MissionData(int32_t key, bool completed, double startValue) : Key(key), Completed(completed), StartValue(startValue) {}
    bool operator==(const MissionData&) const = default;

    engine::serial::Record ToRecord() const;
    static std::optional<MissionData> FromRecord(const engine::serial::Record& record, std::string& error);
};

// "MissionsData": the whole chain in chain order.
struct MissionsData {
    std::vector<Mission> missionsData;
};

// The table, read from assets/data on first use and kept for the process. Throws engine::ContentError
// (naming the file and the place) when it is missing or malformed.
const MissionsData& GetMissionsData();
void LoadMissionsData();
// Replaces the table (tests, balancing tools).
void ReplaceMissionsData(MissionsData data);
// Requires unique, rising IDs, known mission and reward types and finite targets and values.
// Faults the game can live with (an empty chain, a reward or tier naming nothing) are left to the
// missions manager, which logs and skips them.
MissionsData ParseMissionsData(const nlohmann::json& document, const std::string& file);

}  // namespace game
