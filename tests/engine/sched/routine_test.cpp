// Routines against the virtual clock: every wait kind, segments, nesting, cancellation by handle,
// tag, destroy and deactivation, delayed calls, and failures inside a routine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/sched/routine.h"
#include "engine/sched/scheduler.h"
#include "engine/sched/waits.h"
#include "engine/time/game_time.h"
#include "support/frame_stepper.h"

using namespace engine;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class Host : public Component {};

// Counts how many frames of a routine are alive: destroying a frame runs its locals' destructors.
struct Alive {
    explicit Alive(int& count) : count_(count) { ++count_; }
    ~Alive() { --count_; }
    int& count_;
};

Routine Ticker(std::vector<double>& wakes, double period) {
    for (;;) {
        co_await Seconds(period);
        wakes.push_back(Time::time());
    }
}

Routine CountSteps(int& steps, int& alive) {
    Alive a(alive);
    for (;;) {
        ++steps;
        co_await NextFrame();
    }
}

Routine FrameTrace(std::vector<uint64_t>& frames) {
    frames.push_back(Time::frameCount());  // runs at once, before the first wait
    co_await NextFrame();
    frames.push_back(Time::frameCount());
    co_await Frames(3);
    frames.push_back(Time::frameCount());
    co_await Frames(0);  // no wait
    frames.push_back(Time::frameCount());
}

Routine WaitGame(double seconds, double& doneAt) {
    co_await Seconds(seconds);
    doneAt = Time::realtimeSinceStartup();
}

Routine WaitReal(double seconds, double& doneAt) {
    co_await RealSeconds(seconds);
    doneAt = Time::realtimeSinceStartup();
}

Routine WaitUntil(const bool& flag, std::vector<uint64_t>& frames) {
    co_await Until([&flag] { return flag; });
    frames.push_back(Time::frameCount());
    co_await Until([] { return true; });  // holds already: no wait
    frames.push_back(Time::frameCount());
}

Routine Child(std::vector<std::string>& trace, int& alive, bool fail) {
    Alive a(alive);
    trace.push_back("child begins");
    co_await Seconds(0.1);
    if (fail) throw std::runtime_error("child failed");
    trace.push_back("child ends");
}

Routine Parent(std::vector<std::string>& trace, int& alive, bool childFails) {
    Alive a(alive);
    trace.push_back("parent begins");
    try {
        co_await Child(trace, alive, childFails);
    } catch (const std::exception& e) {
        trace.push_back(std::string("caught ") + e.what());
    }
    trace.push_back("parent after child");
    co_await NextFrame();
    trace.push_back("parent ends");
}

Routine Waiter(RoutineHandle target, std::vector<uint64_t>& frames) {
    co_await WaitFor(target);
    frames.push_back(Time::frameCount());
}

Routine Thrower(int& alive) {
    Alive a(alive);
    co_await NextFrame();
    throw std::runtime_error("bad routine");
}

Routine StopsItself(Component& host, int& resumed, int& alive) {
    Alive a(alive);
    host.StopAllRoutines();  // its own routine among them: the frame goes when it next waits
    co_await NextFrame();
    ++resumed;
}

Routine DestroysItsObject(Component& host, int& resumed, int& alive) {
    Alive a(alive);
    co_await NextFrame();
    DestroyImmediate(&host.object());  // its own object, from inside: the frame goes when it waits
    ++resumed;
    co_await NextFrame();
    ++resumed;
}

class Routines : public testing::Test {
protected:
    // What the routines write to lives in the fixture, declared before the stepper: routines still
    // running when a test ends are destroyed by the stepper's shutdown, after the test body's locals.
    int steps = 0, alive = 0;
    std::vector<double> wakes;
    std::vector<uint64_t> frames;
    testing_support::FrameStepper stepper{0.01};
    SceneObject& object = SceneManager::PersistentScene().CreateObject("Host");
    Host& host = object.AddComponent<Host>();
};

TEST_F(Routines, SecondsFollowGameTime) {
    host.StartRoutine(Ticker(wakes, 0.05));
    stepper.RunFor(1.0);
    ASSERT_EQ(wakes.size(), 20u);
    for (size_t i = 0; i < wakes.size(); ++i) EXPECT_NEAR(wakes[i], 0.05 * static_cast<double>(i + 1), 1e-6);
}

TEST_F(Routines, GameSecondsScaleAndRealSecondsDoNot) {
    Time::setTimeScale(0.5);
    double gameDone = -1, realDone = -1;
    host.StartRoutine(WaitGame(1.0, gameDone));
    host.StartRoutine(WaitReal(1.0, realDone));
    stepper.RunFor(2.5);
    EXPECT_NEAR(realDone, 1.0, 0.011);
    EXPECT_NEAR(gameDone, 2.0, 0.011);
}

TEST_F(Routines, FramesAndNextFrameCountUpdateSteps) {
    host.StartRoutine(FrameTrace(frames));
    EXPECT_THAT(frames, ElementsAre(0u));  // synchronous up to the first wait
    stepper.Frames(6);
    EXPECT_THAT(frames, ElementsAre(0u, 1u, 4u, 4u));
}

