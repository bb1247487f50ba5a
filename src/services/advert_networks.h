// The phone's advert networks as the game sees them: each loads adverts (rewarded, and on some
// networks interstitial) and shows one, reporting how it ended. `Locator<AdvertNetworks>` hands out
// the two networks in use: null (none ever ready), recording (tests) or the desktop simulations.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "services/recording.h"

namespace services {

// What a network is started with. The key and ids are secrets of the game's accounts: a backend
// passes them to its network and never writes them anywhere.
struct AdvertNetworkSettings {
    std::string key;  // the service key
    std::string id;   // the advert unit or the game's id at the service
    bool verbose = false;
    // The consent flags the game passes as they are.
    bool userConsent = true, ageRestricted = false, doNotSell = false;
};

class AdvertNetwork {
public:
    enum class Format { Rewarded, Interstitial };
    // How a shown advert ended: it could not be displayed, it was closed before its end, or it was
    // watched to the end.
    enum class Outcome { DisplayFailed, Closed, Watched };
    using Loaded = std::function<void(bool loaded)>;
    using Ended = std::function<void(Outcome)>;
    virtual ~AdvertNetwork() = default;

    virtual void Init(const AdvertNetworkSettings& settings) = 0;
    virtual bool IsLoaded(Format format) const = 0;
    // Loads one of `format`; `done` is called once, now or later.
    virtual void Load(Format format, Loaded done) = 0;
    // Shows the loaded one; `done` is called once, now or when it closes.
    virtual void Show(Format format, Ended done) = 0;
    // One line for the state dump: its mode and what it has loaded.
    virtual std::string State() const = 0;
};

// A network that never has an advert.
class NullAdvertNetwork final : public AdvertNetwork {
public:
    void Init(const AdvertNetworkSettings&) override {}
    bool IsLoaded(Format) const override { return false; }
    void Load(Format, Loaded done) override {
        if (done) done(false);
    }
    void Show(Format, Ended done) override {
        if (done) done(Outcome::DisplayFailed);
    }
    std::string State() const override { return "none"; }
};

class NullAdvertNetworks;

// The two networks, in the game's order of preference: the mediation service (rewarded adverts), then
// the second service (rewarded and interstitial adverts, loading by itself).
class AdvertNetworks {
public:
    using NullBackend = NullAdvertNetworks;
    virtual ~AdvertNetworks() = default;
    virtual AdvertNetwork& Mediation() = 0;
    virtual AdvertNetwork& Fallback() = 0;
};

class NullAdvertNetworks final : public AdvertNetworks {
public:
    AdvertNetwork& Mediation() override { return mediation_; }
    AdvertNetwork& Fallback() override { return fallback_; }

private:
    NullAdvertNetwork mediation_, fallback_;
};

// For tests: loaded while `Ready`; keeps the calls in order ("init", "load rewarded", "show
// interstitial", …) and ends a shown advert as told, at once or when Answer is called.
class RecordingAdvertNetwork final : public AdvertNetwork {
public:
    bool Ready = true;
    bool AnswerAtOnce = true;
    Outcome NextOutcome = Outcome::Watched;  // the answer given at once
    AdvertNetworkSettings Settings;          // as given to Init

    void Init(const AdvertNetworkSettings& settings) override;
    bool IsLoaded(Format) const override { return Ready; }
    void Load(Format format, Loaded done) override;
    void Show(Format format, Ended done) override;
    std::string State() const override { return Ready ? "ready" : "empty"; }
    // Ends the advert being shown (when not answered at once); false when none is.
    bool Answer(Outcome outcome);
    bool Showing() const { return static_cast<bool>(pending_); }
    const std::vector<std::string>& Calls() const { return calls_.Calls(); }

private:
    Ended pending_;
    Recording<std::string> calls_;
};

struct RecordingAdvertNetworks final : AdvertNetworks {
    RecordingAdvertNetwork mediation, fallback;
    RecordingAdvertNetworks() { fallback.Ready = false; }  // the first network serves unless told
    AdvertNetwork& Mediation() override { return mediation; }
    AdvertNetwork& Fallback() override { return fallback; }
};

}  // namespace services
