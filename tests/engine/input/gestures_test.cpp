// The gesture recogniser on scripted pointer events and the virtual clock: taps, long taps, drags,
// pinches (two fingers, wheel, Ctrl+drag), per-frame touch-down, over-interface touches, cancels.
#include "engine/input/gestures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/input/pointer.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/clocks.h"
#include "engine/time/game_time.h"
#include "support/frame_stepper.h"

using namespace engine;

namespace {

// Plays scripted pointer events against Gestures and compares what it raises, often as one line of
// event names joined from log. Push delivers an event at once, so start, up, tap and cancel are
// seen right after it, while touch-down and the pinches of moving fingers are reported by the
// per-frame step in Frames. The scripts let time pass only through Frames. Gestures keeps static
// state, so the fixture resets it around every test and subscribes its recording callbacks after
// the first reset.
class GesturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Gestures::Reset();
        // Builds a callback that logs the name with the finger number, as start0, and also keeps
        // the whole TouchInfo when given a vector. The inner lambda copies the two pointers,
        // because the parameters of the outer one are gone by the time an event fires.
        auto touch = [this](const char* name, std::vector<TouchInfo>* keep) {
            return [this, name, keep](const TouchInfo& t) {
                log.push_back(name + std::to_string(t.finger));
                if (keep) keep->push_back(t);
            };
        };
        subs.push_back(Gestures::OnTouchStart.SubscribeScoped(touch("start", &starts)));
        subs.push_back(Gestures::OnTouchDown.SubscribeScoped([this](const TouchInfo& t) { downs.push_back(t); }));
        subs.push_back(Gestures::OnTouchUp.SubscribeScoped(touch("up", &ups)));
        subs.push_back(Gestures::OnTouchCancel.SubscribeScoped(touch("cancel", nullptr)));
        subs.push_back(Gestures::OnSimpleTap.SubscribeScoped(touch("tap", &taps)));
        subs.push_back(Gestures::OnLongTap.SubscribeScoped(touch("long", &longTaps)));
        subs.push_back(Gestures::OnPinch.SubscribeScoped([this](const PinchInfo& p) {
            // The plus sign is added by hand, since to_string writes only the minus: 20 gives
            // pinch+20 and -30 gives pinch-30.
            log.push_back("pinch" + std::string(p.delta > 0 ? "+" : "") + std::to_string(std::lround(p.delta)));
            pinches.push_back(p);
        }));
        subs.push_back(Gestures::OnPinchEnd.SubscribeScoped([this](const PinchInfo&) { log.push_back("pinchend"); }));
    }
    void TearDown() override {
        // subs is declared before log and the vectors, so on destruction it would outlive them.
        // Clearing it here ends the callbacks while their targets still exist, and before the
        // reset.
        subs.clear();
        Gestures::Reset();
    }

    // Frames of 1/60 s: the clocks move on, then the recogniser's per-frame step.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The clocks move first so that Update sees this frame's time: a touch is reported
            // with a duration of 4/60 s on the fourth step after it began.
            Clocks::Advance(1.0 / 60.0);
            Time::BeginFrame(1.0 / 60.0);
            Gestures::Update();
        }
    }
    static void Push(PointerPhase phase, int finger, float x, float y) { PointerInput::Push({phase, finger, x, y}); }

    testing_support::FrameStepper stepper;  // virtual clocks: real time moves only with the frames
    std::vector<ScopedSubscription> subs;
    std::vector<std::string> log;  // every event but the per-frame touch-down
    std::vector<TouchInfo> starts, downs, ups, taps, longTaps;
    std::vector<PinchInfo> pinches;
};

std::string Join(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += (out.empty() ? "" : " ") + s;
    return out;
}

