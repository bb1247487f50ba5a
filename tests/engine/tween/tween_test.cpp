// Tweens: frame timing, delay, loops, callbacks, unscaled time, and kills, completes and targets.
#include "engine/tween/tweens.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/clocks.h"
#include "engine/time/game_time.h"
#include "support/frame_stepper.h"

using namespace engine;

namespace {

// Checks single tweens by stepping virtual clocks frame by frame and comparing the moved value,
// the callbacks run and the handle with what the elapsed time calls for. A frame advances the
// clocks, updates the scene, then the tweens, and ends with the pending destroys; its length is a
// field that tests can change. The tweens and callbacks refer to locals of the test, so KillAll
// clears them before and after each one. A Ref to a tween reads null once the tween has ended.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { Tweens::KillAll(); }
    void TearDown() override { Tweens::KillAll(); }

    // One frame in the frame loop's order: clocks, scene update, tweens, end of frame (destroys).
    void Frame() {
        Clocks::Advance(frameSeconds);
        Time::BeginFrame(frameSeconds);
        Runtime::Update();
        Tweens::Update();
        Runtime::EndFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames of `seconds` each.
    void FramesOf(double seconds, int n) {
        // The length stays set, so a later plain Frame() uses it too.
        frameSeconds = seconds;
        Frames(n);
    }

    // Linear, so that half the time gives half the way; a later SetEase on the result still
    // replaces it. `value` must outlive the tween.
    Tween& Linear(float& value, float end, float duration) {
        return Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }

    testing_support::FrameStepper stepper;  // virtual clocks and a clean engine
    double frameSeconds = 1.0 / 60.0;
};

// Something a tween can belong to that the test can destroy.
struct Prop : Trackable {
    // Lives inside the Prop, so a set after the Prop's death would write to freed memory.
    float value = 0;
};

TEST_F(TweenTest, OneSecondAtSixtyFramesEndsOnTheSixtiethFrame) {
    float x = 0;
    int completions = 0;
    Ref<Tween> tween = &Tweens::To([&] { return x; }, [&](float v) { x = v; }, 10.0f, 1.0f)
                            .OnComplete([&] { ++completions; });
    Frames(30);
    EXPECT_NEAR(x, 10 * 0.75, 1e-4);  // out-quad by default
    // Frame 59 gives 10 * (1 - (1/60)^2), about 9.997: near the end but not on it.
    Frames(29);
    EXPECT_EQ(completions, 0);
    EXPECT_LT(x, 10.0f);
    EXPECT_TRUE(tween);
    // Sixty steps of 1/60 are inexact in binary, yet the tween must not need a 61st frame to
    // finish.
    Frame();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(x, 10.0f);
    EXPECT_FALSE(tween);  // ended: the handle reads null
    Frames(5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, UnevenFramesFollowTheEaseAndStopAtTheEnd) {
    float x = 0;
    bool done = false;
    Tweens::To([&] { return x; }, [&](float v) { x = v; }, 100.0f, 1.0f).SetEase(Ease::InOutQuad).OnComplete([&] {
        done = true;
    });
    double elapsed = 0;
    for (double dt : {0.05, 0.3, 0.01, 0.2, 0.14}) {
        FramesOf(dt, 1);
        elapsed += dt;
        // The value depends on the time played, not on how it was cut into frames: at 0.35 s it is
        // 100 * 2 * 0.35^2 = 24.5.
        EXPECT_NEAR(x, 100 * EaseValue(Ease::InOutQuad, elapsed), 1e-3) << "at " << elapsed;
        EXPECT_FALSE(done);
    }
    FramesOf(0.3, 1);  // past the end: clamps, does not overshoot
    EXPECT_TRUE(done);
    EXPECT_EQ(x, 100.0f);
}

TEST_F(TweenTest, TransformMoveReachesItsEndExactly) {
    SceneObject& o = SceneManager::PersistentScene().CreateObject("Mover");
    o.transform().setLocalPosition({1, 2, 3});
    // The transform itself is the target that IsTweening later finds the tween by; no SetTarget is
    // called here.
    Tweens::LocalMoveTo(o.transform(), {4, 5, 6}, 1.0f).SetEase(Ease::Linear);
    Frames(30);
    EXPECT_NEAR(o.transform().localPosition().x, 2.5f, 1e-4f);
    EXPECT_TRUE(Tweens::IsTweening(o.transform()));
    Frames(30);
    EXPECT_EQ(o.transform().localPosition(), glm::vec3(4, 5, 6));
    EXPECT_FALSE(Tweens::IsTweening(o.transform()));
}

TEST_F(TweenTest, DelayHoldsTheStartAndReadsTheStartValueWhenItEnds) {
    float x = 0;
    int starts = 0;
    Linear(x, 10, 1.0f).SetDelay(0.5f).OnStart([&] { ++starts; });
    Frames(15);  // 0.25 s: still waiting
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(starts, 0);
    x = 6;  // moved by something else before the delay ends: the tween starts from here
    Frames(15);
    EXPECT_EQ(starts, 1);
    // The delay is just over and no play time has passed, so the value is the start just read.
    EXPECT_EQ(x, 6.0f);
    Frames(30);  // 1.0 s
    // 0.5 s played after the delay: 6 + 4 * 0.5 = 8.
    EXPECT_NEAR(x, 8.0f, 1e-4f);
    Frames(29);
    EXPECT_LT(x, 10.0f);
    Frame();  // 1.5 s
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(starts, 1);
}

TEST_F(TweenTest, LoopsOfEachType) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        Ease ease;
        std::vector<std::pair<int, float>> samples;  // frames of 0.05 s from the start, value then
        float end;
    };
    // 0 -> 10 in 1 s; sampled a quarter into each loop, and at the end.
    const Case cases[] = {
        {"restart", 3, LoopType::Restart, Ease::Linear, {{5, 2.5f}, {25, 2.5f}, {45, 2.5f}}, 10},
        {"yoyo", 3, LoopType::Yoyo, Ease::Linear, {{5, 2.5f}, {25, 7.5f}, {45, 2.5f}}, 10},
        {"yoyo, even count ends at the start", 2, LoopType::Yoyo, Ease::Linear, {{5, 2.5f}, {25, 7.5f}}, 0},
        // A backward loop retraces the forward one: a quarter back is where three quarters forward was.
        {"yoyo retraces the ease", 2, LoopType::Yoyo, Ease::OutQuad, {{5, 4.375f}, {25, 9.375f}}, 0},
        {"incremental", 3, LoopType::Incremental, Ease::Linear, {{5, 2.5f}, {25, 12.5f}, {45, 22.5f}}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // x is local to one pass of the loop, so tweens that refer to it must be gone before the
        // next.
        Tweens::KillAll();
        frameSeconds = (0.05);
        float x = 0;
        int steps = 0, completions = 0;
        Linear(x, 10, 1.0f)
            .SetEase(c.ease)
            .SetLoops(c.loops, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completions; });
        int frame = 0;
        for (const auto& [at, expected] : c.samples) {
            Frames(at - frame);
            frame = at;
            // At frame 25, 1.25 s, the second loop is a quarter done: restart shows 2.5, linear
            // yoyo 7.5 and incremental 10 + 2.5 = 12.5.
            EXPECT_NEAR(x, expected, 1e-3f) << "at frame " << at;
        }
        Frames(c.loops * 20 - frame);
        EXPECT_EQ(x, c.end);
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(completions, 1);
        Frames(10);
        EXPECT_EQ(x, c.end);
    }
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilled) {
    float x = 0;
    int steps = 0, completions = 0;
    Ref<Tween> tween = &Linear(x, 1, 0.5f)
                            .SetLoops(Tween::kEndlessLoops, LoopType::Yoyo)
                            .OnStepComplete([&] { ++steps; })
                            .OnComplete([&] { ++completions; });
    frameSeconds = (0.1);
    Frames(100);  // 10 s
    EXPECT_TRUE(tween);
    // Each direction of the yoyo counts as a step: 10 s / 0.5 s = 20.
    EXPECT_EQ(steps, 20);
    EXPECT_EQ(completions, 0);
    tween->Kill();
    EXPECT_FALSE(tween);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, IncrementalRotationKeepsTurning) {
    SceneObject& o = SceneManager::PersistentScene().CreateObject("Spinner");
    // Each loop adds another 90 degrees to the last, 270 in all.
    Tweens::LocalRotateTo(o.transform(), glm::vec3(0, 90, 0), 1.0f).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
    frameSeconds = (0.25);
    // A turn of θ about +Y takes +Z to (sin θ, 0, cos θ). Checking a direction avoids the two
    // quaternions, q and -q, that stand for one rotation.
    auto forward = [&] { return o.transform().localRotation() * glm::vec3(0, 0, 1); };
    Frames(6);  // 1.5 s: 135 degrees about +Y
    EXPECT_NEAR(forward().x, 0.70711f, 1e-4f);
    EXPECT_NEAR(forward().z, -0.70711f, 1e-4f);
    Frames(6);  // the end: 270 degrees
    EXPECT_NEAR(forward().x, -1.0f, 1e-4f);
    EXPECT_NEAR(forward().z, 0.0f, 1e-4f);
}

