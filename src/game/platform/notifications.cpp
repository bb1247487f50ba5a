// The recording stand-in of the in-game notifications.
#include "game/platform/notifications.h"

#include <utility>

namespace game {
namespace {
// The calls so far; a long session keeps only the most recent ones.
std::vector<Notifications::Call>& Recorded() {
    static std::vector<Notifications::Call> calls;
    if (calls.size() >= 10000) calls.erase(calls.begin(), calls.begin() + 5000);
    return calls;
}
}  // namespace

const std::vector<Notifications::Call>& Notifications::Calls() { return Recorded(); }

std::vector<Notifications::Call> Notifications::Shown(NotificationType type) {
    std::vector<Call> out;
    for (const Call& c : Recorded())
        if (!c.Close && c.Type == type) out.push_back(c);
    return out;
}

void Notifications::Clear() { Recorded().clear(); }

void ShowNotification(NotificationType type, std::string text, bool postponeable) {
    Recorded().push_back({false, type, std::move(text), postponeable});
}

void CloseNotifications(NotificationType type) { Recorded().push_back({true, type, {}, false}); }

}  // namespace game
