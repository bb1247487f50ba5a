// Daily rewards: one entry per 24 hours of the game clock with no catch-up and nothing after the
// last, the wall clock moving nothing, what each kind of entry hands over and tells, the HUD
// button's rule, the shipped calendar, and what survives a save.
#include "game/progression/daily_reward_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/content_error.h"
#include "engine/time/clocks.h"
#include "game/core/economy_world.h"
#include "game/progression/multipliers_manager.h"
#include "game/progression/zeb_reward.h"

namespace economy_test {
namespace {

using engine::TimeSpan;

// Tests swap the process-wide calendar table and collect from it in a live world; the fixture
// records what the player is told and puts the shipped table back afterwards.
class DailyRewardsTest : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        // A function-local static is initialised once, by the first SetUp, before a test of this
        // fixture has replaced the table. Later SetUps reuse that copy, so it stays the shipped
        // calendar.
        static const DailyRewardsData shipped = GetDailyRewardsData();
        shipped_ = &shipped;
        ZebReward::ShowMessage = [this](const RewardMessage& m) { messages.push_back(m); };
    }
    void TearDown() override {
        // The handler captures this fixture, so it must be gone before the fixture is destroyed.
        ZebReward::ShowMessage = nullptr;
        EconomyWorld::TearDown();
        // Tests outside this fixture, such as the one on the shipped calendar below, read the same
        // table and depend on this restore.
        ReplaceDailyRewardsData(*shipped_);
    }
    // `days` entries of 5 gold each.
    static void GoldCalendar(int days) {
        DailyRewardsData data;
        for (int i = 0; i < days; ++i) data.DailyRewards.push_back({GiftType::Gold, false, 5, 0});
        ReplaceDailyRewardsData(data);
    }
    // Goes to the background, moves the clocks, and comes back (the game clock re-synchronises).
    static void Away(TimeSpan monotonic, TimeSpan wallJump = TimeSpan::Zero()) {
        engine::Runtime::ApplicationPause(true);
        engine::Clocks::Advance(monotonic.TotalSeconds());
        // A zero jump leaves the wall clock to move with the monotonic one alone; a negative jump
        // sets it back.
        if (wallJump != TimeSpan::Zero()) engine::Clocks::JumpWallClock(wallJump);
        engine::Runtime::ApplicationPause(false);
    }

    // Looked up at each call, since OpenCity can replace the world in the middle of a test.
    static DailyRewardManager& daily() { return *DailyRewardManager::Instance; }
    std::vector<RewardMessage> messages;

private:
    const DailyRewardsData* shipped_ = nullptr;
};

TEST_F(DailyRewardsTest, OneEntryPerDayOfGameClockWithNoCatchUpAndNoWallClockEffect) {
    // The table goes in before the city opens, so the world starts with this calendar.
    GoldCalendar(5);
    OpenCity();
    ASSERT_EQ(daily().StatusByDay(0), RewardStatus::Available);  // the first day is ready at once
    ASSERT_TRUE(daily().GiveReward());
    // Exact equality holds because game time moves here only through Away.
    EXPECT_EQ(daily().TimeToNextReward(), TimeSpan::FromHours(24));

    struct Step {
        const char* what;
        TimeSpan away;      // game time passing (the device's uptime and wall clock with it)
        TimeSpan wallJump;  // the device clock set forward or back on top
        bool ready;
        int collectedAfterTrying;  // collect once, then once more
    };
    // The steps build on each other: each starts from the clocks and the count the previous one
    // left, beginning with the one entry collected above. The first two add up to exactly 24 h,
    // which pins the boundary to the minute.
    const Step steps[] = {
        {"23 h 59 m later: nothing", TimeSpan(0, 23, 59, 0), {}, false, 1},
        {"one more minute, 24 h: one entry", TimeSpan::FromMinutes(1), {}, true, 2},
        {"the device clock three days ahead: nothing", {}, TimeSpan::FromDays(3), false, 2},
        {"72 h later: one entry, never three", TimeSpan::FromHours(72), {}, true, 3},
        {"the device clock set back two days: the day does not open again", {}, TimeSpan::FromDays(-2), false, 3},
        {"24 h later: one", TimeSpan::FromHours(24), {}, true, 4},
        {"24 h later: the last one", TimeSpan::FromHours(24), {}, true, 5},
        {"ten days later: nothing after the last", TimeSpan::FromDays(10), {}, false, 5},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Away(s.away, s.wallJump);
        EXPECT_EQ(daily().IsRewardReady(), s.ready);
        // Readiness is read before this call because a successful collection changes it.
        EXPECT_EQ(daily().GiveReward(), s.ready);
        // After the 72 h step this also proves there is no catch-up: if the next due time were
        // counted from the previous due time instead of the collection, a second entry would be
        // open here.
        EXPECT_FALSE(daily().GiveReward()) << "a second collection on the same day";
        EXPECT_EQ(daily().RewardsCollected, s.collectedAfterTrying);
    }
    EXPECT_EQ(gold().Gold, 5 * 5);
    for (int day = 0; day < 5; ++day) EXPECT_EQ(daily().StatusByDay(day), RewardStatus::Collected);
    EXPECT_FALSE(daily().ButtonVisible());
}

