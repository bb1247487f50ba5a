// The desktop's stand-in for the phone's advert networks: each network a simulation with its own
// readiness, load latency, failed fills and failed displays, set from a script, and an advert that
// "plays" as a countdown a card on screen shows (closed early, it was not watched to the end).
#pragma once

#include <optional>
#include <string>

#include "services/advert_networks.h"

namespace services {

class SimulatedAdvertNetwork final : public AdvertNetwork {
public:
    // ready: loads in kLoadSeconds; slow: in kSlowLoadSeconds; fail-load: every load fails (no fill);
    // fail-show: loads, but every display fails.
    enum class Mode { Ready, Slow, FailLoad, FailShow };
    // The next advert shown: played as a countdown, or ended at once (watched or closed, once);
    // none: nothing loads until the next answer is set again.
    enum class Next { Play, Finished, Closed, None };
    static constexpr double kLoadSeconds = 0.1, kSlowLoadSeconds = 8;
    static constexpr double kRewardedSeconds = 5, kInterstitialSeconds = 3;

    // `interstitials`: the network has them; `selfLoading`: it loads after start-up and after every
    // advert without being asked (the second service does).
    SimulatedAdvertNetwork(std::string name, bool interstitials, bool selfLoading);

    const std::string& Name() const { return name_; }
    void SetMode(Mode mode);
    Mode mode() const { return mode_; }
    void SetNext(Next next) { next_ = next; }
    Next next() const { return next_; }
    static std::optional<Mode> ParseMode(const std::string& word);
    static const char* ModeName(Mode mode);

    void Init(const AdvertNetworkSettings& settings) override;
    bool IsLoaded(Format format) const override;
    void Load(Format format, Loaded done) override;
    void Show(Format format, Ended done) override;
    std::string State() const override;

    // The advert's clock (real seconds): loads complete and a playing advert counts down.
    void Update(double realSeconds);
    bool Showing() const { return static_cast<bool>(showing_); }
    Format ShowingFormat() const { return showingFormat_; }
    double SecondsLeft() const { return secondsLeft_; }
    // The card's close button: watched only once the countdown has run out.
    void Close();

private:
    struct Slot {
        bool loaded = false;
        bool loading = false;
        double loadLeft = 0;
        Loaded done;
    };
    Slot& slot(Format format) { return format == Format::Rewarded ? rewarded_ : interstitial_; }
    const Slot& slot(Format format) const { return format == Format::Rewarded ? rewarded_ : interstitial_; }
    bool Has(Format format) const { return format == Format::Rewarded || interstitials_; }
    void End(Outcome outcome);

    std::string name_;
    bool interstitials_, selfLoading_;
    bool initialised_ = false;
    Mode mode_ = Mode::Ready;
    Next next_ = Next::Play;
    Slot rewarded_, interstitial_;
    Ended showing_;
    Format showingFormat_ = Format::Rewarded;
    double secondsLeft_ = 0;
};

// The two simulations in the game's order: the mediation service, then the second service.
struct SimulatedAdvertNetworks final : AdvertNetworks {
    SimulatedAdvertNetwork mediation{"mediation", false, false};
    SimulatedAdvertNetwork fallback{"fallback", true, true};
    AdvertNetwork& Mediation() override { return mediation; }
    AdvertNetwork& Fallback() override { return fallback; }
    // By the name scripts use; nullptr for an unknown one.
    SimulatedAdvertNetwork* ByName(const std::string& name);
    void Update(double realSeconds) {
        mediation.Update(realSeconds);
        fallback.Update(realSeconds);
    }
};

}  // namespace services
