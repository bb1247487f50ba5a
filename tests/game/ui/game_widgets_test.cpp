// The small interface pieces: the fill bar's clamping and start-up colours, the attention wobble's
// pauses and blinks, the heartbeat, the sunburst, switching off after the first frame, and the shared
// sprites found in the icon sheet.
#include "game/ui/widgets.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/random.h"
#include "engine/render/icon_sheet.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/builder.h"
#include "engine/ui/image.h"
#include "game/ui/sprites.h"
#include "support/frame_stepper.h"

using namespace game;
using engine::ui::UIBuilder;

namespace {

// The canvas is built after the stepper and destroyed before it, since members go in reverse order
// of declaration. TearDown runs while both still exist, so tweens left running by a test, such as
// an endless wobble, are killed before the objects they move disappear.
class GameWidgetsTest : public ::testing::Test {
protected:
    testing_support::FrameStepper stepper;
    UIBuilder canvas = UIBuilder::NewCanvas("Widgets");
    void TearDown() override { engine::Tweens::KillAll(); }
};

TEST_F(GameWidgetsTest, ProgressBarClampsItsValueAndAppliesItsLookWhenItStarts) {
    UIBuilder back = canvas.Child("Bar").WithImage(engine::render::Color{});
    UIBuilder fill = back.Child("Fill").Stretch().WithImage(engine::render::Color{});
    fill.image().fillMethod = engine::ui::FillMethod::Radial360;  // a gauge: the bar keeps it
    ProgressBar& bar = back.Add<ProgressBar>();
    // The images and colours are wired before any frame runs, because the bar reads its colours
    // when it starts.
    bar.bar = &fill.image();
    bar.barBackground = &back.image();
    bar.BarColor = {1, 0, 0, 1};
    bar.BarBackGroundColor = {0, 0, 1, 1};

    struct Case {
        float in, out;
    };
    // These calls come before the bar's first frame, so setting a value must work on a bar that
    // hasn't started. NAN needs its own case: every ordered comparison with it is false, so a
    // plain clamp could let it through to the fill amount.
    for (const Case c : {Case{1.3f, 1}, {-0.2f, 0}, {0.25f, 0.25f}, {NAN, 0}}) {
        bar.SetBarValue(c.in);
        EXPECT_FLOAT_EQ(bar.BarValue(), c.out) << c.in;
        EXPECT_FLOAT_EQ(fill.image().fillAmount, c.out) << c.in;
    }
    stepper.Frame();  // starts
    EXPECT_EQ(fill.image().color, (engine::render::Color{1, 0, 0, 1}));
    EXPECT_EQ(back.image().color, (engine::render::Color{0, 0, 1, 1}));
    EXPECT_EQ(fill.image().fillMethod, engine::ui::FillMethod::Radial360);  // it was wiped left to right
    bar.BarColor = {0, 1, 0, 1};  // shows only when the bar starts again
    stepper.Frame();
    EXPECT_EQ(fill.image().color, (engine::render::Color{1, 0, 0, 1}));
}

TEST_F(GameWidgetsTest, ButtonAnimationWithUnsetWaitsRestsTwentyToThirtySecondsThenWobblesAndBlinks) {
    // The waits are random, so three seeds try different ones. Seeding before the button is built
    // makes a failure repeatable from the seed in its message.
    for (uint64_t seed : {1u, 2u, 3u}) {
        engine::Random::Seed(seed);
        UIBuilder button = canvas.Child("Button" + std::to_string(seed)).WithImage(engine::render::Color{});
        UIBuilder icon = button.Child("Icon").WithImage(engine::render::Color{});
        ButtonAnimation& wobble = button.Add<ButtonAnimation>();
        wobble._icon = &icon.image();
        // Stops just short of the shortest wait, 20 s. The 660 frames allowed next are 11 s at 60
        // frames a second, which reaches 30.9 s, just past the longest wait.
        stepper.RunFor(19.9);
        EXPECT_FALSE(engine::Tweens::IsTweening(button.object().transform())) << "seed " << seed;
        ASSERT_TRUE(stepper.RunUntil([&] { return engine::Tweens::IsTweening(button.object().transform()); }, 11 * 60))
            << "no wobble by 30 s, seed " << seed;
        // The test never set these two, so the component itself has replaced its unset waits with
        // the defaults by now.
        EXPECT_FLOAT_EQ(wobble._minWait, 20);
        EXPECT_FLOAT_EQ(wobble._maxWait, 30);
        // After the 2 s wobble and a 1–2 s pause, the icon fades out and back three times.
        float lowest = 1;
        int blinks = 0;
        bool down = false;
        // Five seconds hold the 2 s wobble and the longest pause of 2 s, leaving at least 1 s for
        // the blinks.
        for (int frame = 0; frame < 5 * 60; ++frame) {
            stepper.Frame();
            const float a = icon.image().color.a;
            lowest = std::min(lowest, a);
            // Two thresholds keep one blink from counting twice: after a dip below 0.05 the icon
            // must climb above 0.95 before another counts. Alphas of 0.04, 0.01, 0.5, 0.03 are one
            // blink.
            if (!down && a < 0.05f) {
                down = true;
                ++blinks;
            } else if (down && a > 0.95f) {
                down = false;
            }
        }
        EXPECT_LT(lowest, 0.05f);
        EXPECT_EQ(blinks, 3) << "seed " << seed;
        EXPECT_FLOAT_EQ(icon.image().color.a, 1.0f);
        EXPECT_NEAR(button.object().transform().localEulerAngles().z, 0, 1e-3);  // the punch swung back
        // Removed before the next seed is set, so that only one wobble runs at a time.
        engine::Destroy(button.object());
        stepper.Frame();
    }
}

TEST_F(GameWidgetsTest, HeartBeatPulsesWhileEnabledAndStopsWhenDisabled) {
    UIBuilder badge = canvas.Child("Badge").WithImage(engine::render::Color{});
    HeartBeatTweening& beat = badge.Add<HeartBeatTweening>();
    // One beat shrinks to 0.7 in 0.4 s and grows back in another 0.4 s.
    stepper.RunFor(0.4);
    EXPECT_NEAR(badge.object().transform().localScale().x, 0.7f, 0.02f);
    stepper.RunFor(0.4);
    EXPECT_NEAR(badge.object().transform().localScale().y, 1.0f, 0.02f);
    beat.setEnabled(false);
    const glm::vec3 held = badge.object().transform().localScale();
    // 0.3 s is not a whole 0.8 s beat, so a pulse still running would show a different scale.
    stepper.RunFor(0.3);
    EXPECT_EQ(badge.object().transform().localScale(), held);
}

TEST_F(GameWidgetsTest, SunburstTurnsClockwiseFortyFiveDegreesASecond) {
    UIBuilder burst = canvas.Child("Burst").WithImage(engine::render::Color{});
    burst.Add<SunburstAnimation>();
    stepper.Frames(60);
    float z = burst.object().transform().localEulerAngles().z;
    // The angle can be read as 315 for a turn of -45, so it is brought into the range around 0
    // first. The tolerance of 1 degree is a little more than one frame's turn of 0.75.
    if (z > 180) z -= 360;
    EXPECT_NEAR(z, -45, 1.0f);
}

TEST_F(GameWidgetsTest, DisableAfterStartSwitchesItsComponentOffAfterOneFrame) {
    UIBuilder panel = canvas.Child("Panel").WithImage(engine::render::Color{});
    DisableAfterStart& off = panel.Add<DisableAfterStart>();
    off.component = &panel.image();
    // The first frame starts the component and must leave the image on, so that it is enabled for
    // one frame; the second switches it off.
    stepper.Frame();
    EXPECT_TRUE(panel.image().enabled());
    stepper.Frame();
    EXPECT_FALSE(panel.image().enabled());
}

TEST(SharedSprites, EveryNameIsInTheIconSheet) {
    const engine::render::IconSheet* sheet = engine::render::IconSheet::Default();
    ASSERT_NE(sheet, nullptr);
    testing_support::FrameStepper stepper;
    Sprites& sprites = engine::CreateObject("Registries").AddComponent<Sprites>();
    EXPECT_EQ(Sprites::Instance, &sprites);
    // Fill returns the names it could not find, so comparing with an empty list prints the missing
    // ones on failure.
    EXPECT_EQ(sprites.Fill(*sheet), std::vector<std::string>{});
    EXPECT_NE(sprites.ButtonSmallYellosDisabled.texture, nullptr);
}

}  // namespace
