// The game's wrappers of the advert networks: the common base the advert manager serves through,
// the mediation service (rewarded adverts only) and the second service (rewarded and interstitial).
#pragma once

#include <functional>
#include <string>

#include "engine/core/datetime.h"
#include "services/advert_networks.h"

namespace game {

// The keys and ids of the game's advert accounts. They come from the settings file the build names
// (TARNVALE_ADVERT_SETTINGS), never from the code, and are never logged.
struct AdvertKeys {
    std::string mediationKey;     // the mediation service's key (86 characters)
    std::string mediationUnitId;  // its rewarded advert unit (16 hexadecimal characters)
    std::string fallbackAppId;    // the game's id at the second service (7 digits)
};
// Reads the build's settings file; a missing or malformed file gives empty keys (logged, without
// values).
AdvertKeys LoadAdvertKeys();
AdvertKeys LoadAdvertKeys(const std::string& path);

class AdsBase {
public:
    using RewardedCallback = std::function<void(bool finished)>;
    using InterstitialCallback = std::function<void()>;
    virtual ~AdsBase() = default;

    virtual const char* Name() const = 0;
    virtual void Init() {}
    virtual bool IsInterstitialReady() { return false; }
    // The base forms only keep the callback; a network answers it once through Report….
    virtual void ShowInterstitial(InterstitialCallback callback) { _interstitialCallback = std::move(callback); }
    virtual bool IsRewardedReady() { return false; }
    virtual void ShowRewarded(RewardedCallback callback) { _rewardedCallback = std::move(callback); }
    virtual void RequestRewarded() {}
    // Real seconds passed: pending retries count down.
    virtual void Update(double) {}
    std::string State() { return Network().State(); }

    InterstitialCallback _interstitialCallback;
    RewardedCallback _rewardedCallback;

protected:
    virtual services::AdvertNetwork& Network() = 0;
    // Calls the stored callback once and forgets it.
    void ReportRewarded(bool finished);
    void ReportInterstitial();
};

// The mediation service: rewarded adverts only; a failed load is tried again after 2, 4, 8 … up to
// 64 seconds, a failed display or a closed advert loads the next one at once.
class AdsMediation final : public AdsBase {
public:
    static constexpr int kMaxRetryExponent = 6;
    explicit AdsMediation(AdvertKeys keys) : _keys(std::move(keys)) {}

    const char* Name() const override { return "AdsMediation"; }
    void Init() override;
    bool IsRewardedReady() override;
    void ShowRewarded(RewardedCallback callback) override;
    void RequestRewarded() override;
    void Update(double realSeconds) override;

    int retryAttempt = 0;
    double _retryIn = 0;  // seconds until the next load; 0 when none waits
    bool _loading = false;

protected:
    services::AdvertNetwork& Network() override;

private:
    AdvertKeys _keys;
};

// The second service: loads by itself; a rewarded advert closed after more than 15 and less than
// 120 seconds counts as watched, as one watched to the end does.
class AdsFallback final : public AdsBase {
public:
    static constexpr double kMinWatchedSeconds = 15, kMaxWatchedSeconds = 120;
    static constexpr const char* _rewardedPlacement = "rewardedFallback";
    static constexpr const char* _interstitialPlacement = "interstitialFallback";
    explicit AdsFallback(AdvertKeys keys) : _keys(std::move(keys)) {}

    const char* Name() const override { return "AdsFallback"; }
    void Init() override;
    bool IsInterstitialReady() override;
    void ShowInterstitial(InterstitialCallback callback) override;
    bool IsRewardedReady() override;
    void ShowRewarded(RewardedCallback callback) override;

    engine::DateTime _rewardedTime;  // when the rewarded advert was opened (device clock)

protected:
    services::AdvertNetwork& Network() override;

private:
    AdvertKeys _keys;
};

}  // namespace game
