// The utilization warning that houses, stores and vehicles share: a notification shown once when
// the utilization rises above 80 %, closed when it falls back (a NaN utilization counts as low).
#pragma once

#include <functional>
#include <string>

#include "engine/core/event.h"
#include "game/platform/notifications.h"

namespace game {

class CapacityWarning {
public:
    static constexpr double kWarningUtilization = 0.8;

    // One step of the check. `text` builds the notification's text when it is shown.
    void Check(double utilization, NotificationType type, const std::function<std::string()>& text,
               engine::Event<>& warningOn, engine::Event<>& warningOff) {
        if (utilization > kWarningUtilization) {
            if (shown_) return;
            shown_ = true;
            ShowNotification(type, text(), true);
            warningOn.Invoke();
        } else if (shown_) {
            shown_ = false;
            CloseNotifications(type);
            warningOff.Invoke();
        }
    }
    bool shown() const { return shown_; }

private:
    bool shown_ = false;
};

}  // namespace game