TEST_F(Routines, AWaitBegunDuringUpdateResumesNextFrame) {
    // A routine started from update() of frame N must not resume in frame N's routine step.
    struct Starter : Component {
        std::vector<uint64_t>* frames = nullptr;
        bool done = false;
        void update() override {
            if (done) return;
            done = true;
            StartRoutine(FrameTrace(*frames));
        }
    };
    object.AddComponent<Starter>().frames = &frames;
    stepper.Frames(2);
    EXPECT_THAT(frames, ElementsAre(1u, 2u));
}

TEST_F(Routines, UntilIsPolledOncePerStep) {
    bool flag = false;
    host.StartRoutine(WaitUntil(flag, frames));
    stepper.Frames(3);
    EXPECT_THAT(frames, IsEmpty());
    flag = true;
    stepper.Frame();
    EXPECT_THAT(frames, ElementsAre(4u, 4u));
}

TEST_F(Routines, NestedRoutineRunsToItsEndAndFailuresReachTheParent) {
    for (bool fails : {false, true}) {
        std::vector<std::string> trace;
        alive = 0;
        RoutineHandle h = host.StartRoutine(Parent(trace, alive, fails));
        EXPECT_EQ(alive, 2);
        stepper.RunFor(0.1);
        EXPECT_EQ(alive, 1);  // the child's frame is gone
        stepper.Frame();
        EXPECT_FALSE(h.isRunning());
        EXPECT_EQ(alive, 0);
        if (fails) {
            EXPECT_THAT(trace, ElementsAre("parent begins", "child begins", "caught child failed",
                                           "parent after child", "parent ends"));
        } else {
            EXPECT_THAT(trace, ElementsAre("parent begins", "child begins", "child ends", "parent after child",
                                           "parent ends"));
        }
    }
}

TEST_F(Routines, WaitForResumesWhenTheOtherRoutineEnds) {
    double doneAt = -1;
    RoutineHandle target = host.StartRoutine(WaitGame(0.05, doneAt));
    host.StartRoutine(Waiter(target, frames));
    stepper.Frames(5);  // the target ends in frame 5
    EXPECT_FALSE(target.isRunning());
    EXPECT_THAT(frames, IsEmpty());
    stepper.Frame();
    EXPECT_THAT(frames, ElementsAre(6u));

    // A stopped routine counts as ended; an ended one does not make anyone wait.
    RoutineHandle looping = host.StartRoutine(CountSteps(steps, alive));
    std::vector<uint64_t> second;
    host.StartRoutine(Waiter(looping, second));
    looping.Stop();
    stepper.Frame();
    EXPECT_THAT(second, ElementsAre(7u));
    std::vector<uint64_t> third;
    host.StartRoutine(Waiter(looping, third));
    EXPECT_THAT(third, ElementsAre(7u));
}

TEST_F(Routines, CancellationDestroysTheFrameAtOnce) {
    // By handle.
    RoutineHandle a = host.StartRoutine(CountSteps(steps, alive));
    EXPECT_TRUE(a.isRunning());
    a.Stop();
    EXPECT_FALSE(a.isRunning());
    EXPECT_EQ(alive, 0);

    // By tag: only the tagged ones.
    int kept = 0;
    host.StartRoutine(CountSteps(steps, alive), Segment::Update, "blink");
    host.StartRoutine(CountSteps(steps, alive), Segment::Update, "blink");
    RoutineHandle other = host.StartRoutine(CountSteps(kept, alive), Segment::Update, "other");
    EXPECT_EQ(host.StopRoutines("blink"), 2u);
    EXPECT_EQ(alive, 1);
    EXPECT_TRUE(other.isRunning());

    // A routine that stops itself never resumes.
    int resumed = 0;
    host.StartRoutine(StopsItself(host, resumed, alive));
    EXPECT_EQ(alive, 0);  // it stopped "other" at once, and itself once it waited
    stepper.Frames(2);
    EXPECT_EQ(resumed, 0);
    EXPECT_FALSE(other.isRunning());

    // A routine may destroy its own object and carry on up to its next wait.
    RoutineHandle d = host.StartRoutine(DestroysItsObject(host, resumed, alive));
    stepper.Frames(3);
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(d.isRunning());
    EXPECT_EQ(SceneManager::PersistentScene().rootCount(), 0u);
}