TEST_F(DailyRewardsTest, StatusesAndTheButtonFollowTheCollections) {
    GoldCalendar(3);
    OpenCity();
    // Guards the next check: with a higher income the button could show before the first
    // collection.
    ASSERT_LE(game().MoneyPerSec(), DailyRewardManager::kButtonMinMoneyPerSec);
    EXPECT_FALSE(daily().ButtonVisible()) << "before the first collection it waits for the income";
    daily().GiveReward();
    // Kept as a reference on purpose: entries are recognised by identity, so a copied vector would
    // hold only strangers.
    const std::vector<DailyReward>& days = daily().DailyRewards();
    EXPECT_EQ(daily().StatusByReward(days[0]), RewardStatus::Collected);
    EXPECT_EQ(daily().StatusByReward(days[1]), RewardStatus::Afterward);
    EXPECT_FALSE(daily().ButtonVisible());
    Away(TimeSpan::FromHours(24));
    EXPECT_EQ(daily().StatusByReward(days[1]), RewardStatus::Available);
    EXPECT_EQ(daily().StatusByReward(days[2]), RewardStatus::Afterward);
    // Nothing here has raised the income, so once the first entry is collected a ready reward is
    // enough to show the button.
    EXPECT_TRUE(daily().ButtonVisible());
    // The copy has the same fields as days[1], which is Available at this moment, yet it gets the
    // fallback status. Field values could not tell entries apart anyway, as all three in this
    // calendar are equal.
    const DailyReward stranger = days[1];  // not an entry of the calendar
    EXPECT_EQ(daily().StatusByReward(stranger), RewardStatus::Afterward);
}

