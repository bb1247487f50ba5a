// The advert network wrappers and the advert keys' settings file.
#include "game/platform/ads_base.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/time/clocks.h"
#include "game/platform/ads_manager.h"
#include "services/locator.h"

#ifndef TARNVALE_ADVERT_SETTINGS
// Wraps two advert networks behind one base that holds the caller's callback while an advert is
// open. A wrapper stores the callback, then asks its network to show the advert; the network's
// answer goes through ReportRewarded or ReportInterstitial, which hand the callback to AdsManager
// for delivery. The mediation wrapper also keeps adverts loading: Init asks for the first, and
// Update counts down retries and replaces a dropped one. The networks are looked up through the
// locator on every use, and no reference to them is kept.
#define TARNVALE_ADVERT_SETTINGS ""
#endif

namespace game {

using Format = services::AdvertNetwork::Format;
using Outcome = services::AdvertNetwork::Outcome;

namespace {
// Verbose network logging is for development builds only.
constexpr bool kVerboseAdverts =
#ifdef NDEBUG
    false;
#else
    true;
#endif
}  // namespace

AdvertKeys LoadAdvertKeys() { return LoadAdvertKeys(TARNVALE_ADVERT_SETTINGS); }

AdvertKeys LoadAdvertKeys(const std::string& path) {
    AdvertKeys keys;
    std::ifstream in(path);
    // The `false` turns parse exceptions off: malformed text gives a discarded value and an
    // unopened file a null one, so the is_object test below catches both.
    nlohmann::json doc = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    if (!doc.is_object()) {
        // The values are secrets: only the file's name goes to the log.
        engine::Log("Adverts: no advert settings in \"" + path + "\"; the networks start without keys");
        return keys;
    }
    // A missing or non-string entry becomes an empty string, so one bad entry leaves the other
    // keys usable.
    auto text = [&doc](const char* name) {
        const auto it = doc.find(name);
        return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    keys.mediationKey = text("mediation_key");
    keys.mediationUnitId = text("mediation_rewarded_unit");
    keys.fallbackAppId = text("fallback_app_id");
    return keys;
}

// The callback is taken at the report, so a second report finds none; the answer itself reaches the
// caller two frames later, as the phone's networks answer from another thread.
void AdsBase::ReportRewarded(bool finished) {
    if (!_rewardedCallback) return;
    RewardedCallback callback = std::move(_rewardedCallback);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly for the
    // test above to work next time.
    _rewardedCallback = nullptr;
    AdsManager::DeliverAfterTwoFrames([callback = std::move(callback), finished] { callback(finished); });
}

void AdsBase::ReportInterstitial() {
    if (!_interstitialCallback) return;
    InterstitialCallback callback = std::move(_interstitialCallback);
    _interstitialCallback = nullptr;
    AdsManager::DeliverAfterTwoFrames(std::move(callback));
}

services::AdvertNetwork& AdsMediation::Network() {
    return services::Locator<services::AdvertNetworks>::Get().Mediation();
}

void AdsMediation::Init() {
    services::AdvertNetworkSettings settings;
    settings.key = _keys.mediationKey;
    settings.id = _keys.mediationUnitId;
    settings.verbose = kVerboseAdverts;
    settings.userConsent = true;
    settings.ageRestricted = false;
    settings.doNotSell = false;
    Network().Init(settings);
    RequestRewarded();
}

bool AdsMediation::IsRewardedReady() { return Network().IsLoaded(Format::Rewarded); }

void AdsMediation::RequestRewarded() {
    _retryIn = 0;
    // Set before Load, so that a network answering inside the call still leaves the flag false.
    _loading = true;
    Network().Load(Format::Rewarded, [this](bool loaded) {
        _loading = false;
        if (loaded) {
            retryAttempt = 0;
            return;
        }
        ++retryAttempt;
        // The first failure waits 1 << 1 = 2 seconds and the sixth 64; from the seventh on, the
        // exponent stays at 6.
        _retryIn = static_cast<double>(1 << std::min(kMaxRetryExponent, retryAttempt));
    });
}

void AdsMediation::Update(double realSeconds) {
    if (_retryIn > 0) {
        _retryIn -= realSeconds;
        if (_retryIn <= 0) RequestRewarded();
        // Leaving here keeps the check below from starting a load before the wait is over.
        return;
    }
    // A loaded advert the network dropped (expired) is asked for again.
    if (!_loading && !_rewardedCallback && !IsRewardedReady()) RequestRewarded();
}

void AdsMediation::ShowRewarded(RewardedCallback callback) {
    if (!IsRewardedReady()) {
        if (callback) callback(false);
        return;
    }
    // Stored before Show, since an answer given inside that call would otherwise find no callback
    // to report to.
    AdsBase::ShowRewarded(std::move(callback));
    Network().Show(Format::Rewarded, [this](Outcome outcome) {
        RequestRewarded();  // the next one loads at once, after a failed display too
        // Any outcome but Watched counts as not finished; time spent in the advert plays no part
        // here.
        ReportRewarded(outcome == Outcome::Watched);
    });
}

services::AdvertNetwork& AdsFallback::Network() {
    return services::Locator<services::AdvertNetworks>::Get().Fallback();
}

void AdsFallback::Init() {
    services::AdvertNetworkSettings settings;
    settings.id = _keys.fallbackAppId;
    settings.verbose = kVerboseAdverts;
    Network().Init(settings);
}

bool AdsFallback::IsInterstitialReady() { return Network().IsLoaded(Format::Interstitial); }
bool AdsFallback::IsRewardedReady() { return Network().IsLoaded(Format::Rewarded); }

void AdsFallback::ShowInterstitial(InterstitialCallback callback) {
    if (!IsInterstitialReady()) {
        if (callback) callback();
        return;
    }
    engine::Log("Show interstitial");
    AdsBase::ShowInterstitial(std::move(callback));
    Network().Show(Format::Interstitial, [this](Outcome) { ReportInterstitial(); });
}

void AdsFallback::ShowRewarded(RewardedCallback callback) {
    if (!IsRewardedReady()) {
        if (callback) callback(false);
        return;
    }
    _rewardedTime = engine::Clocks::UtcNow();
    AdsBase::ShowRewarded(std::move(callback));
    Network().Show(Format::Rewarded, [this](Outcome outcome) {
        // Both limits are exclusive: an advert closed after 40 seconds counts as finished, one
        // closed after exactly 15 or 120 does not. Watched counts whatever the time.
        const double open = engine::Clocks::UtcNow().ToUnixSeconds() - _rewardedTime.ToUnixSeconds();
        const bool finished = outcome == Outcome::Watched ||
                              (outcome == Outcome::Closed && open > kMinWatchedSeconds && open < kMaxWatchedSeconds);
        ReportRewarded(finished);
    });
}

}  // namespace game