struct Step {
    // Wait uses only frames, and the other kinds use only finger and position.
    enum Kind { Down, Move, Up, Cancel, Wait } kind;
    int finger = 0;
    float x = 0, y = 0;
    int frames = 0;
};
Step D(int f, float x, float y) { return {Step::Down, f, x, y, 0}; }
Step M(int f, float x, float y) { return {Step::Move, f, x, y, 0}; }
Step U(int f, float x, float y) { return {Step::Up, f, x, y, 0}; }
Step C(int f, float x, float y) { return {Step::Cancel, f, x, y, 0}; }
Step W(int frames) { return {Step::Wait, 0, 0, 0, frames}; }

// Each script lists its steps in order, with time passing only in W. In the two-finger pinch the
// distance goes from 100 to 120, which gives +20; then both fingers move within one frame to 110
// and 200, a distance of 90, which gives a single -30.
TEST_F(GesturesTest, TapsLongTapsDragsAndPinches) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* events;
    };
    // Frames are 1/60 s: 17 frames are 0.283 s, 19 are 0.317 s, 31 are 0.517 s.
    const Case cases[] = {
        {"quick tap", {D(0, 100, 100), W(5), U(0, 103, 104)}, "start0 up0 tap0"},
        {"tap just inside the time", {D(0, 100, 100), W(17), U(0, 100, 100)}, "start0 up0 tap0"},
        {"too slow for a tap, too quick for a long tap", {D(0, 100, 100), W(19), U(0, 100, 100)}, "start0 up0"},
        {"inside the slop", {D(0, 100, 100), W(2), M(0, 109, 100), W(2), U(0, 109, 100)}, "start0 up0 tap0"},
        {"beyond the slop is a drag", {D(0, 100, 100), W(2), M(0, 100, 112), W(2), U(0, 100, 112)}, "start0 up0"},
        {"a drag that comes back is still a drag", {D(0, 100, 100), M(0, 140, 100), W(2), M(0, 100, 100), U(0, 100, 100)},
         "start0 up0"},
        {"long tap", {D(0, 100, 100), W(31), U(0, 102, 101)}, "start0 up0 long0"},
        {"long hold that moved", {D(0, 100, 100), W(20), M(0, 115, 100), W(20), U(0, 115, 100)}, "start0 up0"},
        {"two-finger pinch",
         {D(0, 100, 100), D(1, 200, 100), W(1), M(1, 220, 100), W(1), M(0, 110, 100), M(1, 200, 100), W(1),
          U(1, 200, 100), W(1), U(0, 110, 100)},
         "start0 start1 pinch+20 pinch-30 pinchend up1 up0"},
        {"resting fingers do not pinch", {D(0, 100, 100), D(1, 200, 100), W(5), U(1, 200, 100), U(0, 100, 100)},
         "start0 start1 up1 up0"},
        {"two quick fingers make no tap", {D(0, 100, 100), D(1, 300, 300), W(3), U(0, 100, 100), U(1, 300, 300)},
         "start0 start1 up0 up1"},
        {"a third finger leaves the pair alone",
         {D(0, 0, 0), D(1, 100, 0), D(2, 500, 500), W(1), M(2, 600, 600), W(1), M(1, 110, 0), W(1)},
         "start0 start1 start2 pinch+10"},
        {"cancelled", {D(0, 100, 100), W(3), C(0, 100, 100)}, "start0 cancel0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some scripts end with fingers still down, as the third-finger one does, so that state
        // must go before the next script. The log is cleared afterwards to leave out whatever the
        // reset might raise.
        Gestures::Reset();
        log.clear();
        for (const Step& s : c.steps) {
            switch (s.kind) {
                case Step::Down: Push(PointerPhase::Down, s.finger, s.x, s.y); break;
                case Step::Move: Push(PointerPhase::Move, s.finger, s.x, s.y); break;
                case Step::Up: Push(PointerPhase::Up, s.finger, s.x, s.y); break;
                case Step::Cancel: Push(PointerPhase::Cancel, s.finger, s.x, s.y); break;
                case Step::Wait: Frames(s.frames); break;
            }
        }
        EXPECT_EQ(Join(log), c.events);
    }
}

