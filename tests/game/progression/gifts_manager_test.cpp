// Rewards and gifts: the rewards' texts and hand-over (an id naming nothing grants nothing and says
// so), the advert gift's answer, and the gift timings over an hour of play in the first and second city.
#include "game/progression/gifts_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../core/economy_world.h"
#include "engine/scene/find.h"
#include "game/core/numbers_tools.h"
#include "game/progression/multipliers_manager.h"
#include "game/progression/upgrades_manager.h"

using namespace game;

namespace {

class RewardsTest : public economy_test::EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        OpenCity();
        Build(1, 1, 1);
        ZebReward::ShowMessage = [this](const RewardMessage& m) { messages.push_back(m); };
    }
    void TearDown() override {
        ZebReward::ShowMessage = nullptr;
        EconomyWorld::TearDown();
    }
    std::vector<RewardMessage> messages;
};

}  // namespace

TEST_F(RewardsTest, EachKindReadsAsItsShortText) {
    ZebReward small(RewardType::Money, 0.4);
    EXPECT_EQ(small.ToString(), NumbersTools::MoneyShort(1));
    EXPECT_EQ(small.Value, 1) << "the amount shown is the amount given";
    struct Case {
        ZebReward reward;
        std::string text;
    };
    const Case cases[] = {
        {{RewardType::Gold, 12}, "<sprite=13>12"},
        {{RewardType::People, 1500}, NumbersTools::PeopleShort(1500)},
        {{RewardType::PrestigePoints, 3}, "<sprite=21>3"},
        {{RewardType::Boost, 9999}, engine::Term("Rewards_Unknown")},
        {{RewardType::EpicResearch, 9999}, engine::Term("Rewards_Unknown")},
    };
    for (Case c : cases) EXPECT_EQ(c.reward.ToString(), c.text) << RewardTypeName(c.reward.rewardType);
    Upgrade& epic = research().EpicUpgrades.front();
    EXPECT_EQ(ZebReward(RewardType::EpicResearch, epic.ID).ToString(), "1 <sprite=25> (" + epic.Name() + ")");
}

TEST_F(RewardsTest, AmountsAreHandedToTheirManagers) {
    std::vector<double> goldRewards;
    const auto listening = ZebReward::OnGiveGoldReward.SubscribeScoped([&](double amount) { goldRewards.push_back(amount); });
    const double money = game().Money, peopleBefore = people().People();
    const int32_t goldBefore = gold().Gold;
    EXPECT_TRUE(ZebReward(RewardType::Gold, 12).GiveReward(true, false));
    EXPECT_TRUE(ZebReward(RewardType::Money, 500).GiveReward(false, true));
    EXPECT_TRUE(ZebReward(RewardType::PrestigePoints, 4).GiveReward(true, false));
    EXPECT_TRUE(ZebReward(RewardType::People, 3).GiveReward(true, true));
    EXPECT_EQ(gold().Gold, goldBefore + 12);
    EXPECT_EQ(goldRewards, std::vector<double>{12});
    EXPECT_DOUBLE_EQ(game().Money, money + 500);
    EXPECT_EQ(prestige().PrestigePoints, 4);
    EXPECT_EQ(people().People(), peopleBefore + 3);
    ASSERT_EQ(messages.size(), 2u);  // the money and the people, asked for a message
    EXPECT_EQ(messages[0].Text, NumbersTools::MoneyShort(500));
    EXPECT_EQ(messages[0].Sound, "UICashReward");
}

// Amounts from a content table or a script past the range of what they feed saturate there: gold at
// its largest count instead of wrapping to a debt, money at the largest finite amount, and a value
// that is no number at all grants nothing.
TEST_F(RewardsTest, HugeAndNonFiniteAmountsSaturateOrAreRefused) {
    gold().Gold = 25;
    EXPECT_TRUE(ZebReward(RewardType::Gold, 1e308).GiveReward(false, false));
    EXPECT_EQ(gold().Gold, std::numeric_limits<int32_t>::max());
    EXPECT_TRUE(ZebReward(RewardType::Money, 1e308).GiveReward(false, false));
    EXPECT_TRUE(ZebReward(RewardType::Money, 1e308).GiveReward(false, false));
    EXPECT_EQ(game().Money, std::numeric_limits<double>::max());
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        for (RewardType type : {RewardType::Money, RewardType::Gold, RewardType::PrestigePoints, RewardType::People})
            EXPECT_FALSE(ZebReward(type, bad).GiveReward(false, false)) << RewardTypeName(type) << " " << bad;
    EXPECT_EQ(game().Money, std::numeric_limits<double>::max());
    EXPECT_EQ(gold().Gold, std::numeric_limits<int32_t>::max());
    EXPECT_TRUE(std::isfinite(prestige().PrestigePoints));
}

