// The sequence timeline: placing entries and playing them forwards and backwards.
#include "engine/tween/sequence.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/tween/tweens.h"

namespace engine {

// Plays a list of entries, tweens and callbacks alike, as one tween whose duration grows as they
// are placed. While it plays, the base class's Goto calls Apply with a loop and a fraction; Apply
// turns these into a point on the timeline and MoveTo carries the play head there, moving entries
// through their own Goto. Forward moves walk the entries in the order they were added, not by
// start time, and backward moves walk them in reverse. The entries must be in place before the
// sequence starts, since MoveTo holds references into the vector while callbacks run.
Sequence::Sequence() : Tween(0, Ease::Linear) {}

Sequence::~Sequence() = default;

// Goto sets the started flag before it calls OnStart, so edits made from the sequence's own
// OnStart are refused too.
bool Sequence::CanEdit(const char* what) const {
    if (hasStarted() || !isActive()) {
        Log(std::string("Tween sequence: ") + what + " refused, the sequence has already started or ended");
        return false;
    }
    return true;
}

void Sequence::Place(double start, Tween& tween) {
    if (&tween == this || !tween.isActive() || tween.isNested() || tween.hasStarted()) {
        Log("Tween sequence: only a tween that has not started and belongs to no sequence can be added");
        return;
    }
    // The sequence becomes the owner here. The tween object itself does not move, so references
    // the caller holds stay valid.
    std::unique_ptr<Tween> owned = Tweens::Release(tween);
    if (!owned) {
        Log("Tween sequence: the tween to add is not running");
        return;
    }
    // This must come before totalDuration, which is infinite for endless loops and would give the
    // timeline no end.
    if (owned->loops_ < 0) owned->loops_ = 1;
    owned->parent_ = this;
    Entry entry;
    entry.start = std::max(0.0, start);
    // A delay of 0.5 and three loops of 2 seconds give a span of 6.5.
    entry.span = owned->totalDuration();
    entry.tween = std::move(owned);
    lastStart_ = entry.start;
    // The timeline only ever grows: with 3 seconds laid out, a 1 second tween placed at 1 leaves
    // it at 3.
    setDuration(std::max(static_cast<double>(duration()), entry.start + entry.span));
    entries_.push_back(std::move(entry));
}

Sequence& Sequence::Append(Tween& tween) {
    if (CanEdit("Append")) Place(duration(), tween);
    return *this;
}

Sequence& Sequence::Join(Tween& tween) {
    if (CanEdit("Join")) Place(lastStart_, tween);
    return *this;
}

Sequence& Sequence::Insert(float seconds, Tween& tween) {
    if (CanEdit("Insert")) Place(seconds, tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (!CanEdit("AppendInterval")) return *this;
    // Join lines up with the start of the interval, not its end. On a 2 second timeline,
    // AppendInterval(1) makes Join place at 2 and Append at 3.
    lastStart_ = duration();
    setDuration(duration() + std::max(0.0f, seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    return InsertCallback(duration(), std::move(callback));
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> callback) {
    if (!CanEdit("InsertCallback")) return *this;
    Entry entry;
    entry.start = std::max(0.0f, seconds);
    entry.callback = std::move(callback);
    lastStart_ = entry.start;
    setDuration(std::max(static_cast<double>(duration()), entry.start));
    entries_.push_back(std::move(entry));
    return *this;
}

void Sequence::Apply(long loop, double fraction, bool reversed) {
    const double length = duration();
    // The clamp keeps the play head on the timeline whatever the ease returns. With length 4 and a
    // linear ease, fraction 0.25 gives 1, or 3 when reversed.
    const double to = std::clamp(length * EaseValue(ease(), reversed ? 1.0 - fraction : fraction), 0.0, length);
    if (loop != currentLoop_) {
        // Finish the loop being played first, so that its tweens end and its callbacks run.
        if (currentLoop_ >= 0) {
            MoveTo(currentReversed_ ? 0.0 : length);
            if (!isActive()) return;
        }
        // A Yoyo loop turns around where the last one stopped; any other loop starts afresh.
        const bool turnsAround = currentLoop_ >= 0 && loopType() == LoopType::Yoyo;
        currentLoop_ = loop;
        currentReversed_ = reversed;
        // On the very first loop the play head is still before the start, so there is nothing to
        // rewind.
        if (!turnsAround && playhead_ != kBeforeStart) RewindEntries();
    }
    MoveTo(to);
}

void Sequence::MoveTo(double to) {
    const double from = playhead_;
    if (to == from) return;
    // Stored before any entry plays, so that a callback which moves the sequence again sets off
    // from the new position.
    playhead_ = to;
    const uint64_t generation = generation_;
    auto interrupted = [&] { return !isActive() || generation != generation_; };
    if (to > from) {
        for (Entry& e : entries_) {
            // Entries count as reached a hair early, like loop ends (see kTimeEpsilon).
            const double reached = e.start - kTimeEpsilon;
            if (e.callback) {
                // The window leaves out `from` and includes `to`, so a callback runs once per
                // pass. One at the very end does not run again when a Yoyo loop turns there,
                // because the backward test below uses a point just past it.
                if (from < reached && reached <= to) {
                    e.callback();
                    if (interrupted()) return;
                }
                continue;
            }
            Tween& t = *e.tween;
            if (!t.isActive() || to < reached) continue;
            // A long step that jumps over a whole tween still lands on its end, so the tween
            // completes: start 2, span 1.5 and a head at 5 give 1.5.
            const double local = std::clamp(to - e.start, 0.0, e.span);
            if (t.hasStarted() && t.position_ == local) continue;  // already at its end
            t.Goto(local);
            if (interrupted()) return;
        }
    } else {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            Entry& e = *it;
            const double reached = e.start + kTimeEpsilon;
            if (e.callback) {
                if (to <= reached && reached < from) {
                    e.callback();
                    if (interrupted()) return;
                }
                continue;
            }
            Tween& t = *e.tween;
            // A tween that has not started has no start value to go back to, and one the head had
            // not reached needs no change.
            if (!t.isActive() || !t.hasStarted() || from < e.start - kTimeEpsilon) continue;
            t.Goto(std::clamp(to - e.start, 0.0, e.span));
            if (interrupted()) return;
        }
    }
}

void Sequence::RewindEntries() {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->tween) it->tween->Rewind();
    }
    playhead_ = kBeforeStart;
}

void Sequence::ShowStart() {
    RewindEntries();
    // Without this reset, the next Apply would first finish the loop that was cut short and run
    // its callbacks.
    currentLoop_ = -1;
    currentReversed_ = false;
}

// Nested tweens do not end when they complete, so that they can be replayed; this is where those
// still active end, before the sequence's own OnKill.
void Sequence::Ended(bool silent) {
    for (Entry& e : entries_) {
        if (e.tween) e.tween->End(silent);
    }
}

}  // namespace engine