TEST_F(Routines, DeactivationEndsBoundRoutinesButNotSurvivors) {
    int& bound = steps;
    int survivor = 0;
    host.StartRoutine(CountSteps(bound, alive));
    RoutineHandle s = host.StartRoutine(CountSteps(survivor, alive),
                                        RoutineOptions{.segment = Segment::Update, .tag = "", .survivesDeactivation = true});
    stepper.Frames(2);
    object.SetActive(false);
    EXPECT_EQ(alive, 1);
    const int boundBefore = bound, survivorBefore = survivor;
    stepper.Frames(3);
    EXPECT_EQ(bound, boundBefore);
    EXPECT_EQ(survivor, survivorBefore + 3);

    // Starting on an inactive object is refused.
    LogCapture log;
    EXPECT_FALSE(host.StartRoutine(CountSteps(bound, alive)).isRunning());
    EXPECT_TRUE(log.contains("not started"));
    EXPECT_EQ(alive, 1);

    // Destroy ends even the survivor, at the call.
    Destroy(&object);
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(s.isRunning());
}

TEST_F(Routines, DestroyingTheComponentEndsItsRoutinesAtTheCall) {
    Host& second = object.AddComponent<Host>();
    second.StartRoutine(CountSteps(steps, alive));
    host.StartRoutine(CountSteps(steps, alive));
    Destroy(&second);
    EXPECT_EQ(alive, 1);
    stepper.Frame();
    EXPECT_EQ(alive, 1);
}

TEST_F(Routines, SlowSegmentRunsSevenStepsPerSecond) {
    stepper.setFrameSeconds(1.0 / 60.0);
    int& slow = steps;
    host.StartRoutine(CountSteps(slow, alive), Segment::SlowUpdate);
    const int before = slow;
    stepper.RunFor(10.0);
    EXPECT_NEAR(slow - before, 70, 1);

    // At a low frame rate the slow steps still keep up (several in one frame).
    stepper.setFrameSeconds(0.25);
    const int mid = slow;
    stepper.RunFor(10.0);
    EXPECT_NEAR(slow - mid, 70, 1);
}

TEST_F(Routines, FixedSegmentFollowsFixedSteps) {
    int& fixedSteps = steps;
    host.StartRoutine(CountSteps(fixedSteps, alive), Segment::Fixed);
    host.StartRoutine(Ticker(wakes, 0.1), Segment::Fixed);
    const int before = fixedSteps;
    stepper.RunFor(1.0);
    EXPECT_EQ(fixedSteps - before, 50);  // 0.02 s fixed steps
    ASSERT_EQ(wakes.size(), 10u);
    EXPECT_NEAR(wakes.back(), 1.0, 0.011);
}

TEST_F(Routines, DelayedCalls) {
    std::vector<std::string> calls;
    std::vector<std::string> once;
    host.Invoke([&] { once.push_back("once@" + std::to_string(std::lround(Time::time() * 100))); }, 0.5, "once");
    host.Invoke([&] { calls.push_back("cancelled"); }, 0.3, "gone");
    host.InvokeRepeating([&] { calls.push_back("rep@" + std::to_string(std::lround(Time::time() * 100))); }, 0.1,
                         0.2, "rep");
    EXPECT_TRUE(host.IsInvoking("gone"));
    EXPECT_EQ(host.CancelInvoke("gone"), 1u);
    EXPECT_FALSE(host.IsInvoking("gone"));
    EXPECT_EQ(host.StopAllRoutines(), 0u);  // routines only: delayed calls stay
    stepper.RunFor(0.6);
    EXPECT_THAT(calls, ElementsAre("rep@10", "rep@30", "rep@50"));
    EXPECT_THAT(once, ElementsAre("once@50"));
    EXPECT_EQ(host.CancelInvoke(), 1u);
    EXPECT_FALSE(host.IsInvoking());
    stepper.RunFor(0.5);
    EXPECT_EQ(calls.size(), 3u);

    // They end with the object's deactivation too.
    host.Invoke([&] { calls.push_back("after deactivation"); }, 0.05);
    object.SetActive(false);
    object.SetActive(true);
    stepper.RunFor(0.2);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(Routines, ExceptionsAreLoggedAndEndTheRoutine) {
    LogCapture log;
    RoutineHandle h = host.StartRoutine(Thrower(alive), Segment::Update, "boom");
    stepper.Frame();
    EXPECT_FALSE(h.isRunning());
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(log.contains("Routine 'boom' ended by an exception: bad routine"));

    host.Invoke([] { throw std::runtime_error("bad call"); }, 0.0, "call");
    stepper.Frame();
    EXPECT_TRUE(log.contains("Routine 'call' ended by an exception: bad call"));
    stepper.Frame();  // the game goes on
}

TEST(Scheduler, FreeRoutinesEndByHandleOrShutdown) {
    int steps = 0, alive = 0;
    {
        testing_support::FrameStepper stepper;
        RoutineHandle h = Scheduler::Start(CountSteps(steps, alive));
        stepper.Frames(3);
        EXPECT_EQ(steps, 4);
        EXPECT_TRUE(Scheduler::Stop(h));
        EXPECT_FALSE(Scheduler::Stop(h));
        EXPECT_EQ(alive, 0);
        Scheduler::Start(CountSteps(steps, alive), Segment::SlowUpdate);
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);  // the stepper's shutdown
    EXPECT_EQ(Scheduler::runningCount(), 0u);
}

}  // namespace