// A boost or epic upgrade id that names nothing grants nothing, is logged and says so; known ids
// grant one (an epic level needs no gold).
TEST_F(RewardsTest, AnIdNamingNothingGrantsNothingAndSaysSo) {
    for (RewardType type : {RewardType::Boost, RewardType::EpicResearch}) {
        messages.clear();
        EXPECT_FALSE(ZebReward(type, 9999).GiveReward(true, true)) << RewardTypeName(type);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].Text, engine::Term("Rewards_NotGranted"));
    }
    EXPECT_TRUE(log.contains("Reward not granted: no boost with id 9999"));
    EXPECT_TRUE(log.contains("Reward not granted: no epic upgrade with id 9999"));

    MultipliersManager& multipliers = *MultipliersManager::Instance;
    ASSERT_FALSE(multipliers.MultiplierBoosts.empty());
    MultiplierBoost& boost = multipliers.MultiplierBoosts.front();
    const int32_t owned = boost.AmountOwned;
    messages.clear();
    EXPECT_TRUE(ZebReward(RewardType::Boost, boost.ID).GiveReward(false, false));
    EXPECT_EQ(multipliers.BoostById(boost.ID)->AmountOwned, owned + 1);
    ASSERT_EQ(messages.size(), 1u) << "a boost always tells";

    gold().Gold = 0;
    Upgrade& epic = research().EpicUpgrades.front();
    const int32_t level = epic.Level;
    EXPECT_TRUE(ZebReward(RewardType::EpicResearch, epic.ID).GiveReward(false, false));
    EXPECT_EQ(research().FindEpic(epic.ID)->Level, level + 1);
}

// A failed advert leaves the gift remembered and the player reads the error; the next watched one pays it.
TEST_F(RewardsTest, AFailedAdvertKeepsTheGiftForTheNextSuccess) {
    GiftsManager& gifts = *GiftsManager::instance;
    const int32_t goldBefore = gold().Gold;
    recorded.adverts.mediation.NextOutcome = services::AdvertNetwork::Outcome::Closed;  // closed before its end
    gifts.ShowRewardedAd(ZebReward(RewardType::Gold, 16));
    ASSERT_TRUE(gifts.currentReward().has_value());
    EXPECT_EQ(gold().Gold, goldBefore);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().Text, engine::Term("General_Error"));
    recorded.adverts.mediation.NextOutcome = services::AdvertNetwork::Outcome::Watched;
    gifts.ShowRewardedAd(*gifts.currentReward());
    EXPECT_EQ(gold().Gold, goldBefore + 16);
    EXPECT_FALSE(gifts.currentReward().has_value());
}

// An hour of play: a random gift every 140 s (25 in the hour) in both cities; advert gifts never in
// the first city, in the second one every 2 to 3 minutes after a first one within a minute.
TEST_F(RewardsTest, GiftTimingsOverAnHourInTheFirstAndSecondCity) {
    auto hour = [this](int city) {
        if (city != 0) {
            cities().LoadNextCityHack();
            ASSERT_TRUE(RunUntilCity(city));
            Build(1, 1, 1);
        }
        houses().Houses[0].SetPeople(houses().Houses[0].Capacity());
        recorded.notices.Clear();
        stepper.setFrameSeconds(0.25);
        stepper.RunFor(3600);
    };
    auto count = [this](NotificationType type) { return recorded.notices.Shown(type).size(); };
    hour(0);
    ASSERT_GT(game().MoneyPerSec(), 0);
    EXPECT_EQ(count(NotificationType::RandomGift), 25u);
    EXPECT_EQ(count(NotificationType::RewardedAd), 0u);
    hour(1);
    ASSERT_GE(game().MoneyPerSec(), 1);
    EXPECT_EQ(count(NotificationType::RandomGift), 25u);
    EXPECT_GE(count(NotificationType::RewardedAd), 20u);  // 45–60 s, then 120–180 s apart
    EXPECT_LE(count(NotificationType::RewardedAd), 30u);
    for (const auto& post : recorded.notices.Shown(NotificationType::RewardedAd)) {
        EXPECT_TRUE(post.Reward);
        EXPECT_TRUE(post.Postponeable);
    }
}
