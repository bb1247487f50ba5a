// Daily rewards: readiness on the game clock, collection, persistence and the dump.
#include "game/progression/daily_reward_manager.h"

#include "engine/core/log.h"
#include "game/core/game_manager.h"
#include "game/progression/multipliers_manager.h"

namespace game {

// Tracks how far the player is through the calendar with two saved values: the count of collected
// entries, which is also the index of the next one, and the time of the last collection.
// Readiness, cell status and the button derive from them on each call, so nothing needs a timer.
// GiveReward is the step that advances both.
const std::vector<DailyReward>& DailyRewardManager::DailyRewards() const { return GetDailyRewardsData().DailyRewards; }

engine::TimeSpan DailyRewardManager::TimeToNextReward() const {
    return LastRewardCollectedTime + engine::TimeSpan::FromHours(HoursBetweenRewards) - GameClockNow();
}

// Collected at 10:00, the next entry is still an hour away at 09:00 the next day and ready from
// 10:00 on. Past the last entry this stays false however much time passes.
bool DailyRewardManager::IsRewardReady() const {
    return TimeToNextReward() <= engine::TimeSpan::Zero() && RewardsCollected < static_cast<int32_t>(DailyRewards().size());
}

// With 3 collected, days 0 to 2 are Collected, day 3 is Available once due and Afterward until
// then, and day 4 onward is Afterward.
RewardStatus DailyRewardManager::StatusByDay(int32_t day) const {
    if (day < RewardsCollected) return RewardStatus::Collected;
    if (day == RewardsCollected && IsRewardReady()) return RewardStatus::Available;
    return RewardStatus::Afterward;
}

// Finds the day from the entry's address inside the list, so a copy with equal contents counts as
// Afterward.
RewardStatus DailyRewardManager::StatusByReward(const DailyReward& entry) const {
    const std::vector<DailyReward>& list = DailyRewards();
    if (list.empty() || &entry < list.data() || &entry >= list.data() + list.size()) return RewardStatus::Afterward;
    return StatusByDay(static_cast<int32_t>(&entry - list.data()));
}

const DailyReward* DailyRewardManager::RewardByDay(int32_t day) const {
    const std::vector<DailyReward>& list = DailyRewards();
    return day >= 0 && day < static_cast<int32_t>(list.size()) ? &list[day] : nullptr;
}

bool DailyRewardManager::GiveReward() {
    if (!IsRewardReady()) return false;
    // An entry that cannot be granted (a key naming nothing) still counts as the day's: it is
    // logged and told, and the calendar moves on rather than stopping for good.
    RewardByDay(RewardsCollected)->Give();
    ++RewardsCollected;
    // The wait restarts from now, not from the due time: collecting three days late gives one
    // entry and then a full 24 hours. Both values are updated before the event, so listeners see
    // the new state.
    LastRewardCollectedTime = GameClockNow();
    engine::Log("On Reward Collected Fire");
    OnRewardCollected.Invoke();
    return true;
}

bool DailyRewardManager::ButtonVisible() const {
    // An income of exactly 200 is not enough, and readiness is not consulted here.
    if (RewardsCollected <= 0) return GameManager::instance && GameManager::instance->MoneyPerSec() > kButtonMinMoneyPerSec;
    return IsRewardReady();
}

std::vector<SaveProperty> DailyRewardManager::SaveProperties() {
    return {SaveInt("RewardsCollected", SAVE_PERMANENT, RewardsCollected),
            SaveDateTime("LastRewardCollectedTime", SAVE_PERMANENT, LastRewardCollectedTime)};
}

void DailyRewardManager::OnSaveLoaded() {
    // A damaged count cannot run before the first day.
    if (RewardsCollected < 0) RewardsCollected = 0;
}

void DailyRewardManager::DumpState(nlohmann::json& out) const {
    nlohmann::json& mine = out["DailyRewardManager"];
    mine["Collected"] = RewardsCollected;
    mine["Days"] = DailyRewards().size();
    mine["Ready"] = IsRewardReady();
    // Null once the calendar is finished.
    mine["NextDay"] = RewardsCollected < static_cast<int32_t>(DailyRewards().size()) ? nlohmann::json(RewardsCollected) : nlohmann::json();
    mine["NextDueTime"] = (LastRewardCollectedTime + engine::TimeSpan::FromHours(HoursBetweenRewards)).ToIsoString();
    mine["TimeToNextReward"] = TimeToNextReward().TotalSeconds();
    mine["LastRewardCollectedTime"] = LastRewardCollectedTime.ToIsoString();
    mine["ButtonVisible"] = ButtonVisible();
}

}  // namespace game
