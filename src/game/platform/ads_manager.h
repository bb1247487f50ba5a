// The game's one door to adverts: rewarded adverts for a placement and interstitials between screens,
// served by the first of its advert networks that has one ready, with the sound muted while an advert
// plays and every caller answered exactly once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/app/state_dump.h"
#include "engine/scene/component.h"
#include "engine/sched/routine.h"
#include "game/platform/ads_base.h"

namespace game {

// What the advert manager has done this run, for scripts and tests.
struct AdCounters {
    int rewardedRequested = 0, rewardedShown = 0, rewardedFinished = 0, rewardedNotFinished = 0;
    int noneReady = 0, interstitialsShown = 0, interstitialsRefused = 0;
};

class AdsManager : public engine::Component, public engine::IStateDump {
public:
    // The remote switches in the preferences store, read on every use.
    static constexpr const char* kShowInterstitialsAndroid = "f_show_interstitials_android";
    static constexpr const char* kShowInterstitialsIOS = "f_show_interstitials_iOS";
    static constexpr const char* kInterstitialInterval = "f_interstitial_interval";
    static constexpr int kDefaultInterstitialInterval = 180;

    static inline AdsManager* Instance = nullptr;
    // An advert has been opened and the app has not yet come back from the pause it causes.
    static inline bool WatchinAd = false;

    // The network wrappers in priority order: the mediation service, then the second service. Built
    // once with the build's advert keys; Init is called when the manager wakes.
    static std::vector<std::unique_ptr<AdsBase>>& _ads();
    // Game time of the last interstitial or of the end of the last rewarded advert.
    static inline double _lastInterstitial = 0;
    static inline std::function<void(bool)> _rewardCallback;

    static inline AdCounters counters;
    static inline std::string lastPlacement, lastNetwork;

    // The interstitial curtain, when the interface has one (it installs these when it wakes).
    struct CurtainHooks {
        std::function<void()> show, hide;
        explicit operator bool() const { return show && hide; }
    };
    static inline CurtainHooks Curtain;

    static int _minInterstitialInterval();
    static bool ShowInterstitials();
    // Writes the interval switch; a value of 0 or less stores the default.
    static void SetInterstitialInterval(int seconds);
    // Copies the remote-settings service's advert switches into the preferences store.
    static void ApplyRemoteSettings();

    static bool CanShowRewarded();
    // `callback(finished)` is called exactly once: at once with false when no advert can be shown
    // (or one is already playing), else when the advert closes.
    static void ShowRewarded(std::function<void(bool finished)> callback, const std::string& placement);
    static bool CanShowInterstitial();
    static void ShowInterstitial();

    // Forgets the networks' progress and the counters (a new run, a test).
    static void ResetForTests();
    // Inits every network (the manager's wake does it).
    static void InitNetworks();
    // Passes real seconds to the networks' retries (the manager's frame does it).
    static void UpdateNetworks(double realSeconds);
    // A network's answer reaches its caller two frames after the network gave it, through a routine
    // of the manager; without a manager nothing would run those frames, so it is answered at once.
    static void DeliverAfterTwoFrames(std::function<void()> answer);

    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override;
    void update() override;
    void onApplicationPause(bool paused) override;

private:
    static void RewardedClosed(bool finished);
    engine::Routine InterstitialRoutine();
    engine::Routine Deliver(std::function<void()> answer);
};

// Hides its object, when enabled, while the remote switch keeps interstitials off.
class DisableIfInterstitialsDisabled : public engine::Component {
protected:
    void onEnable() override;
};

}  // namespace game
