// The list of pending in-game notifications: posting (held back until the city's first mission is
// claimed, at most one waiting house warning, random gift and advert gift), closing, and the events
// the notification icons follow. While it exists it is the notification service's backend.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/state_dump.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/sched/routine.h"
#include "game/platform/notifications.h"
#include "game/progression/zeb_reward.h"
#include "services/notifications.h"

namespace game {

// The thing a notification carries: a ready-made text (capacity warnings, the city's help notice)
// or a reward (gifts); both empty for the city-unlock notice.
struct NotificationObject {
    std::string Text;
    std::optional<ZebReward> Reward;
};

// One pending notification; set only by its constructor.
class Notification {
public:
    Notification(int32_t id, NotificationType type, NotificationObject object, double postedAt)
        : ID(id), notificationType(type), notificationObject(std::move(object)), PostedAt(postedAt) {}

    int32_t ID;
    NotificationType notificationType;
    NotificationObject notificationObject;
    double PostedAt;  // real seconds since start-up
};

class NotificationsManager : public engine::Component, public services::Notifications, public engine::IStateDump {
public:
    static inline NotificationsManager* Instance = nullptr;
    // Whether the first mission is still to be claimed: false without a mission chain (nothing is
    // then held back). Tests may put another answer here.
    static bool FirstMissionOfTheChainPending();
    static inline std::function<bool()> FirstMissionPending = &FirstMissionOfTheChainPending;

    static inline engine::Event<const Notification&> OnNotificationAdded;
    static inline engine::Event<const Notification&> OnNotificationRemoved;

    // Pending notifications, oldest first.
    const std::vector<Notification>& Notifications() const { return notifications_; }
    const Notification* Find(int32_t id) const;

    // Posts, or holds the post back while the first mission waits (retried every second). A house
    // warning, random gift or advert gift is dropped while one of its type is pending or held back.
    void ShowNotification(NotificationType type, NotificationObject object, bool postponeable);
    // Removes it from the list (raising OnNotificationRemoved); nothing when it is not there.
    void CloseNotification(int32_t id);
    // Closes every pending or held-back notification of `type`, icons included.
    void CloseNotificationByType(NotificationType type);

    // The service's side.
    bool Available() const override { return true; }
    void Show(int32_t kind, std::string text, bool postponeable) override;
    void ShowReward(int32_t kind, int32_t rewardKind, double rewardValue, bool postponeable) override;
    void Close(int32_t kind) override;

    // "NotificationsManager": Pending (ID, Type, PostedAt, Shown), Postponed (Type, PostedAt).
    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override;
    void onDestroy() override;

private:
    struct Held {
        NotificationType type;
        NotificationObject object;
        double postedAt;
    };
    // At most one of these types waits at a time.
    static bool OnePerType(NotificationType type);
    bool Waiting(NotificationType type) const;
    void Post(NotificationType type, NotificationObject object, double postedAt);
    void ClearAll();
    engine::Routine RetryHeld();

    std::vector<Notification> notifications_;
    std::vector<Held> held_;
    int32_t _lastNotificationId = 0;
    bool retrying_ = false;
};

// The icon lookup's and the panel's name of a type ("HouseCapacity").
const char* NotificationTypeName(NotificationType type);

}  // namespace game
