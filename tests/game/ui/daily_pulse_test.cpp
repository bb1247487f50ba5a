// The daily calendar's available cell pulses with the shared wobble, which draws its waits from a
// source of its own: opening the calendar never moves the game's random sequence (and so the seeded
// traffic, gifts and planes).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/random.h"
#include "engine/scene/object.h"
#include "engine/tween/tweens.h"
#include "game/progression/daily_reward_manager.h"
#include "game/ui/daily_reward_panel.h"
#include "game/ui/widgets.h"
#include "hud_world.h"
#include "support/frame_stepper.h"

namespace {

using namespace game;

// The largest turn of `object` about the view axis over `seconds`, in degrees.
float LargestTurn(testing_support::FrameStepper& stepper, engine::SceneObject& object, double seconds) {
    float largest = 0;
    for (double t = 0; t < seconds; t += stepper.frameSeconds()) {
        stepper.Frame();
        float z = std::fmod(object.transform().localEulerAngles().z + 540.0f, 360.0f) - 180.0f;
        largest = std::max(largest, std::abs(z));
    }
    return largest;
}

// The game's next draw after 65 s of frames with a wobbling object; `own` null: the wobble uses the
// game's source, as it did before the calendar gave its cells their own.
uint64_t NextGameDrawAfterWobbling(engine::RandomSource* own, bool wobble, float* largestTurn) {
    testing_support::FrameStepper stepper(0.05);
    engine::Random::Seed(99);
    engine::SceneObject& cell = engine::CreateObject("Cell");
    cell.SetActive(false);  // wired before it starts, as the calendar wires its cells
    if (wobble) cell.AddComponent<ButtonAnimation>()._random = own;
    cell.SetActive(true);
    // Two wobbles at least (the first after 20–30 s, then every 20–30 s plus the wobble's own 3–4 s).
    *largestTurn = LargestTurn(stepper, cell, 65);
    engine::Tweens::KillAll();
    return engine::Random::Global().Next();
}

TEST(DailyPulse, AWobbleWithItsOwnSourceLeavesTheGameSequenceWhereItWas) {
    float still = 0, ownTurn = 0, sharedTurn = 0;
    const uint64_t untouched = NextGameDrawAfterWobbling(nullptr, false, &still);
    engine::RandomSource own(7);
    EXPECT_EQ(NextGameDrawAfterWobbling(&own, true, &ownTurn), untouched);
    EXPECT_GT(ownTurn, 5.0f) << "it never wobbled";
    // The check can fail: the shared source's wobble moves the sequence.
    EXPECT_NE(NextGameDrawAfterWobbling(nullptr, true, &sharedTurn), untouched);
    EXPECT_EQ(still, 0.0f);
}

class DailyPulseTest : public economy_test::HudWorld {};

TEST_F(DailyPulseTest, OnlyTheAvailableCellPulsesAndItDrawsFromItsOwnSource) {
    DailyRewardPanel& panel = *DailyRewardPanel::Instance;
    panel.Show();
    stepper.RunFor(1);
    ASSERT_GE(panel._cells.size(), 2u);
    DailyRewardElement& first = *panel._cells[0];
    DailyRewardElement& second = *panel._cells[1];
    ASSERT_NE(first._pulse, nullptr);
    EXPECT_TRUE(first._pulse->enabled());
    EXPECT_FALSE(second._pulse->enabled());
    EXPECT_NE(first._pulse->_random, nullptr) << "the pulse draws from the game's source";
    EXPECT_GT(LargestTurn(stepper, first.object(), 35), 5.0f) << "the available cell never pulsed";
    // Collected: nothing is available for a day, nothing pulses, and the cell rests upright.
    first.Tap();
    stepper.RunFor(2.5);  // a wobble under way ends where it began
    EXPECT_FALSE(first._pulse->enabled());
    EXPECT_FALSE(second._pulse->enabled());
    EXPECT_FLOAT_EQ(first.object().transform().localEulerAngles().z, 0.0f);
}

}  // namespace
