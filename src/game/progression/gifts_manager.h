// The gifts of a city: a free random gift every 140 s, and from the second city on a larger gift for
// watching a rewarded advert every 2 to 3 minutes; both offered as notifications.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/app/state_dump.h"
#include "engine/scene/component.h"
#include "game/persistence/save_property.h"
#include "game/progression/zeb_reward.h"

namespace game {

class GiftsManager : public engine::Component, public ISaveable, public engine::IStateDump {
public:
    static inline GiftsManager* instance = nullptr;

    static constexpr double randomGiftMaxTime = 140.0;
    static constexpr int randomGiftMinSecValue = 120, randomGiftMaxSecValue = 180;
    static constexpr double randomGiftGoldPortion = 0.1;
    static constexpr double rewardedMinTime = 120.0, rewardedMaxTime = 180.0;
    static constexpr int rewardedMinSecValue = 450, rewardedMaxSecValue = 550;
    static constexpr double rewardedPeopleMinutes = 4.0;

    // Create a gift and offer it (each first schedules the next one).
    void GiveRandomGift();
    void GiveRewardedAd();
    void PostponeRandomGift();
    void PostponeRewardedAd();

    // The notification panel's buttons: take the random gift; watch the advert for the other.
    void CollectRandomGift(ZebReward reward);
    void ShowRewardedAd(const ZebReward& reward);
    // The advert's answer: the remembered gift on success; "General_Error" otherwise (it stays remembered).
    void RewardedWatchResponse(bool success);
    void CollectRewardedAd();
    // Citizens of a rewarded people gift: four minutes of refill at half and of births.
    double PeopleToAdd() const;
    const std::optional<ZebReward>& currentReward() const { return _currentReward; }

    void OnSaveLoaded() override {}
    // "GiftsManager": NextRandomGiftAt, NextRewardedAdAt (game seconds; -1: none scheduled),
    // RandomGiftsOffered, RewardedGiftsOffered.
    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override { Publish(instance); }
    void start() override;

private:
    // Income per second as the gifts count it: money per second × the boost value.
    static double Income();

    std::optional<ZebReward> _currentReward;
    double nextRandomAt_ = -1, nextRewardedAt_ = -1;
    int32_t randomOffered_ = 0, rewardedOffered_ = 0;
};

}  // namespace game
