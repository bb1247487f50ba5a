// The game's door to rewarded adverts: readiness, and showing one for a placement with the sound
// muted while it plays and the caller answered exactly once.
#pragma once

#include <functional>
#include <string>

namespace game {

class AdsManager {
public:
    AdsManager() = delete;

    // An advert has been opened and the app has not yet come back from the pause it causes.
    static inline bool WatchinAd = false;

    static bool CanShowRewarded();
    // `callback(finished)` is called once: at once with false when no advert can be shown, else
    // when the advert closes (a backend answering twice reaches the caller once).
    static void ShowRewarded(std::function<void(bool finished)> callback, const std::string& placement);
};

}  // namespace game
