// Tween timing: delay, loops, completion, callbacks and the target check.
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/numeric.h"

namespace engine {
// Turns a play position in seconds into a loop number and a fraction, has the subclass show that
// point through Apply, and runs the callbacks in order. Goto does this for frame updates,
// sequences and finite completions; Complete has its own path for endless tweens. Callbacks may
// kill or move the tween, so the code checks ended_ and generation_ after them and stops if either
// has changed. End marks the tween dead but does not free it, which lets the calls still on the
// stack return through it.
Tween::Tween(double duration, Ease ease) : ease_(ease) { setDuration(duration); }

Tween::~Tween() = default;

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Negative values and NaN both fail the comparison and give no delay.
    delay_ = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops < 0 ? kEndlessLoops : std::max(loops, 1);
    loopType_ = type;
    return *this;
}

Tween& Tween::SetTarget(const Trackable* target) {
    target_ = target;
    // The shared life block can still be asked after the target's own memory is gone; target_
    // itself is not dereferenced here.
    targetLife_ = target ? target->lifeBlock() : nullptr;
    return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
    unscaled_ = unscaled;
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    onStart_ = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
    onUpdate_ = std::move(callback);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> callback) {
    onStepComplete_ = std::move(callback);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> callback) {
    onKill_ = std::move(callback);
    return *this;
}

const Trackable* Tween::target() const { return targetGone() ? nullptr : target_; }

bool Tween::HasTarget(const Trackable* target) const {
    // A dead target's address may be reused by a new object: never match through a dead one.
    return target && target == target_ && !targetGone();
}

// A tween without a target has no life block and so never counts as gone.
bool Tween::targetGone() const { return targetLife_ && !targetLife_->alive; }

double Tween::totalDuration() const {
    // A tween of zero length counts as one loop even when set to endless, so its total is finite.
    const long loops = effectiveLoops();
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return delay_ + duration_ * static_cast<double>(loops);
}

// `generation` is the number the caller took when it began; a nested Goto or End raises
// generation_, and the caller must then return without touching more state.
bool Tween::Call(const std::function<void()>& callback, uint64_t generation) {
    if (callback) callback();
    return !ended_ && generation == generation_;
}

void Tween::Goto(double position) {
    if (ended_) return;
    if (targetGone()) {
        End(true);
        return;
    }
    const long loops = effectiveLoops();
    const bool endless = loops < 0;
    if (!(position >= 0)) position = 0;  // NaN too
    if (!endless) position = std::min(position, totalDuration());
    // Repeating a position does nothing, so a nested tween held at one point does not call its
    // setter or OnUpdate again.
    if (started_ && position == position_) return;
    position_ = position;
    const uint64_t generation = ++generation_;
    CallbackDepth depth;  // setters and getters are callers' code too

    if (!started_) {
        // The position is kept while waiting, so the delay uses up time from the same clock as the
        // loops.
        if (position + kTimeEpsilon < delay_) return;
        // Set before Startup and OnStart, so that a callback which moves the tween cannot start it
        // twice.
        started_ = true;
        Startup();
        if (!Call(onStart_, generation)) return;
        if (targetGone()) {  // the callback destroyed it
            End(true);
            return;
        }
    }

    // A sequence playing backwards can move a started tween back into its delay, where it shows
    // its start.
    const double local = std::max(0.0, position - delay_);
    long loop;
    double fraction;
    bool finished = false;
    // Zero length goes straight to the end, which also avoids dividing by zero below.
    if (duration_ <= 0) {
        loop = 0;
        fraction = 1;
        finished = true;
    } else if (!endless && local + kTimeEpsilon >= duration_ * static_cast<double>(loops)) {
        // The end is shown as the last loop at fraction 1, not as the start of a loop beyond it.
        loop = loops - 1;
        fraction = 1;
        finished = true;
    } else {
        // With a duration of 2, local time 5 is loop 2 at fraction 0.5. Just short of 2, the
        // epsilon already picks loop 1, and the clamp lifts the slightly negative fraction to 0.
        loop = ToIntChecked<long>(std::floor((local + kTimeEpsilon) / duration_));
        fraction = std::clamp((local - duration_ * static_cast<double>(loop)) / duration_, 0.0, 1.0);
    }
    const bool reversed = loopType_ == LoopType::Yoyo && loop % 2 == 1;
    Apply(loop, fraction, reversed);
    if (ended_ || generation != generation_) return;  // a sequence's callbacks ended or moved it
    if (!Call(onUpdate_, generation)) return;

    const long done = finished ? loops : loop;
    // One long step may finish several loops, and OnStepComplete runs for each: going from 0 to 5
    // with a duration of 2 runs it twice.
    while (completedLoops_ < done) {
        ++completedLoops_;
        if (!Call(onStepComplete_, generation)) return;
    }
    completedLoops_ = done;  // moved backwards (inside a sequence)

    if (!finished) {
        // Lets OnComplete run again when a sequence plays the tween back and then forwards.
        reachedEnd_ = false;
        return;
    }
    if (reachedEnd_) return;
    reachedEnd_ = true;
    if (!Call(onComplete_, generation)) return;
    // A nested tween stays alive at its end, ready for its sequence to rewind or reverse it.
    if (!parent_) End(false);
}

// Keeps started_ set, so a replay uses the start value read the first time and does not call
// OnStart again.
void Tween::Rewind() {
    if (ended_) return;
    position_ = 0;
    completedLoops_ = 0;
    reachedEnd_ = false;
    if (started_ && !targetGone()) ShowStart();
}

void Tween::Kill(bool complete) {
    if (ended_) return;
    if (complete) {
        Complete();
        if (ended_) return;
    }
    // Reached after Complete when the tween is nested or a callback interrupted it.
    End(false);
}

void Tween::Complete() {
    if (ended_) return;
    if (effectiveLoops() >= 0) {
        Goto(totalDuration());
        return;
    }
    // Endless: show the end of the current loop, then end as a finite tween would.
    if (targetGone()) {
        End(true);
        return;
    }
    const uint64_t generation = ++generation_;
    CallbackDepth depth;
    if (!started_) {
        started_ = true;
        Startup();
        if (!Call(onStart_, generation)) return;
        if (targetGone()) {
            End(true);
            return;
        }
    }
    // The count of finished loops is also the index of the current one: after 3 finished Yoyo
    // loops, loop 3 runs backwards and ends on the start value.
    const long loop = completedLoops_;
    Apply(loop, 1, loopType_ == LoopType::Yoyo && loop % 2 == 1);
    if (ended_ || generation != generation_) return;
    if (!Call(onUpdate_, generation)) return;
    ++completedLoops_;
    if (!Call(onStepComplete_, generation)) return;
    reachedEnd_ = true;
    if (!Call(onComplete_, generation)) return;
    if (!parent_) End(false);
}

void Tween::End(bool silent) {
    if (ended_) return;
    // Set before any callback, so a Kill from OnKill returns at once.
    ended_ = true;
    ++generation_;
    // Refs to the tween read null from here on; the memory goes at the next compaction.
    MarkDead();
    CallbackDepth depth;  // covers the sequence ending its tweens, and OnKill
    Ended(silent);
    if (!silent && onKill_) onKill_();
}

}  // namespace engine
