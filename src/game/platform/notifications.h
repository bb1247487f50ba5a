// The kinds of in-game notification and the entry point the economy posts them through. Types and
// three calls only, so the economy raises notices without knowing the interface that shows them: the
// posts go to the notification service in use (nowhere by default; tests install the recording one).
#pragma once

#include <cstdint>
#include <string>

namespace game {

// Values are stable: they name the notification kinds in content and saves.
enum class NotificationType : int32_t {
    DailyGift = 0,
    RandomGift = 1,
    RewardedAd = 2,
    MissionCompleted = 3,
    Ranking = 4,
    ResearchInfo = 5,
    SharePicture = 6,
    HouseCapacity = 7,
    BusinessCapacity = 8,
    VehicleCapacity = 9,
    UpgradeCity = 10,
    SpecialDelivery = 11,
    CloudSaveAvailable = 12,
    RateUs = 13,
};

// Posts a notification of `type` carrying `text` (may be empty).
void ShowNotification(NotificationType type, std::string text, bool postponeable);
// Posts a notification of `type` carrying a reward: its kind (the game's RewardType) and value.
void ShowRewardNotification(NotificationType type, int32_t rewardType, double value, bool postponeable);
// Closes every pending notification of `type`.
void CloseNotifications(NotificationType type);

}  // namespace game
