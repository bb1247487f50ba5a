// Sequences: placement (append, join, insert, intervals, callbacks), loops, ending, and edits refused.
#include "engine/tween/sequence.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/runtime.h"
#include "engine/time/clocks.h"
#include "engine/time/game_time.h"
#include "engine/tween/tweens.h"
#include "support/frame_stepper.h"

using namespace engine;

namespace {

// Plays sequences of tweens on virtual clocks and checks, at chosen times, the floats they move
// and the callbacks they run. Each test builds a timeline, steps it in quarter-second frames and
// compares what it finds with values worked out by hand. The tweens hold references to the test's
// local floats, and the callbacks from Note write to the fixture's log. Killing the tweens before
// and after a test keeps one test's tweens out of the next.
class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override { Tweens::KillAll(); }
    void TearDown() override { Tweens::KillAll(); }

    // Frames of 0.25 s, exact in binary, so that the timeline lands on its entries.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Clocks::Advance(0.25);
            Time::BeginFrame(0.25);
            Runtime::Update();
            Tweens::Update();
            Runtime::EndFrame();
        }
    }
    // Replaces the default ease so that values follow time in proportion: half the duration gives
    // half the way. `value` is captured by reference and must outlive the tween.
    Tween& Linear(float& value, float end, float duration) {
        return Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
    // `what` is captured by copy because the returned function runs long after this call has
    // ended.
    std::function<void()> Note(std::string what) {
        return [this, what] { log.push_back(what); };
    }

    testing_support::FrameStepper stepper;  // virtual clocks and a clean engine
    std::vector<std::string> log;
};

std::string Join(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += (out.empty() ? "" : " ") + s;
    return out;
}

