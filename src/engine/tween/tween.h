// The tween base: timing on game or real time, delay, loops, callbacks, a target whose death ends it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/ref.h"
#include "engine/tween/ease.h"

namespace engine {

class Sequence;
class Tweens;

// How a tween with several loops plays each loop after the first:
//   Restart      from the start value again;
//   Yoyo         alternately backwards and forwards (a backward loop retraces the forward one in time);
//   Incremental  each loop starts where the previous one ended (sequences treat it as Restart).
enum class LoopType { Restart, Yoyo, Incremental };

// One running animation, created and owned by Tweens (or by the Sequence it was added to). The
// creating call returns a reference for chaining settings; keep a Ref<Tween> to reach it later: the
// Ref reads null as soon as the tween has ended (completed, killed, or its target destroyed).
//
// A tween starts after its delay: it then reads its start value and calls OnStart. Each update it
// applies its value, then calls OnUpdate, OnStepComplete for every loop finished, and at the end
// OnComplete then OnKill. Kill calls OnKill alone. When its target is destroyed the tween ends
// silently: no setter and no callback runs any more, since they may well touch the dead target.
class Tween : public Trackable {
public:
    static constexpr int kEndlessLoops = -1;

    ~Tween() override;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // --- settings: chainable; a tween added to a sequence takes its place from the settings it had ---
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // `loops` plays in all (1 by default; 0 counts as 1); kEndlessLoops plays until killed.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The object the tween belongs to: queries and kills by target find it, and it ends when the
    // target is destroyed. The transform helpers set the transform's object.
    Tween& SetTarget(const Trackable* target);
    // Runs on unscaled frame time instead of game time (keeps playing while the game is slowed or paused).
    Tween& SetUnscaledTime(bool unscaled = true);
    Tween& OnStart(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnStepComplete(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);

    // --- control ---
    // Ends now; with `complete`, as Complete does.
    void Kill(bool complete = false);
    // Jumps to the end and ends as if it had played out (an endless tween ends its current loop).
    // Inside a sequence it only jumps to its own end.
    void Complete();
    void Pause() { paused_ = true; }
    void Play() { paused_ = false; }

    // --- state ---
    bool isActive() const { return !ended_; }
    bool isPaused() const { return paused_; }
    bool isPlaying() const { return !ended_ && !paused_; }
    bool hasStarted() const { return started_; }  // its delay has passed
    bool isNested() const { return parent_ != nullptr; }
    Ease ease() const { return ease_; }
    float delay() const { return static_cast<float>(delay_); }
    float duration() const { return static_cast<float>(duration_); }  // one loop
    int loops() const { return loops_; }
    LoopType loopType() const { return loopType_; }
    bool usesUnscaledTime() const { return unscaled_; }
    double elapsed() const { return position_; }  // seconds played, delay included
    int completedLoops() const { return static_cast<int>(completedLoops_); }
    // The target given to SetTarget while it lives; nullptr without one or once it is gone.
    const Trackable* target() const;
    bool HasTarget(const Trackable* target) const;

protected:
    // Frame lengths summed in floating point fall a hair short of round numbers (60 × 1/60 < 1): a
    // position this close to a loop's end, or to a sequence entry, counts as reaching it.
    static constexpr double kTimeEpsilon = 1e-6;

    Tween(double duration, Ease ease);

    // Called once, when the delay has passed: read the start value here.
    virtual void Startup() {}
    // Shows the point `fraction` (0 to 1) of loop number `loop`, played backwards when `reversed`.
    virtual void Apply(long loop, double fraction, bool reversed) = 0;
    // Shows the start again without callbacks (a sequence restarting). Only called once started.
    virtual void ShowStart() { Apply(0, 0, false); }
    // The tween is ending; `silent` when no callback may run.
    virtual void Ended(bool /*silent*/) {}

    void setDuration(double seconds) { duration_ = seconds > 0 ? seconds : 0; }
    bool targetGone() const;

private:
    friend class Sequence;
    friend class Tweens;

    // Moves the play position to `position` seconds from creation (delay included) and shows it.
    void Goto(double position);
    void Advance(double dt) { Goto(position_ + dt); }
    void Rewind();
    void End(bool silent);
    long effectiveLoops() const { return duration_ > 0 ? loops_ : 1; }
    // Delay plus every loop; infinite for endless loops.
    double totalDuration() const;
    // Calls a callback; false when the tween must stop what it is doing (ended, or moved again).
    bool Call(const std::function<void()>& callback, uint64_t generation);

    // Callbacks running right now (across all tweens): while any runs, no tween memory is freed.
    static inline int s_callbackDepth = 0;
    struct CallbackDepth {
        CallbackDepth() { ++s_callbackDepth; }
        ~CallbackDepth() { --s_callbackDepth; }
        CallbackDepth(const CallbackDepth&) = delete;
        CallbackDepth& operator=(const CallbackDepth&) = delete;
    };

    Ease ease_;
    double delay_ = 0;
    double duration_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool unscaled_ = false;
    bool paused_ = false;
    bool started_ = false;
    bool reachedEnd_ = false;
    bool ended_ = false;
    double position_ = 0;
    long completedLoops_ = 0;
    uint64_t generation_ = 0;  // counts Goto calls, so a callback that moves the tween stops the outer call
    const Trackable* target_ = nullptr;
    std::shared_ptr<detail::LifeBlock> targetLife_;
    Sequence* parent_ = nullptr;
    std::function<void()> onStart_, onUpdate_, onStepComplete_, onComplete_, onKill_;
};

}  // namespace engine
