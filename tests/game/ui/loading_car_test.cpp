// The start-up screen's car and spinner: the laugh and hop on the second frame, the horn only while
// sound effects are on, the consent recorded, and the spinner turning at its pace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/l10n/localization.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "game/platform/gdpr.h"
#include "game/ui/loading_screens.h"
#include "support/frame_stepper.h"
#include "support/recording_services.h"

namespace {

using namespace game;

// The tests create the start-up car with no parent, advance it by frames of 0.05 s and read its
// state and the recorded sounds. One runs the greeting under three sound settings, the other
// measures how far the spinner turns. Stored preferences outlive a single car, so both ends of a
// test switch to the in-memory store.
struct LoadingCarTest : testing::Test {
    testing_support::FrameStepper stepper{0.05};
    testing_support::RecordingServices recorded;
    void SetUp() override {
        engine::Prefs::UseMemory();
        engine::Localization::Load();
    }
    void TearDown() override {
        engine::Tweens::KillAll();
        engine::Prefs::UseMemory();
    }
    int Horns() const {
        const auto names = recorded.sound.Names();
        return static_cast<int>(std::count(names.begin(), names.end(), LoadingCar::kHappyHorn));
    }
};

TEST_F(LoadingCarTest, TheCarLaughsAndHopsOnTheSecondFrameAndHonksOnlyWithSoundEffectsOn) {
    struct Case {
        const char* what;
        int sfx;  // -1: never stored (the first launch, on by default)
        int horns;
    };
    for (const Case& c : {Case{"first launch", -1, 1}, Case{"effects on", 1, 1}, Case{"effects off", 0, 0}}) {
        SCOPED_TRACE(c.what);
        // A fresh store for each case, so the SFX value written by one cannot reach the next; -1
        // writes nothing and tests the default.
        engine::Prefs::UseMemory();
        if (c.sfx >= 0) engine::Prefs::Current().SetInt("SFX", c.sfx);
        // The recorder is shared by the cases: uncleared, the second would count 2 horns instead
        // of 1.
        recorded.sound.Clear();
        LoadingCar& car = LoadingCar::Create(nullptr);
        // Read before the first frame, while the hop cannot have moved the car yet.
        const float restingY = car._vehicleRenderer->transform().localPosition().y;
        stepper.Frame();  // starts: the loads begin
        EXPECT_FALSE(car._quote->activeSelf());
        EXPECT_EQ(Horns(), 0);
        stepper.Frames(2);
        EXPECT_TRUE(car._quote->activeSelf());
        EXPECT_TRUE(car.Greeting());
        EXPECT_EQ(Horns(), c.horns);
        EXPECT_EQ(engine::Prefs::Current().GetInt(GDPR::kKey, 0), 1);
        // The hop ends where it began.
        stepper.RunFor(LoadingCar::kHopSeconds + 0.1);
        EXPECT_FALSE(car.Greeting());
        EXPECT_NEAR(car._vehicleRenderer->transform().localPosition().y, restingY, 0.01f);
        EXPECT_EQ(Horns(), c.horns);
        engine::Destroy(car.object());
        stepper.Frame();
    }
}

TEST_F(LoadingCarTest, TheSpinnerTurnsATenthOfItsStepEverySecondAndAStepAtOnceWhenAsked) {
    LoadingCar& car = LoadingCar::Create(nullptr);
    LoadingImage& spinner = *car._spinner;
    auto angle = [&] { return spinner.SpinnerImage->transform().localEulerAngles().z; };
    const float before = angle();
    stepper.Frames(50);  // 2.5 s
    // Angles may wrap, so the difference is reduced to the range -180 to 180: a turn from 0 to 270
    // reads as -90, which is -36 × 2.5.
    EXPECT_NEAR(std::remainder(angle() - before, 360.0f), -36.0f * 2.5f, 0.5f);
    spinner.stepInterval = 0;
    const float held = angle();
    stepper.Frames(5);
    EXPECT_FLOAT_EQ(angle(), held);
    spinner.AddRotation = {0, 0, -90};
    // No frame runs between this call and the check, so the whole -90 must be applied by the call
    // itself.
    spinner.Animate();
    EXPECT_NEAR(std::remainder(angle() - held, 360.0f), -90.0f, 1e-3f);
}

}  // namespace