TEST_F(TweenTest, CallbacksInOrder) {
    std::vector<std::string> log;
    float x = 0;
    int updates = 0;
    Linear(x, 1, 0.1f)
        .SetLoops(2)
        .OnStart([&] { log.push_back("start"); })
        .OnUpdate([&] { ++updates; })
        .OnStepComplete([&] { log.push_back("step"); })
        .OnComplete([&] { log.push_back("complete"); })
        .OnKill([&] { log.push_back("kill"); });
    // Two loops of 0.1 s take four frames of 0.05 s; the other six show that nothing runs after
    // the kill.
    frameSeconds = (0.05);
    Frames(10);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "step", "step", "complete", "kill"}));
    EXPECT_EQ(updates, 4);  // once per frame played
}

TEST_F(TweenTest, KillAndComplete) {
    std::vector<std::string> log;
    // The return type is spelled out because the lambda would otherwise deduce Tween and try to
    // return a copy.
    auto make = [&](float& x) -> Tween& {
        return Linear(x, 10, 1.0f)
            .OnComplete([&] { log.push_back("complete"); })
            .OnKill([&] { log.push_back("kill"); });
    };
    float a = 0, b = 0, c = 0;
    Tween& ta = make(a);
    Tween& tb = make(b);
    Tween& tc = make(c);
    Frames(30);
    ta.Kill();  // stays where it was, no completion
    EXPECT_EQ(log, std::vector<std::string>{"kill"});
    log.clear();
    // Lands on the end value first, so the completion runs before the kill.
    tb.Kill(true);
    EXPECT_EQ(log, (std::vector<std::string>{"complete", "kill"}));
    log.clear();
    tc.Complete();
    EXPECT_EQ(log, (std::vector<std::string>{"complete", "kill"}));
    Frames(30);
    EXPECT_NEAR(a, 5.0f, 1e-4f);
    EXPECT_EQ(b, 10.0f);
    EXPECT_EQ(c, 10.0f);
}

