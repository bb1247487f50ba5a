// The rewarded-advert backends.
#include "services/rewarded_adverts.h"

#include <utility>

namespace services {
void RecordingRewardedAdverts::ShowRewarded(const std::string& placement, Done done) {
    _placements.Add(placement);
    // While one advert is pending, a second request is answered false and the first keeps waiting
    // for Answer. The placement is recorded either way.
    if (!Ready || AnswerAtOnce || _pending) {
        if (done) done(Ready && !_pending && NextFinished);
        return;
    }
    _pending = std::move(done);
}

bool RecordingRewardedAdverts::Answer(bool finished) {
    if (!_pending) return false;
    Done done = std::move(_pending);
    _pending = nullptr;
    if (done) done(finished);
    return true;
}

void DesktopRewardedAdverts::ShowRewarded(const std::string& placement, Done done) {
    if (!IsRewardedReady()) {
        if (done) done(false);
        return;
    }
    if (_next == Next::Finished || _next == Next::Closed) {
        const bool finished = _next == Next::Finished;
        // Reset before the callback, so the scripted answer is used once and a request made from
        // `done` shows the card.
        _next = Next::Play;
        if (done) done(finished);
        return;
    }
    _placement = placement;
    _secondsLeft = kCountdownSeconds;
    _pending = std::move(done);
}

void DesktopRewardedAdverts::Update(double realSeconds) {
    if (!Showing()) return;
    _secondsLeft -= realSeconds;
    // With 5 seconds to run, steps of 3 and 2 reach 0 and finish it as watched.
    if (_secondsLeft <= 0) Finish(true);
}

void DesktopRewardedAdverts::Close() {
    if (Showing()) Finish(_secondsLeft <= 0);
}

void DesktopRewardedAdverts::Finish(bool finished) {
    // Cleared before the call, so `done` can request another advert without this one still
    // counting as showing.
    Done done = std::move(_pending);
    _pending = nullptr;
    _secondsLeft = 0;
    if (done) done(finished);
}

}  // namespace services
