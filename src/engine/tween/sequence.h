// Sequences: tweens, intervals and callbacks placed on one timeline that plays, loops and ends as a tween.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/tween.h"

namespace engine {

// Built with the calls below before it first updates (later calls are refused with a log line). A
// tween added to it leaves Tweens' own list and belongs to the sequence: its delay and loops set
// where it sits and how long it lasts (endless loops play once), and the sequence plays it; its own
// callbacks still run. Each tween reads its start value when the timeline first reaches it.
//
// The sequence's ease (linear by default) bends its timeline. On a Restart loop every tween shows its
// start again (the earliest last, so it wins where several move one property). Callbacks run when the
// timeline passes them, in either direction of a Yoyo loop. Ending the sequence ends its tweens, with
// their OnKill unless the sequence ended silently.
class Sequence final : public Tween {
public:
    Sequence();
    ~Sequence() override;

    // At the end of the timeline.
    Sequence& Append(Tween& tween);
    // At the same time as the tween, interval or callback added last.
    Sequence& Join(Tween& tween);
    // At `seconds` from the start of the timeline (may lengthen it).
    Sequence& Insert(float seconds, Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float seconds, std::function<void()> callback);

    size_t entryCount() const { return entries_.size(); }

protected:
    void Apply(long loop, double fraction, bool reversed) override;
    void ShowStart() override;
    void Ended(bool silent) override;

private:
    struct Entry {
        double start = 0;
        double span = 0;  // the tween's delay plus its loops
        std::unique_ptr<Tween> tween;
        std::function<void()> callback;
    };

    bool CanEdit(const char* what) const;
    void Place(double start, Tween& tween);
    // Moves the timeline's play head to `to`, playing what lies between.
    void MoveTo(double to);
    void RewindEntries();

    std::vector<Entry> entries_;
    double lastStart_ = 0;  // where Join places
    // The play head on the timeline; before the start until the first move of a loop, so that what
    // sits at 0 plays once per loop.
    static constexpr double kBeforeStart = -1;
    double playhead_ = kBeforeStart;
    long currentLoop_ = -1;
    bool currentReversed_ = false;
};

}  // namespace engine
