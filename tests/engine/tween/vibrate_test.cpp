// Punch and shake: they vibrate within their amount, decay, and end exactly where they started.
#include "engine/tween/vibrate_tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/random.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/clocks.h"
#include "engine/time/game_time.h"
#include "engine/tween/tweens.h"
#include "support/frame_stepper.h"

using namespace engine;

namespace {

// Checks punch and shake motion, first as a plain function of progress and then as tweens on a
// transform. PlayOut runs frames until the tween's handle reads null and hands the time to a
// sampling function after each frame, where the tests gather extremes or the whole path. The
// bounds are checked with small tolerances, but the return to the start is compared exactly.
// KillAll before and after a test keeps leftover tweens out of the next one.
class VibrateTest : public ::testing::Test {
protected:
    void SetUp() override { Tweens::KillAll(); }
    void TearDown() override { Tweens::KillAll(); }

    // Runs until the tween ends, calling `sample` with the time after every frame.
    template <class F>
    void PlayOut(const Ref<Tween>& tween, F sample) {
        // The cap turns a tween that never ends into a failed assertion below instead of a hang.
        for (int frame = 1; frame <= 1000 && tween; ++frame) {
            Clocks::Advance(kFrame);
            Time::BeginFrame(kFrame);
            Runtime::Update();
            Tweens::Update();
            Runtime::EndFrame();
            // Also called after the frame in which the tween ended, so the last sample sees the
            // value put back at the start.
            sample(frame * kFrame);
        }
        ASSERT_FALSE(tween);
    }

    Transform& NewTransform() { return SceneManager::PersistentScene().CreateObject("Shaken").transform(); }

    static constexpr double kFrame = 1.0 / 60.0;
    testing_support::FrameStepper stepper;  // virtual clocks and a clean engine
};

TEST(VibrateOffsets, PunchPassesThroughShrinkingAlternateSwings) {
    const glm::vec3 punch(0, 2, 0);
    const int swings = 5;
    struct Case {
        double u;
        float elasticity;
        float y;
    };
    // Five swings peak at 0.2, 0.4 and so on, alternating in sign and losing a fifth of the punch
    // each time: 2, -1.6, 1.2, -0.8, 0. Elasticity scales just the backward swings, so 0.5 turns
    // -1.6 into -0.8, while the 1.2 at 0.6 stays even with elasticity 0.
    const Case cases[] = {
        {0.0, 1, 0},    {0.2, 1, 2},      {0.4, 1, -1.6f}, {0.6, 1, 1.2f},  {0.8, 1, -0.8f}, {1.0, 1, 0},
        {0.4, 0.5f, -0.8f}, {0.4, 0, 0},  {0.6, 0, 1.2f},  {0.1, 1, 1.0f},  // halfway up the first swing
    };
    for (const Case& c : cases) {
        const glm::vec3 offset = PunchOffset(punch, swings, c.elasticity, c.u);
        EXPECT_NEAR(offset.y, c.y, 1e-5f) << "u " << c.u << " elasticity " << c.elasticity;
        EXPECT_EQ(offset.x, 0.0f);
        EXPECT_EQ(offset.z, 0.0f);
    }
}

TEST_F(VibrateTest, PunchesReturnToTheStart) {
    Transform& t = NewTransform();
    t.setLocalPosition({1, 2, 3});
    t.setLocalScale({1, 1, 1});
    // Not the identity, so the punch must turn relative to the rotation it finds and come back to
    // it.
    const glm::quat startRotation = glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0));
    t.setLocalRotation(startRotation);

    struct Case {
        const char* name;
        float elasticity;
    };
    // Both cases use one transform; the second relies on the first having returned it to the
    // start.
    for (const Case& c : {Case{"elastic", 1.0f}, Case{"no swing back", 0.0f}}) {
        SCOPED_TRACE(c.name);
        float highest = -1e9f, lowest = 1e9f, widestTurn = 0;
        Ref<Tween> position = &Tweens::PunchPosition(t, {0, 2, 0}, 1.0f, 10, c.elasticity);
        Ref<Tween> scale = &Tweens::PunchScale(t, glm::vec3(0.5f), 1.0f, 10, c.elasticity);
        Ref<Tween> rotation = &Tweens::PunchRotation(t, {0, 30, 0}, 1.0f, 10, c.elasticity);
        // Only the position tween is waited for; the other two have the same duration and must be
        // over by then, as checked below.
        PlayOut(position, [&](double) {
            const glm::vec3 p = t.localPosition();
            EXPECT_EQ(p.x, 1.0f);
            EXPECT_EQ(p.z, 3.0f);
            highest = std::max(highest, p.y - 2);
            lowest = std::min(lowest, p.y - 2);
            const glm::vec3 s = t.localScale();
            EXPECT_LE(s.x, 1.5f + 1e-5f);
            EXPECT_EQ(s.x, s.z);
            // Undoing the start rotation leaves the turn made by the punch alone.
            widestTurn = std::max(widestTurn, glm::degrees(glm::angle(glm::inverse(startRotation) * t.localRotation())));
        });
        EXPECT_LE(highest, 2.0f + 1e-5f);
        EXPECT_GT(highest, 1.9f);  // the kick reaches the punch
        if (c.elasticity > 0) {
            EXPECT_LT(lowest, -1.0f);  // and swings back past the start
        } else {
            EXPECT_GE(lowest, -1e-5f);
        }
        EXPECT_LE(widestTurn, 30.0f + 1e-2f);
        // Frames sample the swing at intervals and may miss its exact peak, hence 25 and not 30.
        EXPECT_GT(widestTurn, 25.0f);
        EXPECT_FALSE(scale);
        EXPECT_FALSE(rotation);
        EXPECT_EQ(t.localPosition(), glm::vec3(1, 2, 3));
        EXPECT_EQ(t.localScale(), glm::vec3(1, 1, 1));
        EXPECT_EQ(t.localRotation(), startRotation);
    }
}