TEST_F(GesturesTest, TouchDownFiresEveryFrameWithTheDeltaSinceTheLastFrame) {
    Push(PointerPhase::Down, 3, 50, 60);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].delta, glm::vec2(0, 0));
    Frames(2);
    Push(PointerPhase::Move, 3, 52, 60);
    Push(PointerPhase::Move, 3, 55, 64);  // two moves in one frame add up
    Frames(2);  // moving, then resting: both frames report
    ASSERT_EQ(downs.size(), 4u);
    EXPECT_EQ(downs[1].delta, glm::vec2(0, 0));
    // (50, 60) to (52, 60) to (55, 64) is reported as one step of (5, 4).
    EXPECT_EQ(downs[2].delta, glm::vec2(5, 4));
    EXPECT_EQ(downs[3].delta, glm::vec2(0, 0));
    EXPECT_EQ(downs[3].position, glm::vec2(55, 64));
    EXPECT_EQ(downs[3].startPosition, glm::vec2(50, 60));
    EXPECT_EQ(downs[3].finger, 3);
    EXPECT_NEAR(downs[3].duration, 4.0 / 60, 1e-4);
    EXPECT_LT(downs[0].duration, downs[1].duration);

    Push(PointerPhase::Move, 3, 57, 64);
    Push(PointerPhase::Up, 3, 58, 64);
    ASSERT_EQ(ups.size(), 1u);
    // Measured from the last frame's position at x = 55 to the release at 58, so the move and the
    // release itself both count.
    EXPECT_EQ(ups[0].delta, glm::vec2(3, 0));
    Frames(3);
    EXPECT_EQ(downs.size(), 4u);  // nothing once lifted
    EXPECT_EQ(Gestures::touchCount(), 0);
}

TEST_F(GesturesTest, LongTapReportsHowLongItWasHeld) {
    Push(PointerPhase::Down, 0, 10, 10);
    // 45 frames of 1/60 s make the 0.75 s expected below.
    Frames(45);
    Push(PointerPhase::Up, 0, 10, 10);
    ASSERT_EQ(longTaps.size(), 1u);
    EXPECT_NEAR(longTaps[0].duration, 0.75, 1e-3);
    EXPECT_TRUE(taps.empty());
}

TEST_F(GesturesTest, ATouchOverTheInterfacePicksNothing) {
    SceneObject& house = SceneManager::PersistentScene().CreateObject("House");
    int picks = 0;
    Gestures::IsOverUI = [](glm::vec2 p) { return p.y > 1800; };  // a bottom bar
    // Captures locals by reference, so it may be called only while this test body runs. The
    // counter shows how often an object is looked up.
    Gestures::Picker = [&](glm::vec2) {
        ++picks;
        return &house;
    };

    Push(PointerPhase::Down, 0, 500, 1850);
    Push(PointerPhase::Up, 0, 500, 1850);
    EXPECT_EQ(picks, 0);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_TRUE(taps[0].overUI);
    EXPECT_FALSE(taps[0].pickedObject);

    Push(PointerPhase::Down, 0, 500, 900);
    Frames(1);
    Push(PointerPhase::Up, 0, 500, 900);
    EXPECT_EQ(picks, 1);  // once, at the start of the touch
    ASSERT_EQ(taps.size(), 2u);
    EXPECT_FALSE(taps[1].overUI);
    // The object found at the start of the touch is carried by its later events.
    EXPECT_EQ(taps[1].pickedObject.get(), &house);
    EXPECT_EQ(downs.back().pickedObject.get(), &house);
}