TEST_F(DailyRewardsTest, EachKindHandsOverAndTellsAndAKeyNamingNothingIsSkipped) {
    DailyRewardsData data;
    // Fields are type, special flag, amount and key. Key 0 is the boost watched below, 101 an epic
    // research, and 999 matches no boost.
    data.DailyRewards = {{GiftType::Gold, false, 12, 0},
                         {GiftType::Boost, false, 3, 0},
                         {GiftType::Boost, false, 1, 0},
                         {GiftType::CustomEpic, true, 2, 101},
                         {GiftType::Boost, false, 1, 999},
                         {GiftType::RandomEpic, false, 1, 0}};
    ReplaceDailyRewardsData(data);
    OpenCity();
    // A reference to the live boost, so later reads see the new stock, while owned and epicLevel
    // are copies that serve as baselines.
    const MultiplierBoost& x2 = *MultipliersManager::Instance->BoostById(0);
    const int owned = x2.AmountOwned;
    const int epicLevel = research().FindEpic(101)->Level;
    std::vector<double> goldEvents;
    // Declared after goldEvents, so the subscription ends before the vector it writes to is
    // destroyed.
    auto sub = ZebReward::OnGiveGoldReward.SubscribeScoped([&](double g) { goldEvents.push_back(g); });

    // Clearing first makes each message count cover one collection; the 24 h afterwards leave the
    // next entry ready.
    auto collectNext = [&] {
        messages.clear();
        ASSERT_TRUE(daily().GiveReward());
        Away(TimeSpan::FromHours(24));
    };
    const std::vector<DailyReward>& days = daily().DailyRewards();
    EXPECT_EQ(days[0].ShortString(), "<sprite=13>12");
    // rfind with position 0 tests for a prefix, leaving the boost's name after it open.
    EXPECT_EQ(days[1].ShortString().rfind("3 <sprite=14> ", 0), 0u) << days[1].ShortString();
    EXPECT_EQ(days[2].ShortString().find("<sprite=14>"), std::string::npos) << "no count prefix for one";
    EXPECT_EQ(days[4].ShortString(), "Not available");

    collectNext();
    EXPECT_EQ(gold().Gold, 12);
    EXPECT_EQ(goldEvents, std::vector<double>{12});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "<sprite=13>12");
    EXPECT_EQ(messages[0].Picture, "Gold");

    collectNext();
    EXPECT_EQ(x2.AmountOwned, owned + 3);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text.rfind("3<sprite=11>\n\n", 0), 0u) << messages[0].Text;
    EXPECT_EQ(messages[0].Picture, x2.MultiplierSprite());

    collectNext();
    // The two boost entries add up: 3 from the second day and 1 from the third.
    EXPECT_EQ(x2.AmountOwned, owned + 4);

    collectNext();
    EXPECT_EQ(research().FindEpic(101)->Level, epicLevel + 2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text.rfind("+2 ", 0), 0u) << messages[0].Text;

    collectNext();  // no multiplier 999: told, logged, and the calendar moves on
    // GiveReward returned true inside collectNext although nothing was granted, so a bad key uses
    // up its day instead of blocking the calendar.
    EXPECT_EQ(daily().RewardsCollected, 5);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "This reward could not be given.");
    EXPECT_TRUE(log.contains("no multiplier with ID 999"));

    // Raises each epic research until UpgradeEpic refuses, leaving the random epic entry nothing
    // to pick.
    for (Upgrade& u : research().EpicUpgrades)
        while (research().UpgradeEpic(u)) {
        }
    collectNext();  // every epic research at its maximum
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "Every epic research is complete!");
    EXPECT_TRUE(log.contains("On Reward Collected Fire"));
}

TEST_F(DailyRewardsTest, ProgressSurvivesASaveAndAnotherWorld) {
    GoldCalendar(4);
    OpenCity();
    daily().GiveReward();
    // Six hours more than needed, so the second collection falls at 30 h and not on the 24 h mark.
    Away(TimeSpan::FromHours(30));
    daily().GiveReward();
    const engine::DateTime last = daily().LastRewardCollectedTime;
    SaveManager::Instance->Save();
    for (const auto& record : SaveManager::Instance->LoadSaveObjects())
        if (record.Name == "RewardsCollected" || record.Name == "LastRewardCollectedTime") EXPECT_EQ(record.Tag, SAVE_PERMANENT);

    OpenCity();  // the world loaded anew from the save
    EXPECT_EQ(daily().RewardsCollected, 2);
    EXPECT_EQ(daily().LastRewardCollectedTime, last);
    EXPECT_FALSE(daily().IsRewardReady());
    nlohmann::json dump;
    daily().DumpState(dump);
    EXPECT_EQ(dump["DailyRewardManager"]["Collected"], 2);
    // Days count from 0: with entries 0 and 1 collected, the next is index 2.
    EXPECT_EQ(dump["DailyRewardManager"]["NextDay"], 2);
    // The due time runs from the actual collection: 30 + 24 = 54 h after the first one, not 48.
    EXPECT_EQ(dump["DailyRewardManager"]["NextDueTime"], (last + TimeSpan::FromHours(24)).ToIsoString());
}

TEST(DailyRewardsData, TheShippedCalendarHasAWeekWithSpecialDaysAndKeysThatResolve) {
    const DailyRewardsData& data = GetDailyRewardsData();
    ASSERT_GE(data.DailyRewards.size(), 7u);
    bool special = false;
    for (const DailyReward& d : data.DailyRewards) {
        special = special || d.Special;
        EXPECT_TRUE(d.KeyResolves()) << "key " << d.Key;
    }
    EXPECT_TRUE(special);
    // The other fields are well formed, so the unknown type alone causes the refusal.
    EXPECT_THROW(ParseDailyRewardsData(nlohmann::json::parse(R"({"DailyRewards": [{"Type": 7, "Special": false, "Amount": 1, "Key": 0}]})"), "t"),
                 engine::ContentError);
    EXPECT_THROW(ParseDailyRewardsData(nlohmann::json::parse(R"({"DailyRewards": []})"), "t"), engine::ContentError);
}

}  // namespace
}  // namespace economy_test