TEST_F(TweenTest, CompletingAnEndlessTweenEndsItsCurrentLoop) {
    float x = 0;
    int completions = 0;
    Ref<Tween> t = &Linear(x, 10, 1.0f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completions; });
    FramesOf(0.25, 5);  // 1.25 s: on the way back
    t->Complete();
    // The second loop runs from 10 back to 0, so its end is 0, not 10.
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t);
}

TEST_F(TweenTest, KillFromItsOwnUpdateStopsAtOnce) {
    float x = 0;
    int updates = 0;
    // Declared before the tween so that the callback can capture it; it is set before the first
    // update runs.
    Tween* self = nullptr;
    self = &Linear(x, 10, 1.0f).OnUpdate([&] {
        if (++updates == 3) self->Kill();
    });
    Frames(10);
    EXPECT_EQ(updates, 3);
    // Three frames of 1/60 s: 10 * 3 / 60 = 0.5. The third value was written before the callback
    // killed the tween.
    EXPECT_NEAR(x, 0.5f, 1e-4f);
}

TEST_F(TweenTest, ATweenStartedFromACallbackPlaysFromTheNextFrame) {
    float x = 0, y = 0;
    Linear(x, 1, 0.5f).OnComplete([&] { Linear(y, 1, 0.5f); });
    FramesOf(0.25, 2);
    EXPECT_EQ(x, 1.0f);
    // The new tween was added during this very update and must not share its 0.25 s.
    EXPECT_EQ(y, 0.0f);
    Frame();
    EXPECT_NEAR(y, 0.5f, 1e-5f);
}

TEST_F(TweenTest, UnscaledTweensPlayWhileTheGameIsPaused) {
    float scaled = 0, unscaled = 0;
    Linear(scaled, 1, 1.0f);
    Linear(unscaled, 1, 1.0f).SetUnscaledTime();
    Time::setTimeScale(0);
    Frames(30);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
    Time::setTimeScale(2);
    Frames(15);
    // 15 frames are 0.25 s of real time, which the scale of 2 makes 0.5 s for the scaled tween.
    EXPECT_NEAR(scaled, 0.5f, 1e-4f);
    EXPECT_NEAR(unscaled, 0.75f, 1e-4f);
    // The scale is static state outside the fixture, so it is put back to normal for whatever runs
    // next.
    Time::setTimeScale(1);
}

TEST_F(TweenTest, PausedTweensHoldTheirPlace) {
    float x = 0;
    Tween& t = Linear(x, 1, 1.0f);
    Frames(30);
    t.Pause();
    Frames(30);
    EXPECT_NEAR(x, 0.5f, 1e-4f);
    t.Play();
    // 30 frames before the pause and 30 after it make the full second; the 30 between do not
    // count.
    Frames(30);
    EXPECT_EQ(x, 1.0f);
}

