// The daily-reward calendar: its entries (gold, multipliers, epic research), their captions and
// pictures, their hand-over, and the table "DailyRewardsData" they are read from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

// Values are stable: the table stores them by number.
enum class GiftType : int32_t { Gold = 0, Boost = 1, RandomEpic = 2, CustomEpic = 3 };

// Where an entry stands for the player.
enum class RewardStatus : int32_t { Collected = 0, Available = 1, Afterward = 2 };

// One day of the calendar.
struct DailyReward {
    GiftType Type = GiftType::Gold;
    bool Special = false;  // shown in advance instead of hidden
    int32_t Amount = 1;
    int32_t Key = 0;  // the multiplier's ID for Boost, the epic upgrade's ID for CustomEpic

    // Hands the entry over, each grant with its centre message. False, with a log line and a message
    // saying nothing was given, when the entry names no multiplier or epic upgrade (or its manager is
    // not there): the day is skipped rather than locking the calendar.
    bool Give() const;
    // The cell caption ("<sprite=13>20", "3 <sprite=14> 30m"); "Daily_Unavailable" when the key
    // names nothing.
    std::string ShortString() const;
    // The shared sprite's name of its picture.
    std::string Icon() const;
    // Whether the key names something that exists (always true for Gold and RandomEpic).
    bool KeyResolves() const;

    bool operator==(const DailyReward&) const = default;
};

struct DailyRewardsData {
    std::vector<DailyReward> DailyRewards;  // calendar order
};

// The calendar, read from assets/data on first use and kept for the process. Throws
// engine::ContentError (naming the file and the place) when it is missing or malformed.
const DailyRewardsData& GetDailyRewardsData();
// Replaces the calendar (tests, balancing tools).
void ReplaceDailyRewardsData(DailyRewardsData data);
// Requires a non-empty list, types 0-3 and amounts of at least 1.
DailyRewardsData ParseDailyRewardsData(const nlohmann::json& document, const std::string& file);

}  // namespace game