TEST_F(SequenceTest, AppendJoinIntervalAndCallbacksPlayInOrder) {
    float x = 0, y = 0, z = 0;
    Sequence& s = Tweens::NewSequence();
    s.Append(Linear(x, 10, 1).OnComplete(Note("x")))
        .Append(Linear(y, 10, 1).OnStart(Note("y starts")).OnComplete(Note("y")))
        .Join(Linear(z, 10, 0.5f).OnComplete(Note("z")))
        .AppendCallback(Note("callback"))
        .AppendInterval(0.5f)
        .AppendCallback(Note("after the interval"));
    s.OnComplete(Note("sequence"));
    // 1 s for x, 1 s for y and 0.5 s of interval. z runs beside y and ends sooner, so it adds
    // nothing.
    EXPECT_FLOAT_EQ(s.duration(), 2.5f);
    EXPECT_EQ(Tweens::ActiveCount(), 1u);  // the tweens now belong to the sequence

    Frames(2);  // 0.5 s
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(z, 0);
    y = 4;  // the second tween reads its start value only when the timeline reaches it
    Frames(2);  // 1.0 s
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 4);
    Frames(1);  // 1.25 s
    // A quarter of the way from the 4 it read at its start: 4 + 6 * 0.25 = 5.5.
    EXPECT_FLOAT_EQ(y, 5.5f);
    EXPECT_FLOAT_EQ(z, 5);
    Frames(3);  // 2.0 s
    EXPECT_EQ(y, 10);
    EXPECT_EQ(z, 10);
    // z ends at 1.5 s, before y at 2 s, and the callback shares y's end time but was appended
    // after it.
    EXPECT_EQ(log, (std::vector<std::string>{"x", "y starts", "z", "y", "callback"}));
    Frames(2);  // 2.5 s
    EXPECT_EQ(log, (std::vector<std::string>{"x", "y starts", "z", "y", "callback", "after the interval", "sequence"}));
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(SequenceTest, InsertPlacesAtATimeAndDelaysShiftTheirTween) {
    float a = 0, b = 0, c = 0;
    Sequence& s = Tweens::NewSequence();
    s.Append(Linear(a, 1, 1))
        .Insert(1.5f, Linear(b, 1, 1))                  // lengthens the timeline to 2.5 s
        .Insert(0.25f, Linear(c, 1, 0.5f).SetDelay(0.25f))  // plays from 0.5 s to 1.0 s
        .InsertCallback(0.75f, Note("at 0.75"))
        .Join(Linear(a, 5, 0.25f));                     // joins the callback at 0.75 s
    // The latest end counts, not the sum: b ends at 1.5 + 1 = 2.5 s, the others by 1 s.
    EXPECT_FLOAT_EQ(s.duration(), 2.5f);
    Frames(2);  // 0.5 s
    EXPECT_EQ(c, 0);
    EXPECT_TRUE(log.empty());
    Frames(1);  // 0.75 s: the joined tween takes over `a` from here
    EXPECT_FLOAT_EQ(c, 0.5f);
    EXPECT_EQ(log, std::vector<std::string>{"at 0.75"});
    Frames(1);  // 1.0 s
    EXPECT_EQ(c, 1);
    EXPECT_EQ(a, 5);  // both `a` tweens ended here; the later entry is applied last
    Frames(2);  // 1.5 s
    EXPECT_EQ(b, 0);
    Frames(4);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(SequenceTest, RestartLoopsShowTheStartAgain) {
    float x = 0;
    int atZero = 0, steps = 0;
    Sequence& s = Tweens::NewSequence();
    s.AppendCallback([&] { ++atZero; }).Append(Linear(x, 10, 1)).Append(Linear(x, 20, 1));
    s.SetLoops(2, LoopType::Restart).OnStepComplete([&] { ++steps; });
    Frames(2);  // 0.5
    EXPECT_FLOAT_EQ(x, 5);
    Frames(4);  // 1.5
    EXPECT_FLOAT_EQ(x, 15);
    Frames(2);  // 2.0: the second loop shows the first tween's start, not the second's
    EXPECT_EQ(x, 0);
    Frames(1);  // 2.25
    EXPECT_FLOAT_EQ(x, 2.5f);
    Frames(4);  // 3.25
    // 1.25 s into the second loop, the second tween still runs from 10, so 10 + 10 * 0.25 = 12.5.
    EXPECT_FLOAT_EQ(x, 12.5f);
    Frames(3);  // 4.0: the end
    EXPECT_EQ(x, 20);
    EXPECT_EQ(atZero, 2);
    EXPECT_EQ(steps, 2);
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
    float x = 0, y = 0;
    int middle = 0;
    Sequence& s = Tweens::NewSequence();
    s.Append(Linear(x, 10, 1)).AppendCallback([&] { ++middle; }).Append(Linear(y, 10, 1));
    s.SetLoops(2, LoopType::Yoyo);
    Frames(6);  // 1.5 s
    EXPECT_EQ(x, 10);
    EXPECT_FLOAT_EQ(y, 5);
    EXPECT_EQ(middle, 1);
    Frames(4);  // 2.5 s: timeline at 1.5 going back
    EXPECT_FLOAT_EQ(y, 5);
    Frames(2);  // 3.0 s: timeline at 1.0, the callback passed backwards
    EXPECT_EQ(y, 0);
    EXPECT_EQ(middle, 2);
    Frames(2);  // 3.5 s
    EXPECT_FLOAT_EQ(x, 5);
    Frames(2);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(SequenceTest, YoyoTurnaroundsRunEndCallbacksOnce) {
    float x = 0;
    Sequence& s = Tweens::NewSequence();
    s.AppendCallback(Note("start")).Append(Linear(x, 1, 1)).AppendCallback(Note("end"));
    s.SetLoops(3, LoopType::Yoyo);
    Frames(12);  // forwards, backwards, forwards
    // The loops turn at 1 s and 2 s. A callback on a turning point belongs to the loop that ends
    // and to the one that begins, yet runs once; twice would give "start end end start start end".
    EXPECT_EQ(Join(log), "start end start end");
    EXPECT_EQ(x, 1);
}

TEST_F(SequenceTest, NestedSequencePlaysInItsSlot) {
    float a = 0, b = 0;
    Sequence& inner = Tweens::NewSequence();
    inner.Append(Linear(a, 1, 0.5f)).Append(Linear(b, 1, 0.5f));
    Sequence& outer = Tweens::NewSequence();
    outer.AppendInterval(0.5f).Append(inner).AppendCallback(Note("outer end"));
    EXPECT_FLOAT_EQ(outer.duration(), 1.5f);
    // 0.75 s of the outer timeline is 0.25 s of the inner one, half of a's 0.5 s.
    Frames(3);  // 0.75
    EXPECT_FLOAT_EQ(a, 0.5f);
    Frames(2);  // 1.25
    EXPECT_EQ(a, 1);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_TRUE(log.empty());
    Frames(1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(log, std::vector<std::string>{"outer end"});
}

TEST_F(SequenceTest, EndingTheSequenceEndsItsTweens) {
    float x = 0, y = 0;
    Sequence& s = Tweens::NewSequence();
    // A Ref rather than a plain reference, because it reads null once the tween has ended and can
    // be tested after the kill.
    Ref<Tween> first = &Linear(x, 10, 1).OnKill(Note("first killed"));
    s.Append(*first).Append(Linear(y, 10, 1).OnKill(Note("second killed")));
    s.OnKill(Note("sequence killed"));
    Frames(2);
    s.Kill();
    // The second tween has not begun to play, yet its kill callback runs too; the sequence comes
    // after its tweens.
    EXPECT_EQ(log, (std::vector<std::string>{"first killed", "second killed", "sequence killed"}));
    EXPECT_FALSE(first);
    Frames(8);
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_EQ(y, 0);
}

TEST_F(SequenceTest, CompletingJumpsEveryTweenToItsEnd) {
    float x = 0, y = 0;
    Sequence& s = Tweens::NewSequence();
    s.Append(Linear(x, 10, 1)).Append(Linear(y, 10, 1)).AppendCallback(Note("last callback"));
    s.OnComplete(Note("sequence done"));
    // No frame has run yet, so this takes the timeline from 0 to 2 s in one call; the callback
    // passed on the way still runs, before the completion.
    s.Complete();
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"last callback", "sequence done"}));
}