TEST_F(GesturesTest, MouseWheelPinchesAndEndsWhenTheWheelRests) {
    Gestures::Wheel(1);
    EXPECT_TRUE(pinches.empty());  // raised at the frame's step
    Frames(1);
    Gestures::Wheel(-0.5f);
    // Two half notches within one frame add up to a single pinch of one full notch.
    Gestures::Wheel(-0.5f);
    Frames(1);
    ASSERT_EQ(pinches.size(), 2u);
    EXPECT_FLOAT_EQ(pinches[0].delta, Gestures::kWheelNotchPixels);
    EXPECT_FLOAT_EQ(pinches[1].delta, -Gestures::kWheelNotchPixels);
    EXPECT_TRUE(pinches[0].synthetic);
    EXPECT_TRUE(Gestures::isPinching());
    Frames(6);  // 0.1 s of rest: still the same pinch
    EXPECT_EQ(Join(log), "pinch+40 pinch-40");
    // That makes 18 frames at rest, 0.3 s in all, so the pinch has to end somewhere between 0.1
    // and 0.3 s.
    Frames(12);
    EXPECT_EQ(Join(log), "pinch+40 pinch-40 pinchend");
    EXPECT_FALSE(Gestures::isPinching());
    // The end is raised once, not again on later idle frames.
    Frames(30);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(GesturesTest, CtrlDragPinchesInsteadOfTouching) {
    Gestures::SetPinchModifier(true);
    Push(PointerPhase::Down, 0, 400, 1000);
    Push(PointerPhase::Move, 0, 400, 970);  // up 30 px: spreading
    Frames(1);
    // Only the vertical way counts: 20 px sideways add nothing and 10 px down give -10. The second
    // of the two frames below has no movement and raises no pinch.
    Push(PointerPhase::Move, 0, 420, 980);  // down 10 px
    Frames(2);
    Gestures::SetPinchModifier(false);  // letting go of Ctrl mid-drag keeps the drag a pinch
    Push(PointerPhase::Move, 0, 420, 975);
    // The last 5 px are reported without another frame, ahead of the pinch's end.
    Push(PointerPhase::Up, 0, 420, 975);
    EXPECT_EQ(Join(log), "pinch+30 pinch-10 pinch+5 pinchend");
    EXPECT_TRUE(downs.empty());
    EXPECT_EQ(Gestures::touchCount(), 0);

    log.clear();
    Push(PointerPhase::Down, 0, 400, 1000);  // without Ctrl: a touch again
    Push(PointerPhase::Up, 0, 400, 1000);
    EXPECT_EQ(Join(log), "start0 up0 tap0");
}

TEST_F(GesturesTest, CancelAllEndsTouchesAndPinches) {
    Push(PointerPhase::Down, 0, 100, 100);
    Push(PointerPhase::Down, 1, 200, 100);
    Push(PointerPhase::Move, 1, 250, 100);
    Frames(1);
    Gestures::CancelAll();
    // The pinch ends before its fingers are cancelled, and each finger gets its own cancel.
    EXPECT_EQ(Join(log), "start0 start1 pinch+50 pinchend cancel0 cancel1");
    EXPECT_EQ(Gestures::touchCount(), 0);
    EXPECT_FALSE(Gestures::isPinching());
    Push(PointerPhase::Up, 0, 100, 100);  // the stream's late release of a cancelled finger is ignored
    EXPECT_EQ(log.size(), 6u);
}

TEST_F(GesturesTest, BackKey) {
    int backs = 0;
    // The callback refers to the local counter, so the subscription must end with the test body,
    // which its scope ensures.
    ScopedSubscription s = Gestures::OnBack.SubscribeScoped([&] { ++backs; });
    Gestures::PressBack();
    EXPECT_EQ(backs, 1);
}

TEST_F(GesturesTest, TapSlopFollowsTheDpiScale) {
    Gestures::SetDpiScale(2);
    EXPECT_FLOAT_EQ(Gestures::tapSlop(), 2 * Gestures::kTapSlopPixels);
    Push(PointerPhase::Down, 0, 100, 100);
    // 15 px would be a drag at scale 1, where the table above has 12 px beyond the slop, but it
    // lies within the doubled limit.
    Push(PointerPhase::Move, 0, 115, 100);
    Push(PointerPhase::Up, 0, 115, 100);
    EXPECT_EQ(taps.size(), 1u);
}

}  // namespace
