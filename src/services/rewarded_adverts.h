// Rewarded adverts as the game sees them: is one ready, and show one for a placement, then answer
// once whether it was watched to the end. Backends: null (none ever ready), recording (tests) and
// the desktop stand-in; `Locator<RewardedAdverts>` hands out the one in use.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "services/recording.h"

namespace services {

class NullRewardedAdverts;

class RewardedAdverts {
public:
    using NullBackend = NullRewardedAdverts;
    using Done = std::function<void(bool finished)>;
    virtual ~RewardedAdverts() = default;

    virtual bool IsRewardedReady() const = 0;
    // Shows one for `placement` and calls `done` exactly once. One that cannot be shown answers
    // false at once.
    virtual void ShowRewarded(const std::string& placement, Done done) = 0;
};

// No advert is ever ready.
class NullRewardedAdverts final : public RewardedAdverts {
public:
    bool IsRewardedReady() const override { return false; }
    void ShowRewarded(const std::string&, Done done) override {
        if (done) done(false);
    }
};

// For tests: keeps the placements asked for and answers as told, at once or when Answer is called.
class RecordingRewardedAdverts final : public RewardedAdverts {
public:
    bool Ready = true;
    bool AnswerAtOnce = true;
    bool NextFinished = true;  // the answer given at once

    bool IsRewardedReady() const override { return Ready; }
    void ShowRewarded(const std::string& placement, Done done) override;
    // Answers the advert being shown (when not answered at once); false when none is.
    bool Answer(bool finished);
    bool Showing() const { return static_cast<bool>(_pending); }
    const std::vector<std::string>& Placements() const { return _placements.Calls(); }

private:
    Done _pending;
    Recording<std::string> _placements;
};

// The stand-in of a phone's advert network on the desktop: a card with a countdown over the game.
// Finished when the countdown runs out, not finished when closed early. Scripts can set the next
// answer instead (or that none is ready). A view draws it and drives its countdown.
class DesktopRewardedAdverts final : public RewardedAdverts {
public:
    enum class Next { Play, Finished, Closed, None };
    static constexpr double kCountdownSeconds = 5;

    // Play shows the card; Finished and Closed answer the next advert at once (once); None: no
    // advert is ready until the next answer is set again.
    void SetNext(Next next) { _next = next; }
    Next next() const { return _next; }

    bool IsRewardedReady() const override { return _next != Next::None && !Showing(); }
    void ShowRewarded(const std::string& placement, Done done) override;

    bool Showing() const { return static_cast<bool>(_pending); }
    const std::string& Placement() const { return _placement; }
    double SecondsLeft() const { return _secondsLeft; }
    // The card's clock (real seconds); the advert finishes when the countdown runs out.
    void Update(double realSeconds);
    // The close button: not finished while the countdown still runs.
    void Close();

private:
    void Finish(bool finished);

    Next _next = Next::Play;
    Done _pending;
    std::string _placement;
    double _secondsLeft = 0;
};

}  // namespace services
