// The reward labels' pool: the fourth of four quick rewards on three labels takes the first again, and
// the first reward's end does not hide the label the fourth now uses.
#include "game/ui/reward_effects.h"

#include <gtest/gtest.h>

#include "engine/scene/object.h"
#include "engine/ui/builder.h"
#include "engine/ui/label.h"
#include "game/progression/zeb_reward.h"
#include "support/frame_stepper.h"
#include "support/recording_services.h"

namespace game {
namespace {

TEST(RewardsTexts, TheFourthOfFourRewardsReusesTheFirstLabelAndKeepsItShown) {
    testing_support::FrameStepper stepper;
    testing_support::RecordingServices recorded;
    engine::ui::UIBuilder canvas = engine::ui::UIBuilder::NewCanvas("Effects", 0);
    RewardsTexts& texts = canvas.Add<RewardsTexts>();
    for (int i = 0; i < 3; ++i) {
        engine::ui::UIBuilder label = canvas.Child("Text").WithLabel("");
        texts.texts.push_back(&label.label());
        label.object().SetActive(false);
    }
    // Rewards that need no manager to be granted text only; what matters here is the pool.
    for (int i = 0; i < 3; ++i) {
        texts.ShowRewardText(ZebReward(RewardType::Money, 1), {100, 100});
        stepper.RunFor(0.2);
    }
    EXPECT_EQ(texts.currentText, 2);
    texts.ShowRewardText(ZebReward(RewardType::Money, 1), {100, 100});
    EXPECT_EQ(texts.currentText, 0);
    stepper.RunFor(0.45);  // the first reward's second is over; the fourth's is not
    EXPECT_TRUE(texts.texts[0]->object().activeSelf());
    stepper.RunFor(0.3);  // the second reward's second is over
    EXPECT_FALSE(texts.texts[1]->object().activeSelf());
    EXPECT_TRUE(texts.texts[0]->object().activeSelf());
    stepper.RunFor(0.4);  // and the fourth's
    EXPECT_FALSE(texts.texts[0]->object().activeSelf());
}

}  // namespace
}  // namespace game