TEST_F(VibrateTest, ShakeStaysWithinItsStrengthAndDecaysToTheStart) {
    Transform& t = NewTransform();
    t.setLocalPosition({5, 5, 5});
    const glm::vec3 strength(2, 1, 0);
    const float vibrato = 20;  // 20 swings over the second
    float widest = 0, widestLate = 0;
    // Linear, because the bound below assumes a fade in step with time.
    Ref<Tween> shake = &Tweens::ShakePosition(t, 1.0f, strength, vibrato).SetEase(Ease::Linear);
    PlayOut(shake, [&](double time) {
        const glm::vec3 offset = t.localPosition() - glm::vec3(5, 5, 5);
        // Each swing is no larger than the fading bound at its start.
        const float bound = static_cast<float>(std::max(0.0, 1 - time + 1.0 / vibrato)) + 1e-4f;
        // At 0.5 s the bound is 1 - 0.5 + 1/20 = 0.55, so x may be off by 1.1 and y by 0.55.
        EXPECT_LE(std::abs(offset.x), strength.x * bound) << "at " << time;
        EXPECT_LE(std::abs(offset.y), strength.y * bound) << "at " << time;
        EXPECT_EQ(offset.z, 0.0f);  // no strength, no motion
        // z is left out: its strength is 0 and would be divided by.
        const float size = std::max(std::abs(offset.x) / strength.x, std::abs(offset.y) / strength.y);
        widest = std::max(widest, size);
        if (time > 0.8) widestLate = std::max(widestLate, size);
    });
    EXPECT_GT(widest, 0.5f);  // it does shake
    EXPECT_LT(widestLate, 0.3f);
    EXPECT_EQ(t.localPosition(), glm::vec3(5, 5, 5));
}

TEST_F(VibrateTest, ShakeWithoutFadeUsesItsFullStrengthAndEndsAtTheStart) {
    Transform& t = NewTransform();
    t.setLocalRotation(glm::quat(1, 0, 0, 0));
    float widest = 0;
    Ref<Tween> shake = &Tweens::ShakeRotation(t, 0.5f, glm::vec3(0, 0, 40), 20, false);
    PlayOut(shake, [&](double) {
        const float turn = glm::degrees(glm::angle(t.localRotation()));
        EXPECT_LE(turn, 40.0f + 1e-2f);
        widest = std::max(widest, turn);
    });
    EXPECT_GT(widest, 20.0f);
    // Without a fade the last swing can still be wide, so the end has to bring back the exact
    // start rotation.
    EXPECT_EQ(t.localRotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(VibrateTest, TheSameSeedShakesTheSameWay) {
    Transform& t = NewTransform();
    auto record = [&] {
        std::vector<glm::vec3> path;
        // Seeded before the tween is made, so that numbers drawn at creation or during play both
        // repeat.
        Random::Seed(1234);
        Ref<Tween> shake = &Tweens::ShakeScale(t, 0.5f, glm::vec3(0.3f));
        PlayOut(shake, [&](double) { path.push_back(t.localScale()); });
        return path;
    };
    const std::vector<glm::vec3> first = record();
    const std::vector<glm::vec3> second = record();
    EXPECT_EQ(first, second);
    Random::Seed(99);
    std::vector<glm::vec3> other;
    Ref<Tween> shake = &Tweens::ShakeScale(t, 0.5f, glm::vec3(0.3f));
    PlayOut(shake, [&](double) { other.push_back(t.localScale()); });
    // A path that ignored the random numbers would pass the check above; a new seed must change
    // it.
    EXPECT_NE(first, other);
}

}  // namespace
