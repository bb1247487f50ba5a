// The in-game notifications, posted to the notification service in use.
#include "game/platform/notifications.h"

#include <utility>

#include "services/locator.h"
#include "services/notifications.h"

namespace game {

// Forwards each call to the service found through the locator, with the type cast to a 32-bit
// integer, so renumbering NotificationType changes what the service receives.
void ShowNotification(NotificationType type, std::string text, bool postponeable) {
    services::Locator<services::Notifications>::Get().Show(static_cast<int32_t>(type), std::move(text), postponeable);
}

void ShowRewardNotification(NotificationType type, int32_t rewardType, double value, bool postponeable) {
    services::Locator<services::Notifications>::Get().ShowReward(static_cast<int32_t>(type), rewardType, value,
                                                                postponeable);
}

// The show functions return no handle, so a notification can be named here only by its type.
void CloseNotifications(NotificationType type) {
    services::Locator<services::Notifications>::Get().Close(static_cast<int32_t>(type));
}

}  // namespace game
