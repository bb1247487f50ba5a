// The pending notifications: posting, holding back, closing, and the backend of the notification service.
#include "game/ui/notifications_manager.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/sched/waits.h"
#include "engine/time/game_time.h"
#include "game/core/missions_manager.h"
#include "services/locator.h"

namespace game {

// Keeps the list of pending notices and announces each change to it through two static events. A
// post enters through ShowNotification, directly or from the service's integer calls; unless it is
// dropped as a duplicate, it goes straight to Post or waits in held_ until RetryHeld hands it on.
// Post and CloseNotification raise the events, each after the list has changed, so a handler sees
// the new list. Held entries leave without an event, since no listener has heard of them yet.
const char* NotificationTypeName(NotificationType type) {
    switch (type) {
        case NotificationType::DailyGift: return "DailyGift";
        case NotificationType::RandomGift: return "RandomGift";
        case NotificationType::RewardedAd: return "RewardedAd";
        case NotificationType::MissionCompleted: return "MissionCompleted";
        case NotificationType::Ranking: return "Ranking";
        case NotificationType::ResearchInfo: return "ResearchInfo";
        case NotificationType::SharePicture: return "SharePicture";
        case NotificationType::HouseCapacity: return "HouseCapacity";
        case NotificationType::BusinessCapacity: return "BusinessCapacity";
        case NotificationType::VehicleCapacity: return "VehicleCapacity";
        case NotificationType::UpgradeCity: return "UpgradeCity";
        case NotificationType::SpecialDelivery: return "SpecialDelivery";
        case NotificationType::CloudSaveAvailable: return "CloudSaveAvailable";
        case NotificationType::RateUs: return "RateUs";
    }
    return "Unknown";
}

bool NotificationsManager::FirstMissionOfTheChainPending() { return !MissionsManager::FirstMissionCompleted(); }

void NotificationsManager::awake() {
    Publish(Instance);
    services::Locator<services::Notifications>::Provide(this);
    // A new city starts with no notice of the one left: the entries go with their icons, so a
    // leftover warning cannot block the new city's first one.
    Listen(engine::SceneManager::sceneLoaded, [this](engine::Scene&, engine::LoadMode) { ClearAll(); });
}

void NotificationsManager::onDestroy() {
    // Withdraws only its own registration: if another backend has been provided since, that one
    // stays in place.
    if (&services::Locator<services::Notifications>::Get() == this)
        services::Locator<services::Notifications>::Provide(nullptr);
}

// The pointer leads into notifications_, so a later post or close can leave it dangling; copy the
// entry before raising events or closing anything. Null means that no such notice is pending.
const Notification* NotificationsManager::Find(int32_t id) const {
    for (const Notification& n : notifications_)
        if (n.ID == id) return &n;
    return nullptr;
}

bool NotificationsManager::OnePerType(NotificationType type) {
    return type == NotificationType::HouseCapacity || type == NotificationType::RandomGift ||
           type == NotificationType::RewardedAd;
}

bool NotificationsManager::Waiting(NotificationType type) const {
    const auto sameType = [type](const auto& n) { return n.notificationType == type; };
    // A held-back entry counts too; otherwise several random gifts asked for during the first
    // mission would all be posted together later.
    if (std::any_of(notifications_.begin(), notifications_.end(), sameType)) return true;
    return std::any_of(held_.begin(), held_.end(), [type](const Held& h) { return h.type == type; });
}

void NotificationsManager::ShowNotification(NotificationType type, NotificationObject object, bool postponeable) {
    if (OnePerType(type) && Waiting(type)) return;
    // Taken once here, so a held entry keeps the time it was asked for, not the time it finally
    // appears.
    const double now = engine::Time::realtimeSinceStartup();
    if (postponeable && FirstMissionPending && FirstMissionPending()) {
        held_.push_back({type, std::move(object), now});
        // One running routine serves the whole of held_; the flag stops a second held post from
        // starting another.
        if (!retrying_) {
            retrying_ = true;
            // The manager outlives the city scenes; its retries must too.
            StartRoutine(RetryHeld(), engine::RoutineOptions{engine::Segment::Update, "", true});
        }
        return;
    }
    Post(type, std::move(object), now);
}

void NotificationsManager::Post(NotificationType type, NotificationObject object, double postedAt) {
    // Numbers start at 1 and go on rising after ClearAll, so the ID stored in an old icon does not
    // match a newer notice.
    notifications_.emplace_back(++_lastNotificationId, type, std::move(object), postedAt);
    const Notification added = notifications_.back();  // a handler may close it
    OnNotificationAdded.Invoke(added);
}

engine::Routine NotificationsManager::RetryHeld() {
    while (!held_.empty()) {
        // With a gift held at 10 s and the mission claimed at 12.5 s, the checks near 11 and 12 s
        // go on waiting and the one near 13 s posts it, still with postedAt 10. If held_ is
        // emptied meanwhile, the loop ends after the next wait.
        co_await engine::Seconds(1);
        if (FirstMissionPending && FirstMissionPending()) continue;
        // Moved out first, because a handler run by Post may itself hold, close or clear notices,
        // which would change held_ under the loop.
        std::vector<Held> ready = std::move(held_);
        held_.clear();
        for (Held& h : ready) Post(h.type, std::move(h.object), h.postedAt);
    }
    retrying_ = false;
}

void NotificationsManager::CloseNotification(int32_t id) {
    const auto it = std::find_if(notifications_.begin(), notifications_.end(), [id](const Notification& n) { return n.ID == id; });
    if (it == notifications_.end()) return;
    // Copied and erased before the event: the handlers need the data after the entry has left the
    // list, and a nested close of the same ID then finds nothing and returns.
    const Notification removed = *it;
    notifications_.erase(it);
    OnNotificationRemoved.Invoke(removed);
}

void NotificationsManager::CloseNotificationByType(NotificationType type) {
    std::erase_if(held_, [type](const Held& h) { return h.type == type; });
    // IDs are gathered first because each close erases from the vector being walked; an ID that a
    // handler has closed meanwhile is simply not found.
    std::vector<int32_t> ids;
    for (const Notification& n : notifications_)
        if (n.notificationType == type) ids.push_back(n.ID);
    for (int32_t id : ids) CloseNotification(id);
}

void NotificationsManager::ClearAll() {
    held_.clear();
    while (!notifications_.empty()) CloseNotification(notifications_.back().ID);  // last first
}

// The number is cast to NotificationType as it stands, so the callers' numbers must match the
// values of that enum.
void NotificationsManager::Show(int32_t kind, std::string text, bool postponeable) {
    ShowNotification(static_cast<NotificationType>(kind), NotificationObject{std::move(text), std::nullopt}, postponeable);
}

void NotificationsManager::ShowReward(int32_t kind, int32_t rewardKind, double rewardValue, bool postponeable) {
    ShowNotification(static_cast<NotificationType>(kind),
                     NotificationObject{{}, ZebReward(static_cast<RewardType>(rewardKind), rewardValue)}, postponeable);
}

void NotificationsManager::Close(int32_t kind) { CloseNotificationByType(static_cast<NotificationType>(kind)); }

void NotificationsManager::DumpState(nlohmann::json& out) const {
    nlohmann::json& mine = out["NotificationsManager"];
    mine["Pending"] = nlohmann::json::array();
    for (const Notification& n : notifications_) {
        nlohmann::json entry{{"ID", n.ID}, {"Type", NotificationTypeName(n.notificationType)}, {"PostedAt", n.PostedAt}};
        if (n.notificationObject.Reward) {
            entry["RewardType"] = RewardTypeName(n.notificationObject.Reward->rewardType);
            entry["RewardValue"] = n.notificationObject.Reward->Value;
        }
        mine["Pending"].push_back(entry);
    }
    mine["Postponed"] = nlohmann::json::array();
    for (const Held& h : held_)
        mine["Postponed"].push_back({{"Type", NotificationTypeName(h.type)}, {"PostedAt", h.postedAt}});
    mine["PendingCount"] = notifications_.size();
    mine["PostponedCount"] = held_.size();
}

}  // namespace game