TEST_F(SequenceTest, ATweenWhoseTargetDiesLeavesTheRestPlaying) {
    struct Prop : Trackable {};
    auto prop = std::make_unique<Prop>();
    float x = 0, y = 0;
    int setsAfterDeath = 0;
    bool dead = false;
    Sequence& s = Tweens::NewSequence();
    s.Append(Tweens::To([&] { return x; },
                        [&](float v) {
                            // The setter writes to a local and not to the Prop, so a call after
                            // the death is counted instead of touching freed memory.
                            if (dead) ++setsAfterDeath;
                            x = v;
                        },
                        10.0f, 1.0f)
                 .SetTarget(prop.get()))
        .Join(Linear(y, 10, 1));
    Frames(2);
    prop.reset();
    dead = true;
    // 1 s in all: y finishes, and the dead tween does not keep the sequence from ending.
    Frames(2);
    EXPECT_EQ(setsAfterDeath, 0);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(SequenceTest, EditsAfterTheStartAndForeignTweensAreRefused) {
    LogCapture capture;
    float x = 0, y = 0;
    Sequence& first = Tweens::NewSequence();
    Tween& shared = Linear(x, 1, 1);
    first.Append(shared);
    Tween& playing = Linear(y, 1, 1);
    // One frame starts both `first` and `playing`, which is what the refusals below depend on.
    Frames(1);
    Sequence& second = Tweens::NewSequence();
    second.Append(shared);   // belongs to `first`
    second.Append(playing);  // already playing on its own
    EXPECT_EQ(second.entryCount(), 0u);
    first.Append(Linear(y, 2, 1));  // `first` has started
    EXPECT_EQ(first.entryCount(), 1u);
    // One message for each of the three refused appends: shared, playing and the late one.
    EXPECT_EQ(capture.count("Tween sequence"), 3u);
    EXPECT_TRUE(capture.contains("Append refused"));
}

}  // namespace
