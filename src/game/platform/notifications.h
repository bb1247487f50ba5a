// In-game notifications posted by the economy. A recording stand-in until the notification list
// and its icons exist: it shows nothing and keeps the posts and closes in order (the latest 5,000
// to 10,000), for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

class Notifications {
public:
    Notifications() = delete;

    struct Call {
        bool Close = false;  // CloseNotifications rather than ShowNotification
        NotificationType Type = NotificationType::DailyGift;
        std::string Text;
        bool Postponeable = false;
    };

    static const std::vector<Call>& Calls();
    // The recorded posts (not the closes) of one type.
    static std::vector<Call> Shown(NotificationType type);
    static void Clear();
};

// Posts a notification of `type` carrying `text` (may be empty).
void ShowNotification(NotificationType type, std::string text, bool postponeable);
// Closes every pending notification of `type`.
void CloseNotifications(NotificationType type);

}  // namespace game
