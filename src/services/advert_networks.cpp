// The advert networks' simulations on the desktop and the recording network of tests.
#include "services/advert_networks.h"

#include <utility>

#include "engine/core/log.h"
#include "services/simulated_adverts.h"

namespace services {

namespace {
// These words end up in the recorded calls ("load rewarded") and in the State line, so changing
// one changes what tests and dumps compare against.
const char* FormatName(AdvertNetwork::Format format) {
    return format == AdvertNetwork::Format::Rewarded ? "rewarded" : "interstitial";
}
}  // namespace

void RecordingAdvertNetwork::Init(const AdvertNetworkSettings& settings) {
    Settings = settings;
    calls_.Add("init");
}

void RecordingAdvertNetwork::Load(Format format, Loaded done) {
    // Logged before the answer, so calls made from inside `done` come after this one in the
    // record. Loads answer at once with `Ready`; AnswerAtOnce only affects Show.
    calls_.Add(std::string("load ") + FormatName(format));
    if (done) done(Ready);
}

void RecordingAdvertNetwork::Show(Format format, Ended done) {
    calls_.Add(std::string("show ") + FormatName(format));
    // Only one advert can be held open. A second Show while one is pending gets DisplayFailed,
    // whatever NextOutcome says, and leaves the pending one untouched.
    if (!Ready || AnswerAtOnce || pending_) {
        if (done) done(Ready && !pending_ ? NextOutcome : Outcome::DisplayFailed);
        return;
    }
    pending_ = std::move(done);
}

bool RecordingAdvertNetwork::Answer(Outcome outcome) {
    if (!pending_) return false;
    // The callback is moved out and the member cleared before the call, so `done` may call Show
    // again and have its new advert kept.
    Ended done = std::move(pending_);
    pending_ = nullptr;
    if (done) done(outcome);
    return true;
}

SimulatedAdvertNetwork::SimulatedAdvertNetwork(std::string name, bool interstitials, bool selfLoading)
    : name_(std::move(name)), interstitials_(interstitials), selfLoading_(selfLoading) {}

std::optional<SimulatedAdvertNetwork::Mode> SimulatedAdvertNetwork::ParseMode(const std::string& word) {
    // The match is exact and case-sensitive against ModeName. A new mode has to be added to this
    // list as well as to the switch, or its word parses to nullopt.
    for (Mode mode : {Mode::Ready, Mode::Slow, Mode::FailLoad, Mode::FailShow})
        if (word == ModeName(mode)) return mode;
    return std::nullopt;
}

const char* SimulatedAdvertNetwork::ModeName(Mode mode) {
    switch (mode) {
        case Mode::Ready: return "ready";
        case Mode::Slow: return "slow";
        case Mode::FailLoad: return "fail-load";
        case Mode::FailShow: return "fail-show";
    }
    return "?";
}

void SimulatedAdvertNetwork::SetMode(Mode mode) {
    mode_ = mode;
    // A network that stops filling loses what it had; one that starts again loads anew when asked
    // (or by itself).
    for (Format format : {Format::Rewarded, Format::Interstitial}) {
        Slot& s = slot(format);
        if (mode == Mode::FailLoad) s.loaded = false;
        // A load under way starts its wait over at the new mode's full length; time already waited
        // is not credited.
        if (s.loading) s.loadLeft = mode == Mode::Slow ? kSlowLoadSeconds : kLoadSeconds;
        if (selfLoading_ && initialised_ && Has(format) && !s.loaded && !s.loading) Load(format, nullptr);
    }
}

void SimulatedAdvertNetwork::Init(const AdvertNetworkSettings& settings) {
    initialised_ = true;
    // The key and id are not logged, only whether they were given.
    if (settings.verbose)
        engine::Log("Adverts " + name_ + ": started" + (settings.key.empty() && settings.id.empty() ? " without keys" : ""));
    if (selfLoading_)
        for (Format format : {Format::Rewarded, Format::Interstitial})
            if (Has(format)) Load(format, nullptr);
}

bool SimulatedAdvertNetwork::IsLoaded(Format format) const {
    // An advert on screen makes both formats unavailable, and Next::None hides a loaded advert
    // without discarding it.
    return Has(format) && next_ != Next::None && slot(format).loaded && !Showing();
}

void SimulatedAdvertNetwork::Load(Format format, Loaded done) {
    if (!Has(format)) {
        if (done) done(false);
        return;
    }
    Slot& s = slot(format);
    if (s.loaded) {
        if (done) done(true);
        return;
    }
    if (s.loading && s.done) {  // a load already runs: the newer caller gets its answer
        Loaded earlier = std::move(s.done);
        earlier(false);
    }
    // Reached for a fresh load and for one already running, so a repeated call restarts the clock.
    // Success or failure is decided in Update, when the wait ends.
    s.loading = true;
    s.loadLeft = mode_ == Mode::Slow ? kSlowLoadSeconds : kLoadSeconds;
    s.done = std::move(done);
}

void SimulatedAdvertNetwork::Show(Format format, Ended done) {
    // A scripted Finished or Closed needs no loaded advert, so a script gets its outcome without
    // waiting for a load.
    if (!IsLoaded(format) && !(next_ == Next::Finished || next_ == Next::Closed)) {
        if (done) done(Outcome::DisplayFailed);
        return;
    }
    // IsLoaded already refuses while an advert shows; this catches the scripted outcomes that
    // skipped that check.
    if (Showing()) {
        if (done) done(Outcome::DisplayFailed);
        return;
    }
    slot(format).loaded = false;
    // Tested before the scripted outcome, so in this mode a Finished or Closed stays set for a
    // later Show. The loaded advert is spent even though it never appeared.
    if (mode_ == Mode::FailShow) {
        if (selfLoading_) Load(format, nullptr);
        if (done) done(Outcome::DisplayFailed);
        return;
    }
    if (next_ == Next::Finished || next_ == Next::Closed) {
        const Outcome outcome = next_ == Next::Finished ? Outcome::Watched : Outcome::Closed;
        // A scripted outcome serves one Show. It is reset before `done` runs, so a Show made from
        // the callback follows the normal path.
        next_ = Next::Play;
        if (selfLoading_) Load(format, nullptr);
        if (done) done(outcome);
        return;
    }
    showing_ = std::move(done);
    showingFormat_ = format;
    secondsLeft_ = format == Format::Rewarded ? kRewardedSeconds : kInterstitialSeconds;
}

void SimulatedAdvertNetwork::Update(double realSeconds) {
    for (Format format : {Format::Rewarded, Format::Interstitial}) {
        Slot& s = slot(format);
        if (!s.loading) continue;
        s.loadLeft -= realSeconds;
        if (s.loadLeft > 0) continue;
        s.loading = false;
        // The mode at the end of the wait counts, not the one at its start: a load begun in Ready
        // fails if the mode is FailLoad by now.
        s.loaded = mode_ != Mode::FailLoad;
        Loaded done = std::move(s.done);
        s.done = nullptr;
        // A waiting caller is told of the failure and decides whether to try again; only a load
        // without a callback restarts itself, with a full new wait.
        if (done) done(s.loaded);
        else if (!s.loaded && selfLoading_) Load(format, nullptr);  // keeps trying on its own
    }
    if (!Showing()) return;
    secondsLeft_ -= realSeconds;
    if (secondsLeft_ <= 0) End(Outcome::Watched);
}

void SimulatedAdvertNetwork::Close() {
    if (Showing()) End(secondsLeft_ <= 0 ? Outcome::Watched : Outcome::Closed);
}

void SimulatedAdvertNetwork::End(Outcome outcome) {
    // All state is settled before `done` runs: the advert is no longer showing and a self-loading
    // network is already loading the next one, so the callback can safely query or use the
    // network.
    Ended done = std::move(showing_);
    showing_ = nullptr;
    secondsLeft_ = 0;
    if (selfLoading_) Load(showingFormat_, nullptr);
    if (done) done(outcome);
}

std::string SimulatedAdvertNetwork::State() const {
    // Builds a line such as "ready, rewarded loaded, interstitial loading", leaving out formats
    // the network lacks.
    std::string state = ModeName(mode_);
    if (next_ == Next::None) state += ", none";
    for (Format format : {Format::Rewarded, Format::Interstitial}) {
        if (!Has(format)) continue;
        const Slot& s = slot(format);
        state += std::string(", ") + FormatName(format) + (s.loaded ? " loaded" : s.loading ? " loading" : " empty");
    }
    if (Showing()) state += ", showing";
    return state;
}

// The result points into this object, so it is valid only as long as the object is; an unknown
// name gives null.
SimulatedAdvertNetwork* SimulatedAdvertNetworks::ByName(const std::string& name) {
    if (name == mediation.Name()) return &mediation;
    if (name == fallback.Name()) return &fallback;
    return nullptr;
}

}  // namespace services
