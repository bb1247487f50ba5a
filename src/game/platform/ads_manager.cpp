// Adverts through the first network that has one ready.
#include "game/platform/ads_manager.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/sched/waits.h"
#include "engine/time/game_time.h"
#include "game/platform/sfx_manager.h"
#include "services/locator.h"
#include "services/remote_settings.h"

namespace game {

namespace {
// Routes each request to the first ready wrapper in a list whose order, set by MakeNetworks, is
// the priority. A rewarded request keeps its caller's function in _rewardCallback, mutes the sound
// and shows the advert; RewardedClosed undoes this when the network answers. An interstitial
// raises the curtain and leaves the showing to a routine. Both kinds set _lastInterstitial, so
// either one starts the wait before the next interstitial. The state is static: rewarded adverts
// work without an instance, while interstitials need one to run their routine.
std::vector<std::unique_ptr<AdsBase>> MakeNetworks() {
    const AdvertKeys keys = LoadAdvertKeys();
    std::vector<std::unique_ptr<AdsBase>> list;
    list.push_back(std::make_unique<AdsMediation>(keys));
    list.push_back(std::make_unique<AdsFallback>(keys));
    return list;
}
}  // namespace

std::vector<std::unique_ptr<AdsBase>>& AdsManager::_ads() {
    // Built on the first call from anywhere, which is also when the settings file is read; the
    // wrappers still need InitNetworks afterwards.
    static std::vector<std::unique_ptr<AdsBase>> ads = MakeNetworks();
    return ads;
}

int AdsManager::_minInterstitialInterval() {
    return engine::Prefs::Current().GetInt(kInterstitialInterval, kDefaultInterstitialInterval);
}

// With nothing stored the value is 0, so interstitials stay off until a setting above 0 arrives.
bool AdsManager::ShowInterstitials() { return engine::Prefs::Current().GetInt(kShowInterstitialsAndroid, 0) > 0; }

void AdsManager::SetInterstitialInterval(int seconds) {
    engine::Prefs::Current().SetInt(kInterstitialInterval, seconds > 0 ? seconds : kDefaultInterstitialInterval);
}

void AdsManager::ApplyRemoteSettings() {
    const auto values = services::Locator<services::RemoteSettings>::Get().Fetch();
    for (const char* key : {kShowInterstitialsAndroid, kShowInterstitialsIOS}) {
        const auto it = values.find(key);
        // A key the service did not send keeps its stored value.
        if (it != values.end()) engine::Prefs::Current().SetInt(key, it->second);
    }
    if (const auto it = values.find(kInterstitialInterval); it != values.end()) SetInterstitialInterval(it->second);
}

void AdsManager::InitNetworks() {
    for (auto& ad : _ads()) ad->Init();
}

void AdsManager::UpdateNetworks(double realSeconds) {
    for (auto& ad : _ads()) ad->Update(realSeconds);
}

void AdsManager::ResetForTests() {
    // The new wrappers are not initialised here; InitNetworks has to run before they can serve.
    // Instance and Curtain stay as they are.
    _ads() = MakeNetworks();
    _lastInterstitial = 0;
    _rewardCallback = nullptr;
    counters = {};
    lastPlacement.clear();
    lastNetwork.clear();
    WatchinAd = false;
}

void AdsManager::DeliverAfterTwoFrames(std::function<void()> answer) {
    if (!answer) return;
    if (!Instance) {
        answer();
        return;
    }
    Instance->StartRoutine(Instance->Deliver(std::move(answer)));
}

// The answer is taken by value so that the coroutine's own frame keeps it alive across the wait.
engine::Routine AdsManager::Deliver(std::function<void()> answer) {
    co_await engine::Frames(2);
    answer();
}

// Looks only at the networks; ShowRewarded also refuses while an earlier advert is still open.
bool AdsManager::CanShowRewarded() {
    for (auto& ad : _ads())
        if (ad->IsRewardedReady()) return true;
    return false;
}

void AdsManager::ShowRewarded(std::function<void(bool finished)> callback, const std::string& placement) {
    ++counters.rewardedRequested;
    AdsBase* serving = nullptr;
    for (auto& ad : _ads())
        if (ad->IsRewardedReady()) {
            serving = ad.get();
            break;
        }
    if (!serving || _rewardCallback) {
        // No advert to show, or one still open: the caller hears "not finished" at once, so its
        // button never waits for an answer that will not come.
        ++counters.noneReady;
        engine::Log("AdsManager: no rewarded advert is ready for " + placement);
        if (callback) callback(false);
        return;
    }
    ++counters.rewardedShown;
    lastPlacement = placement;
    lastNetwork = serving->Name();
    WatchinAd = true;
    SfxManager::SetVolume(0);
    // Kept before the call: a network that answers at once finds it there.
    _rewardCallback = callback ? std::move(callback) : [](bool) {};
    // An empty callback has been replaced by one that does nothing, because a filled
    // _rewardCallback is what marks an advert as open, for the check above and for RewardedClosed.
    serving->ShowRewarded(RewardedClosed);
}

void AdsManager::RewardedClosed(bool finished) {
    SfxManager::SetVolume(1);
    // The advert is over (or never opened: a failed display pauses nothing).
    WatchinAd = false;
    // The interval runs from the end of the advert: closed at game time 500 with an interval of
    // 180, it holds interstitials back until 680.
    _lastInterstitial = engine::Time::time();
    if (!_rewardCallback) return;  // answered already
    ++(finished ? counters.rewardedFinished : counters.rewardedNotFinished);
    auto call = std::move(_rewardCallback);
    // Emptied before the call, so that a callback which asks for another advert straight away is
    // not refused as if this one were still open.
    _rewardCallback = nullptr;
    call(finished);
}

bool AdsManager::CanShowInterstitial() {
    if (!ShowInterstitials()) return false;
    if (engine::Time::time() < _lastInterstitial + _minInterstitialInterval()) return false;
    // ShowInterstitial uses both without a test of its own, so they must be checked here.
    if (!Curtain || !Instance) return false;
    for (auto& ad : _ads())
        if (ad->IsInterstitialReady()) return true;
    return false;
}

void AdsManager::ShowInterstitial() {
    if (!CanShowInterstitial()) {
        ++counters.interstitialsRefused;
        return;
    }
    WatchinAd = true;
    // Stamped at the request and not at the showing, so a second request during the routine's
    // first wait is refused by the interval.
    _lastInterstitial = engine::Time::time();
    Curtain.show();
    Instance->StartRoutine(Instance->InterstitialRoutine());
}

engine::Routine AdsManager::InterstitialRoutine() {
    co_await engine::Seconds(0.5);
    AdsBase* serving = nullptr;
    // Readiness is looked up again because an advert that was ready at the request may be gone
    // after the wait.
    for (auto& ad : _ads())
        if (ad->IsInterstitialReady()) {
            serving = ad.get();
            break;
        }
    if (serving) {
        ++counters.interstitialsShown;
        lastPlacement = AdsFallback::_interstitialPlacement;
        lastNetwork = serving->Name();
        serving->ShowInterstitial([] {
            if (Curtain) Curtain.hide();
        });
        // The curtain comes down after this second even if the network has not answered. An
        // earlier answer hides it too, so the hide hook must bear being called twice.
        co_await engine::Seconds(1);
    } else {
        engine::Log("CanShowInterstitial: false");
    }
    if (Curtain) Curtain.hide();
}

void AdsManager::awake() {
    Publish(Instance);
    engine::DontDestroyOnLoad(object());
    ApplyRemoteSettings();
    InitNetworks();
}

// Unscaled time keeps the load retries counting in real seconds when game time is slowed or
// stopped.
void AdsManager::update() { UpdateNetworks(engine::Time::unscaledDeltaTime()); }

void AdsManager::onApplicationPause(bool paused) {
    if (!paused) WatchinAd = false;
}

// Switches, interval and readiness are worked out at the moment of the dump; counters and last
// names are those stored by the latest requests.
void AdsManager::DumpState(nlohmann::json& out) const {
    nlohmann::json& ads = out["AdsManager"];
    for (auto& ad : _ads()) ads["Networks"][ad->Name()] = ad->State();
    ads["LastPlacement"] = lastPlacement;
    ads["LastNetwork"] = lastNetwork;
    ads["WatchinAd"] = WatchinAd;
    ads["Volume"] = SfxManager::Volume();
    ads["ShowInterstitials"] = ShowInterstitials();
    ads["InterstitialInterval"] = _minInterstitialInterval();
    ads["CanShowRewarded"] = CanShowRewarded();
    ads["CanShowInterstitial"] = CanShowInterstitial();
    ads["RewardedRequested"] = counters.rewardedRequested;
    ads["RewardedShown"] = counters.rewardedShown;
    ads["RewardedFinished"] = counters.rewardedFinished;
    ads["RewardedNotFinished"] = counters.rewardedNotFinished;
    ads["NoneReady"] = counters.noneReady;
    ads["InterstitialsShown"] = counters.interstitialsShown;
    ads["InterstitialsRefused"] = counters.interstitialsRefused;
}

void DisableIfInterstitialsDisabled::onEnable() {
    // An inactive object gets no further onEnable by itself, so something else must activate it
    // again once the switch is on.
    if (!AdsManager::ShowInterstitials()) object().SetActive(false);
}

}  // namespace game