TEST_F(TweenTest, KillCompleteAndQueryByTarget) {
    Prop a, b;
    int completedA = 0, completedB = 0;
    // Captures the Prop itself through the reference, so the lambdas stay valid after this helper
    // returns, as long as the Prop lives.
    auto tweenOf = [](Prop& p, float end) -> Tween& {
        return Tweens::To([&p] { return p.value; }, [&p](float v) { p.value = v; }, end, 1.0f).SetTarget(&p);
    };
    tweenOf(a, 1).OnComplete([&] { ++completedA; });
    tweenOf(a, 1).OnComplete([&] { ++completedA; });
    tweenOf(b, 5).OnComplete([&] { ++completedB; });
    Frames(10);
    EXPECT_TRUE(Tweens::IsTweening(&a));
    EXPECT_TRUE(Tweens::IsTweening(&b));

    // The count covers both tweens on `a`; without the second argument no completion runs.
    EXPECT_EQ(Tweens::Kill(&a), 2u);
    EXPECT_FALSE(Tweens::IsTweening(&a));
    EXPECT_TRUE(Tweens::IsTweening(&b));
    EXPECT_EQ(completedA, 0);

    EXPECT_EQ(Tweens::Complete(&b), 1u);
    EXPECT_EQ(b.value, 5.0f);
    EXPECT_EQ(completedB, 1);
    EXPECT_FALSE(Tweens::IsTweening(&b));
    EXPECT_EQ(Tweens::Kill(&b), 0u);

    // With complete = true the kill lands on the end value first.
    tweenOf(a, 3);
    Frame();
    EXPECT_EQ(Tweens::Kill(&a, true), 1u);
    EXPECT_EQ(a.value, 3.0f);
}

TEST_F(TweenTest, ADestroyedTargetEndsTheTweenWithoutTouchingIt) {
    auto prop = std::make_unique<Prop>();
    const Prop* address = prop.get();
    int sets = 0, callbacks = 0;
    Prop* p = prop.get();
    Ref<Tween> tween = &Tweens::To([p] { return p->value; },
                                   [p, &sets](float v) {
                                       ++sets;
                                       p->value = v;
                                   },
                                   10.0f, 1.0f)
                            .SetTarget(p)
                            .OnUpdate([&] { ++callbacks; })
                            .OnComplete([&] { ++callbacks; })
                            .OnKill([&] { ++callbacks; });
    Ref<Tween> paused = &Tweens::To([p] { return p->value; }, [p](float v) { p->value = v; }, 1.0f, 1.0f).SetTarget(p);
    paused->Pause();
    Frames(10);
    EXPECT_EQ(sets, 10);
    callbacks = 0;
    prop.reset();  // the memory is gone: any further set would write into it
    // Longer than the 50 frames the tween had left, so it would have finished had it gone on.
    Frames(60);
    EXPECT_EQ(sets, 10);
    // A target's death is not a kill as far as callbacks go: OnKill stays silent too.
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(tween);
    EXPECT_FALSE(paused);  // a paused tween goes with its target too
    EXPECT_FALSE(Tweens::IsTweening(address));
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, ADestroyedSceneObjectEndsItsTransformTweens) {
    SceneObject& o = SceneManager::PersistentScene().CreateObject("Doomed");
    Ref<Tween> move = &Tweens::MoveTo(o.transform(), {10, 0, 0}, 1.0f);
    Ref<Tween> punch = &Tweens::PunchScale(o.transform(), glm::vec3(0.2f), 1.0f);
    Frames(10);
    ASSERT_TRUE(move);
    Destroy(o);  // torn down at the end of the next frame
    // The first frame ends with the teardown; the second gives the tweens an update after it.
    Frames(2);
    EXPECT_FALSE(move);
    EXPECT_FALSE(punch);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, KillAllEndsEverythingSilently) {
    float x = 0;
    int kills = 0;
    Linear(x, 1, 1.0f).OnKill([&] { ++kills; });
    Tweens::NewSequence().Append(Linear(x, 2, 1.0f));
    // The tween inside the sequence is not counted on its own: one loose tween plus one sequence.
    EXPECT_EQ(Tweens::ActiveCount(), 2u);
    Tweens::KillAll();
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
    // Unlike Kill on one tween, KillAll leaves OnKill out. TearDown needs this, as the locals
    // captured by callbacks no longer exist then.
    EXPECT_EQ(kills, 0);
    Frames(60);
    EXPECT_EQ(x, 0.0f);
}

}  // namespace
