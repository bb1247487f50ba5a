// Daily rewards: the progress through the calendar, one entry per 24 hours of the game clock, in
// order, with no catch-up for missed days and nothing after the last entry.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/app/state_dump.h"
#include "engine/core/datetime.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "game/persistence/save_property.h"
#include "game/progression/daily_reward.h"

namespace game {

class DailyRewardManager : public engine::Component, public ISaveProperties, public ISaveable, public engine::IStateDump {
public:
    static inline DailyRewardManager* Instance = nullptr;
    // An entry was collected (the HUD button and the panel's cells decide again).
    static inline engine::Event<> OnRewardCollected;

    static constexpr double HoursBetweenRewards = 24;
    // Before the first collection the HUD button waits for this income (money per second).
    static constexpr double kButtonMinMoneyPerSec = 200;

    int32_t RewardsCollected = 0;              // Permanent: entries collected, the index of the next
    engine::DateTime LastRewardCollectedTime;  // Permanent: on the game clock; year 1 before the first

    const std::vector<DailyReward>& DailyRewards() const;
    // Last collection + 24 h − the game clock's now (negative when overdue).
    engine::TimeSpan TimeToNextReward() const;
    bool IsRewardReady() const;
    RewardStatus StatusByDay(int32_t day) const;
    // `entry` must be one of DailyRewards(); anything else is Afterward.
    RewardStatus StatusByReward(const DailyReward& entry) const;
    // Null past the end of the calendar.
    const DailyReward* RewardByDay(int32_t day) const;
    // Hands the next entry over when one is ready; false (and nothing changes) otherwise.
    bool GiveReward();
    // The HUD button's rule: before the first collection, while money per second exceeds 200;
    // afterwards exactly while an entry is ready.
    bool ButtonVisible() const;

    std::vector<SaveProperty> SaveProperties() override;
    void OnSaveLoaded() override;
    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override { Publish(Instance); }
};

}  // namespace game
