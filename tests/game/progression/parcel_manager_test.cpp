// Parcels: unlock times and gold prices as one table, one unlock at a time, buying open, what an
// opened parcel hands over and tells, the draw frequencies, the advert shortening, special
// deliveries, and the slots across a save (padding, damaged records, the game clock).
#include "game/progression/parcel_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "../core/economy_world.h"
#include "engine/core/random.h"
#include "engine/time/clocks.h"
#include "game/platform/ads_manager.h"
#include "game/progression/multipliers_manager.h"
#include "game/progression/upgrades_manager.h"
#include "game/progression/zeb_reward.h"

namespace economy_test {
namespace {

using engine::TimeSpan;

// Runs the parcel manager in a loaded city. The two message hooks of ZebReward are replaced with
// recorders, so a test can read what a reward told the player. The helpers reach the manager
// through its Instance at each call, so they still hold after Reload has opened the city again.
class ParcelsTest : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        // The hooks capture this fixture and write into its members, so they may not outlive the
        // test. They are set before the city opens, which means messages sent while it loads are
        // recorded too.
        ZebReward::ShowMessage = [this](const RewardMessage& m) { messages.push_back(m); };
        ZebReward::ShowMessages = [this](const std::vector<RewardMessage>& list) {
            // Counted apart from the messages, since the flat vector alone can't tell one list of
            // seven from seven messages shown singly.
            ++messageLists;
            messages.insert(messages.end(), list.begin(), list.end());
        };
        OpenCity();
    }
    void TearDown() override {
        // Cleared because the lambdas point at a fixture that is about to be destroyed. A later
        // test that gives a reward would otherwise call into a dead object.
        ZebReward::ShowMessage = nullptr;
        ZebReward::ShowMessages = nullptr;
        EconomyWorld::TearDown();
    }
    // Goes to the background, lets game time pass (and the device clock jump), and comes back.
    static void Away(TimeSpan monotonic, TimeSpan wallJump = TimeSpan::Zero()) {
        // The time passes between the pause and the return, as it does on a device. No frames are
        // run afterwards, so a test sees the slots as the clock alone leaves them, with no income
        // or births mixed in.
        engine::Runtime::ApplicationPause(true);
        engine::Clocks::Advance(monotonic.TotalSeconds());
        if (wallJump != TimeSpan::Zero()) engine::Clocks::JumpWallClock(wallJump);
        engine::Runtime::ApplicationPause(false);
    }
    // Saves and loads the world anew from the save.
    void Reload() {
        // Save has to come first: the city is opened from the stored state, and whatever was
        // changed since the last save would be lost. References to a Parcel taken before this call
        // should not be used after it.
        SaveManager::Instance->Save();
        OpenCity();
    }
    static ParcelManager& parcels() { return *ParcelManager::Instance; }
    // Dereferences what Slot returns without checking it, so the index must be that of an existing
    // slot.
    static Parcel& slot(int i) { return *parcels().Slot(i); }
    // The factor multiplies the unlock time: 1 leaves it alone, and 0.9 turns the four hours of a
    // rare parcel into 3 h 36 m.
    static void SetParcelResearch(double factor) { research().E_ParcelsUnlockTimeDecreased->Value = factor; }

    std::vector<RewardMessage> messages;
    int messageLists = 0;  // calls of ShowMessages
};

TEST_F(ParcelsTest, AFreshGameHasFourEmptyLockedSlots) {
    ASSERT_EQ(parcels().Parcels.size(), 4u);
    for (const Parcel& p : parcels().Parcels) {
        // An empty slot has no status of its own. It reads as Locked, so the type has to be
        // checked as well to tell it from a parcel that waits to be started.
        EXPECT_EQ(p.ParcelType, ParcelType::Empty);
        EXPECT_EQ(p.ParcelStatus(), ParcelStatus::Locked);
        EXPECT_EQ(ParcelManager::ImageByParcel(p), "Clock");
    }
    EXPECT_TRUE(parcels().CanStartUnlocking());
    nlohmann::json dump;
    parcels().DumpState(dump);
    ASSERT_EQ(dump["ParcelManager"]["Slots"].size(), 4u);
    EXPECT_EQ(dump["ParcelManager"]["Slots"][3]["Type"], "Empty");
    EXPECT_EQ(dump["ParcelManager"]["OpenedParcels"], 0);
}

// Unlock time, shortening and the gold price to open at once, by type, research and time passed.
TEST_F(ParcelsTest, UnlockTimesShorteningsAndPricesFollowTheRules) {
    // The fields up to reduces set the slot up, and those from unlock on are what it must then
    // report.
    struct Row {
        const char* what;
        ParcelType type;
        double research;   // the unlock-time factor of the research
        bool start;        // started unlocking
        TimeSpan elapsed;  // game time since the start
        int reduces;       // advert shortenings
        // The full unlock time after research, and the time one advert takes off. Neither changes
        // as the unlock runs.
        TimeSpan unlock, reduce;
        ParcelStatus status;
        int price;
    };
    const TimeSpan h = TimeSpan::FromHours(1), m = TimeSpan::FromMinutes(1);
    // The price is 30 gold for each hour left, rounded up. With 1 h 30 m left that is 45. One
    // advert leaves 45 minutes, which is 22.5 and so 23, and a single second still costs 1.
    // Research lowers the price through the time: 3.6 h × 30 = 108. A parcel that has reached its
    // end reads the full price again, though it can no longer be bought.
    const Row rows[] = {
        {"locked common", ParcelType::Common, 1, false, {}, 0, h * 2, m * 30, ParcelStatus::Locked, 60},
        {"locked rare", ParcelType::Rare, 1, false, {}, 0, h * 4, m * 45, ParcelStatus::Locked, 120},
        {"locked epic, no research: 8 h × 30", ParcelType::Epic, 1, false, {}, 0, h * 8, m * 60, ParcelStatus::Locked, 240},
        {"rare with 1 h 30 m left", ParcelType::Rare, 1, true, h * 2 + m * 30, 0, h * 4, m * 45, ParcelStatus::Unlocking, 45},
        {"rare, one advert: 45 m earlier", ParcelType::Rare, 1, true, h * 2 + m * 30, 1, h * 4, m * 45, ParcelStatus::Unlocking, 23},
        {"epic with one second left rounds up", ParcelType::Epic, 1, true, h * 8 - TimeSpan::FromSeconds(1), 0, h * 8, m * 60,
         ParcelStatus::Unlocking, 1},
        {"common at its end is unlocked", ParcelType::Common, 1, true, h * 2, 0, h * 2, m * 30, ParcelStatus::Unlocked, 60},
        {"research 10% sooner", ParcelType::Rare, 0.9, false, {}, 0, h * 4 * 0.9, m * 45, ParcelStatus::Locked, 108},
        {"a research factor below zero counts as zero", ParcelType::Epic, -0.5, false, {}, 0, {}, m * 60, ParcelStatus::Locked, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Set before the parcel goes in and starts, so the whole row runs under one factor. The
        // value stays in the research cell until the next row overwrites it.
        SetParcelResearch(r.research);
        Parcel& p = slot(0);
        p.SetParcel(r.type);
        if (r.start) {
            ASSERT_TRUE(parcels().StartUnlocking(p));
        }
        // Has to follow the start, because a parcel that is not unlocking refuses to be shortened.
        for (int i = 0; i < r.reduces; ++i) ASSERT_TRUE(p.ReduceUnlockingTime());
        // Rows that were not started pass zero here, which is a pause and return with no time in
        // between.
        Away(r.elapsed);
        EXPECT_EQ(p.UnlockTime(), r.unlock);
        EXPECT_EQ(p.ReduceTime(), r.reduce);
        // The row after the one with an advert expects 0 in the same slot, so this also shows that
        // a new parcel does not inherit the shortenings of the last one.
        EXPECT_EQ(p.Reduces, r.reduces);
        EXPECT_EQ(p.ParcelStatus(), r.status);
        EXPECT_EQ(p.InstantBuyPrice(), r.price);
        if (r.start) {
            // This holds for the shortened row too, where unlock is still the full four hours. An
            // advert therefore moves StartUnlockingTime back by ReduceTime and leaves UnlockTime
            // as it was. Code that reads the start as the moment of the tap would be wrong after
            // an advert.
            EXPECT_EQ(p.EndTime(), p.StartUnlockingTime + r.unlock);
        }
        if (r.status == ParcelStatus::Unlocking) {
            // For the rare parcel with one advert: 4 h less 2 h 30 m played less 45 m leaves 45 m.
            EXPECT_EQ(p.EndTimeSpan(), r.unlock - r.elapsed - r.reduce * r.reduces);
        }
        // Empties the slot so that no unlock is still running when the next row asks to start one.
        p.SetParcel(ParcelType::Empty);
    }
}

TEST_F(ParcelsTest, OneParcelUnlocksAtATimeAndTheOthersCanOnlyBeBoughtOpen) {
    // Parcels go into the first free slot, so the rare one is in slot 0 and the epic one in slot
    // 1.
    ASSERT_TRUE(parcels().GiveParcel(ParcelType::Rare));
    ASSERT_TRUE(parcels().GiveParcel(ParcelType::Epic));
    EXPECT_FALSE(parcels().StartUnlocking(slot(2))) << "an empty slot has nothing to unlock";
    ASSERT_TRUE(parcels().StartUnlocking(slot(0)));
    // The whole list is compared, so the refused start on the empty slot must have given no
    // feedback.
    EXPECT_EQ(recorded.haptics.Calls(), std::vector<FeedbackType>{FeedbackType::Success});
    EXPECT_FALSE(parcels().CanStartUnlocking());
    EXPECT_FALSE(parcels().StartUnlocking(slot(1)));
    EXPECT_EQ(slot(1).ParcelStatus(), ParcelStatus::Locked);
    EXPECT_FALSE(slot(1).CanReduce());
    EXPECT_FALSE(slot(1).ReduceUnlockingTime());
    EXPECT_EQ(slot(1).Reduces, 0);

    // Too little gold changes nothing; enough buys it open, with the contents left for opening.
    gold().Gold = 239;
    EXPECT_FALSE(parcels().InstantOpenParcel(slot(1)));
    EXPECT_EQ(gold().Gold, 239);
    EXPECT_EQ(slot(1).ParcelStatus(), ParcelStatus::Locked);
    gold().Gold = 250;
    // Kept to show that buying a parcel open pays out nothing. The contents and the OpenedParcels
    // count wait for OpenParcel.
    const double money = game().Money;
    ASSERT_TRUE(parcels().InstantOpenParcel(slot(1)));
    EXPECT_EQ(gold().Gold, 10);
    EXPECT_EQ(slot(1).ParcelStatus(), ParcelStatus::Unlocked);
    EXPECT_EQ(ParcelManager::ImageByParcel(slot(1)), "ParcelUnlockedEpic");
    EXPECT_EQ(parcels().OpenedParcels, 0);
    EXPECT_EQ(game().Money, money);
    EXPECT_FALSE(parcels().InstantOpenParcel(slot(1))) << "an unlocked parcel is not sold again";
    EXPECT_EQ(gold().Gold, 10);

    // The running unlock is not stopped by the bought one; once it ends another may start.
    EXPECT_FALSE(parcels().CanStartUnlocking());
    // The four hours of the rare parcel in slot 0. Its unlock ends by the clock alone, without a
    // call to the manager.
    Away(TimeSpan::FromHours(4));
    EXPECT_TRUE(slot(0).IsUnlocked());
    EXPECT_TRUE(parcels().CanStartUnlocking());
    EXPECT_FALSE(parcels().StartUnlocking(slot(0))) << "an unlocked parcel does not start again";
}

// The slot's button: open when unlocked, else start when nothing unlocks, else buy open.
TEST_F(ParcelsTest, TheSlotButtonOpensStartsOrBuysOpen) {
    // Less than the 120 a locked rare parcel costs, but more than the 30 for the last hour of the
    // common one.
    gold().Gold = 100;
    EXPECT_EQ(parcels().OpenAction(slot(0)), ParcelAction::None);
    ASSERT_TRUE(parcels().GiveParcel(ParcelType::Common));
    ASSERT_TRUE(parcels().GiveParcel(ParcelType::Rare));
    EXPECT_EQ(parcels().OpenAction(slot(0)), ParcelAction::StartedUnlocking);
    EXPECT_EQ(parcels().OpenAction(slot(1)), ParcelAction::NotEnoughGold) << "120 gold with another unlocking";
    EXPECT_EQ(gold().Gold, 100);
    EXPECT_EQ(slot(1).ParcelStatus(), ParcelStatus::Locked);
    Away(TimeSpan::FromHours(1));
    EXPECT_EQ(parcels().OpenAction(slot(0)), ParcelAction::BoughtOpen) << "the running one, for its hour left";
    // One of the two hours is left, so the price is 30 and 100 becomes 70.
    EXPECT_EQ(gold().Gold, 70);
    EXPECT_EQ(parcels().OpenAction(slot(0)), ParcelAction::Opened);
    EXPECT_EQ(slot(0).ParcelType, ParcelType::Empty);
    // The 70 gold left would not buy this parcel. It starts for free because opening slot 0 left
    // no unlock running.
    EXPECT_EQ(parcels().OpenAction(slot(1)), ParcelAction::StartedUnlocking) << "nothing unlocks any more";
}

TEST_F(ParcelsTest, OpeningHandsOverTheContentsAndTellsThemTogether) {
    Build(1, 1, 1);
    houses().Houses[0].SetPeople(houses().Houses[0].Capacity());
    // Includes the running boost, as the money in a parcel is reckoned from the boosted income.
    const double income = game().MoneyPerSec() * GameManager::BoostValue();
    // The money is worth a number of minutes of income. Without any income the division further
    // down would have nothing to measure.
    ASSERT_GT(income, 0);
    // Starting from zero lets the gold held afterwards stand for the gold in the parcel.
    gold().Gold = 0;
    const int32_t researchBefore = research().EpicUpgradesDone();
    int32_t stockBefore = 0;
    // Adds up the stock of all boosts, because which ones the parcel draws is random and only
    // their number is fixed.
    for (const MultiplierBoost& b : MultipliersManager::Instance->MultiplierBoosts) stockBefore += b.AmountOwned;

    ASSERT_TRUE(parcels().GiveParcel(ParcelType::Epic));
    EXPECT_FALSE(parcels().OpenParcel(slot(0))) << "a locked parcel does not open";
    ASSERT_TRUE(parcels().StartUnlocking(slot(0)));
    EXPECT_FALSE(parcels().OpenParcel(slot(0))) << "nor one still unlocking";
    EXPECT_TRUE(messages.empty());
    Away(TimeSpan::FromHours(8));

    // Read after the eight hours, so that the difference is the parcel's money and nothing paid
    // during the absence.
    const double moneyBefore = game().Money;
    ASSERT_TRUE(parcels().OpenParcel(slot(0)));
    EXPECT_EQ(slot(0).ParcelType, ParcelType::Empty);
    EXPECT_EQ(parcels().OpenedParcels, 1);
    EXPECT_FALSE(parcels().OpenParcel(slot(0))) << "an empty slot gives nothing and counts nothing";
    EXPECT_EQ(parcels().OpenedParcels, 1);

    // Turns the money back into minutes of income. At 3 a second, 55 minutes would be 55 × 60 × 3
    // = 9900. The result must be a whole number from 55 to 64.
    const double minutes = (game().Money - moneyBefore) / (60 * income);
    EXPECT_NEAR(minutes, std::round(minutes), 1e-6);
    EXPECT_GE(minutes, 55);
    EXPECT_LE(minutes, 64);
    EXPECT_GE(gold().Gold, 25);
    EXPECT_LE(gold().Gold, 29);
    const int32_t levels = research().EpicUpgradesDone() - researchBefore;
    EXPECT_TRUE(levels == 3 || levels == 4) << levels;
    int32_t stock = 0;
    for (const MultiplierBoost& b : MultipliersManager::Instance->MultiplierBoosts) stock += b.AmountOwned;
    EXPECT_EQ(stock, stockBefore + 2);

    // Money, gold, each research level and each multiplier: one message each, in that order, in one
    // list (shown one by one, each would replace the one before).
    EXPECT_EQ(messageLists, 1);
    // Money and gold give one message each, the levels one each and the two multipliers one each:
    // 7 messages for three levels, 8 for four.
    ASSERT_EQ(messages.size(), static_cast<size_t>(2 + levels + 2));
    EXPECT_EQ(messages[0].Picture, "Money");
    EXPECT_EQ(messages[1].Picture, "Gold");
    EXPECT_EQ(messages[1].Text, "<sprite=13>" + std::to_string(gold().Gold));
    for (const RewardMessage& m : messages) EXPECT_EQ(m.Sound, "UINotificationPanelInAnimation");
    EXPECT_NE(messages.back().Text.find(" for "), std::string::npos) << messages.back().Text;
}

TEST_F(ParcelsTest, ResearchFromAParcelWithEveryEpicResearchDoneSaysSo) {
    // With each epic research at its top level, the one level a common parcel holds has nothing
    // left to raise.
    for (Upgrade& u : research().EpicUpgrades) u.SetLevel(u.MaxLevel);
    ASSERT_TRUE(parcels().GiveParcel(ParcelType::Common));
    ASSERT_TRUE(parcels().StartUnlocking(slot(0)));
    Away(TimeSpan::FromHours(2));
    ASSERT_TRUE(parcels().OpenParcel(slot(0)));
    ASSERT_EQ(messages.size(), 1u);  // no income yet: no money, and a common parcel has no gold
    EXPECT_EQ(messages[0].Text, engine::Term("Research_AllDone"));
}

TEST_F(ParcelsTest, AFifthParcelIsLostAndASpecialDeliveryFillsAFreeSlot) {
    int given = 0;
    // The subscription lasts as long as sub, so it counts through the whole test.
    auto sub = ParcelManager::OnParcelGiven.SubscribeScoped([&] { ++given; });
    ZebReward delivery(RewardType::SpecialDelivery, 0);
    EXPECT_EQ(delivery.ToString(), "<sprite=18> " + engine::Term("Rewards_Special"));
    EXPECT_TRUE(delivery.GiveReward(true, true));
    EXPECT_NE(slot(0).ParcelType, ParcelType::Empty);
    for (int i = 1; i < 4; ++i) ASSERT_TRUE(parcels().GiveParcel());
    // Four, not three: the special delivery goes through the same event as the parcels given
    // directly.
    EXPECT_EQ(given, 4);
    // The types were drawn at random, so they are noted here to show later that a refused parcel
    // overwrote none of them.
    std::vector<ParcelType> before;
    for (const Parcel& p : parcels().Parcels) before.push_back(p.ParcelType);

    EXPECT_FALSE(parcels().GiveParcel());
    // The text is made from the slots at the time of the call. The same reward object read
    // Rewards_Special while a slot was free.
    EXPECT_EQ(delivery.ToString(), "<sprite=18> " + engine::Term("Rewards_Full"));
    messages.clear();
    EXPECT_FALSE(ZebReward(RewardType::SpecialDelivery, 0).GiveReward(true, true));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, engine::Term("Rewards_NotGranted"));
    EXPECT_EQ(given, 4);
    ASSERT_EQ(parcels().Parcels.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(slot(i).ParcelType, before[static_cast<size_t>(i)]);
}

// A watched advert takes ReduceTime off the running unlock; one closed early or not shown changes
// nothing and says so, and the offer stays.
TEST_F(ParcelsTest, AWatchedAdvertShortensTheRunningUnlockAndAFailedOneKeepsTheOffer) {
    ASSERT_TRUE(parcels().GiveParcel(ParcelType::Rare));
    ASSERT_TRUE(parcels().GiveParcel(ParcelType::Common));
    // The counter is shared beyond this test, so it is compared with its value now and not with
    // zero.
    const int requested = AdsManager::counters.rewardedRequested;
    EXPECT_FALSE(parcels().WatchAdToReduce(0)) << "a locked parcel has no unlock to shorten";
    // An index with no slot behind it is refused before an advert is asked for, just like a locked
    // parcel.
    EXPECT_FALSE(parcels().WatchAdToReduce(7));
    EXPECT_EQ(AdsManager::counters.rewardedRequested, requested);
    ASSERT_TRUE(parcels().StartUnlocking(slot(0)));
    const engine::DateTime end = slot(0).EndTime();

    auto& network = recorded.adverts.mediation;
    for (auto outcome : {services::AdvertNetwork::Outcome::Closed, services::AdvertNetwork::Outcome::DisplayFailed}) {
        network.NextOutcome = outcome;
        messages.clear();
        // True means that the request was taken up, not that the unlock got shorter. The outcome
        // shows in the message and in Reduces.
        ASSERT_TRUE(parcels().WatchAdToReduce(0));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].Text, engine::Term("General_Error"));
        EXPECT_EQ(slot(0).EndTime(), end);
        EXPECT_EQ(slot(0).Reduces, 0);
        EXPECT_TRUE(slot(0).CanReduce());
    }
    // With no advert ready the call still returns true, and the player gets the same error as for
    // one that failed.
    network.Ready = false;
    messages.clear();
    ASSERT_TRUE(parcels().WatchAdToReduce(0));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, engine::Term("General_Error"));
    EXPECT_EQ(slot(0).EndTime(), end);

    network.Ready = true;
    network.NextOutcome = services::AdvertNetwork::Outcome::Watched;
    messages.clear();
    ASSERT_TRUE(parcels().WatchAdToReduce(0));
    EXPECT_EQ(AdsManager::lastPlacement, "ParcelReduce");
    EXPECT_EQ(slot(0).Reduces, 1);
    EXPECT_EQ(slot(0).EndTime(), end - TimeSpan::FromMinutes(45));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "-45m<sprite=16>");
    EXPECT_EQ(messages[0].Picture, "ParcelUnlockingRare");

    // An answer for an unlock that has since ended and been replaced shortens nothing.
    const engine::DateTime stale = slot(0).StartUnlockingTime;
    // More than enough, as the advert has left 3 h 15 m.
    Away(TimeSpan::FromHours(4));
    ASSERT_TRUE(parcels().OpenParcel(slot(0)));
    ASSERT_TRUE(parcels().GiveParcel(ParcelType::Rare));
    ASSERT_TRUE(parcels().StartUnlocking(slot(0)));
    // Slot 0 is unlocking a rare parcel again and the advert counts as watched. The start time is
    // the one thing that differs, and it alone must stop the shortening.
    parcels().ReduceWatchResponse(0, stale, true);
    EXPECT_EQ(slot(0).Reduces, 0);
    // The opened parcel may have granted an epic research level that shortens unlocks, so the full
    // unlock is read from the parcel rather than written as four hours.
    EXPECT_EQ(slot(0).EndTimeSpan(), slot(0).UnlockTime());
}

// Counts over many draws lie within five standard deviations of the expected share.
void ExpectShares(const std::map<int, int>& counts, const std::map<int, double>& shares, int draws) {
    for (const auto& [key, share] : shares) {
        // The spread of a binomial count. For a share of 7/11 in 110000 draws, 70000 are expected
        // with a sigma of about 160, so a count may be off by about 800.
        const double expected = share * draws, sigma = std::sqrt(draws * share * (1 - share));
        const auto it = counts.find(key);
        // A key that was not drawn at all counts as 0 and fails the check below, where skipping it
        // would hide a missing prize.
        const int got = it == counts.end() ? 0 : it->second;
        EXPECT_NEAR(got, expected, 5 * sigma) << "key " << key;
    }
    // The loop above goes through the expected keys only. This one catches a drawn key that the
    // table does not have.
    for (const auto& [key, count] : counts) EXPECT_TRUE(shares.count(key)) << "unexpected key " << key << " drawn " << count;
}

TEST(ParcelDraws, TypesBoostsAndResearchFollowTheirTables) {
    // A fixed seed makes the draws the same on each run, so the limits can't be missed by chance
    // now and then.
    engine::Random::Seed(1234);
    // A multiple of 11, so that the parcel types have whole expected counts: 70000, 30000 and
    // 10000.
    constexpr int kDraws = 110000;
    std::map<int, int> types, rare, epic, rareResearch, epicResearch, rareGold, epicGold;
    for (int i = 0; i < kDraws; ++i) {
        ++types[static_cast<int>(ParcelManager::DrawParcel())];
        ++rare[ParcelReward::DrawBoost(ParcelReward::RareBoosts)];
        ++epic[ParcelReward::DrawBoost(ParcelReward::EpicBoosts)];
    }
    // The keys are the ParcelType values, the same numbers a save stores: 1 common, 2 rare, 3
    // epic.
    ExpectShares(types, {{1, 7.0 / 11}, {2, 3.0 / 11}, {3, 1.0 / 11}}, kDraws);
    ExpectShares(rare, {{0, 0.5}, {6, 0.3}, {8, 0.2}}, kDraws);
    ExpectShares(epic, {{6, 0.3}, {7, 0.3}, {8, 0.2}, {9, 0.2}}, kDraws);

    constexpr int kRewards = 20000;
    for (int i = 0; i < kRewards; ++i) {
        const ParcelReward r = ParcelReward::RewardByType(ParcelType::Rare);
        const ParcelReward e = ParcelReward::RewardByType(ParcelType::Epic);
        ++rareResearch[r.Research], ++epicResearch[e.Research], ++rareGold[r.Gold], ++epicGold[e.Gold];
        ASSERT_EQ(r.BoostsIDs.size(), 1u);
        ASSERT_EQ(e.BoostsIDs.size(), 2u);
    }
    // One parcel in ten holds a research level more than the guaranteed number.
    ExpectShares(rareResearch, {{2, 0.9}, {3, 0.1}}, kRewards);
    ExpectShares(epicResearch, {{3, 0.9}, {4, 0.1}}, kRewards);
    ExpectShares(rareGold, {{15, 0.2}, {16, 0.2}, {17, 0.2}, {18, 0.2}, {19, 0.2}}, kRewards);
    ExpectShares(epicGold, {{25, 0.2}, {26, 0.2}, {27, 0.2}, {28, 0.2}, {29, 0.2}}, kRewards);

    const ParcelReward common = ParcelReward::RewardByType(ParcelType::Common);
    EXPECT_EQ(common.Gold, 0);
    EXPECT_EQ(common.Research, 1);
    EXPECT_TRUE(common.BoostsIDs.empty());
    const ParcelReward none = ParcelReward::RewardByType(ParcelType::Empty);
    EXPECT_EQ(none.Money + none.Gold + none.Research, 0);
}

// The guaranteed minimum matches the least each draw gives: an epic parcel's gold draw is 25..29.
TEST(ParcelDraws, TheAtLeastTextsAnnounceWhatTheDrawsGuarantee) {
    EXPECT_EQ(ParcelReward::ContainsAtLeast(ParcelType::Empty), "");
    EXPECT_EQ(ParcelReward::ContainsAtLeast(ParcelType::Common), "<sprite=25>1");
    // Gold, research levels and multipliers, in that order, each at the lowest value of its draw:
    // 15 of 15..19, 2 of 2..3, and the one boost. A change to a draw's lower end has to be made in
    // this text too.
    EXPECT_EQ(ParcelReward::ContainsAtLeast(ParcelType::Rare), "<sprite=13>15  ,  <sprite=25>2  ,  <sprite=23>1");
    EXPECT_EQ(ParcelReward::ContainsAtLeast(ParcelType::Epic), "<sprite=13>25  ,  <sprite=25>3  ,  <sprite=23>2");
}

TEST_F(ParcelsTest, SlotsSurviveASaveAndTheGameClockNotTheWallClock) {
    ASSERT_TRUE(parcels().GiveParcel(ParcelType::Common));
    ASSERT_TRUE(parcels().GiveParcel(ParcelType::Rare));
    ASSERT_TRUE(parcels().StartUnlocking(slot(0)));
    parcels().OpenedParcels = 3;
    const engine::DateTime start = slot(0).StartUnlockingTime;

    // An hour of play, then the device clock set three hours back, and a restart.
    Away(TimeSpan::FromHours(1), TimeSpan::FromHours(-3));
    Reload();
    for (const auto& record : SaveManager::Instance->LoadSaveObjects())
        if (record.Name == "ParcelSave" || record.Name == "OpenedParcels") {
            // Both records need the permanent tag.
            EXPECT_EQ(record.Tag, SAVE_PERMANENT);
        }
    ASSERT_EQ(parcels().Parcels.size(), 4u);
    EXPECT_EQ(parcels().OpenedParcels, 3);
    EXPECT_EQ(slot(0).ParcelType, ParcelType::Common);
    EXPECT_EQ(slot(0).StartUnlockingTime, start);
    EXPECT_EQ(slot(0).ParcelStatus(), ParcelStatus::Unlocking);
    EXPECT_EQ(slot(1).ParcelType, ParcelType::Rare);
    EXPECT_EQ(slot(1).ParcelStatus(), ParcelStatus::Locked);
    EXPECT_EQ(slot(2).ParcelType, ParcelType::Empty);
    // Two hours less the one played. The two seconds allow for the little time that may pass
    // around the save and load.
    EXPECT_NEAR(slot(0).EndTimeSpan().TotalSeconds(), 3600, 2) << "neither earlier nor later for the clock moved back";

    // The device clock three hours ahead does not open it either; the game clock's hour does.
    Away(TimeSpan::FromMinutes(59), TimeSpan::FromHours(3));
    EXPECT_TRUE(slot(0).IsUnlocking());
    // The two extra seconds cover the tolerance allowed above, so the unlock is over for certain.
    Away(TimeSpan::FromMinutes(1) + TimeSpan::FromSeconds(2));
    EXPECT_EQ(slot(0).ParcelStatus(), ParcelStatus::Unlocked);
    Reload();
    EXPECT_EQ(slot(0).ParcelStatus(), ParcelStatus::Unlocked);
    ASSERT_TRUE(parcels().OpenParcel(slot(0)));
    // Goes on from the stored 3, so the count was loaded and not started anew.
    EXPECT_EQ(parcels().OpenedParcels, 4);
}

// A save holding fewer slots is padded with empty ones; a record no version wrote is an empty slot.
TEST_F(ParcelsTest, StoredSlotsArePaddedToFourAndDamagedOnesAreEmpty) {
    ParcelManager& manager = parcels();
    const engine::DateTime t = engine::DateTime::FromUnixSeconds(1.8e9);
    // The fields are type, start time, status and shortenings. The second record has an unknown
    // type and the third an unknown status, and both become empty slots. The fourth is kept as an
    // epic parcel with its −4 shortenings raised to 0. The fifth is a sound record beyond the
    // usual four.
    manager.SetParcelSaves({{2, t, 1, 2}, {7, t, 1, 0}, {1, t, 9, 0}, {3, t, 0, -4}, {1, t, 2, 0}});
    // Follows SetParcelSaves as it does in a real load. The slots are read only after both steps.
    manager.OnSaveLoaded();
    // Four is the least number of slots, not the most. Cutting the list to four would lose a
    // stored parcel.
    ASSERT_EQ(manager.Parcels.size(), 5u) << "every stored slot is kept";
    EXPECT_EQ(slot(0).ParcelType, ParcelType::Rare);
    EXPECT_EQ(slot(0).Reduces, 2);
    EXPECT_EQ(slot(0).StartUnlockingTime, t);
    EXPECT_EQ(slot(1).ParcelType, ParcelType::Empty);
    EXPECT_EQ(slot(2).ParcelType, ParcelType::Empty);
    EXPECT_EQ(slot(3).ParcelType, ParcelType::Epic);
    EXPECT_EQ(slot(3).Reduces, 0);
    EXPECT_EQ(slot(4).ParcelStatus(), ParcelStatus::Unlocked);
    EXPECT_TRUE(log.contains("type 7 and status 1"));
    nlohmann::json dump;
    manager.DumpState(dump);  // an unreadable slot reads like any empty one
    EXPECT_EQ(dump["ParcelManager"]["Slots"][1]["Type"], "Empty");

    // Loading again replaces the slots: the one record comes first and three empty slots follow,
    // with nothing left of the five from before.
    manager.SetParcelSaves({{3, t, 0, 0}});
    manager.OnSaveLoaded();
    ASSERT_EQ(manager.Parcels.size(), 4u);
    EXPECT_EQ(slot(0).ParcelType, ParcelType::Epic);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(slot(i).ParcelType, ParcelType::Empty);
    const std::vector<ParcelSave> saved = manager.ParcelSaves();
    // The padding is written out with the rest, so the next save holds four records.
    ASSERT_EQ(saved.size(), 4u);
    EXPECT_EQ(saved[0].ParcelType, 3);
}

// A damaged stored slot loads in its place, but the load says so: the save system then keeps the blob
// it came from instead of letting the next save write the repaired slot over it unseen.
TEST_F(ParcelsTest, ADamagedStoredSlotLoadsAndIsReportedSoItsSaveIsKept) {
    const engine::DateTime t = engine::DateTime::FromUnixSeconds(1.8e9);
    // The value has the form the save system passes in: the property name, then the list of
    // records. The middle record has the unknown type 7.
    const engine::serial::Value stored(engine::serial::List{
        "ParcelSave", {ParcelSave{2, t, 1, 0}.ToRecord(), ParcelSave{7, t, 1, 0}.ToRecord(), ParcelSave{1, t, 0, 0}.ToRecord()}});
    for (SaveProperty& property : parcels().SaveProperties()) {
        if (property.Name != "ParcelSave") continue;
        std::string error;
        // Set succeeds although a record was damaged. The repair is told through the error text
        // alone, so a caller that looks only at the result would miss it.
        ASSERT_TRUE(property.Set(stored, error));
        // Items are counted from 0, so item 1 is the second record.
        EXPECT_NE(error.find("item 1 repaired"), std::string::npos) << error;
        parcels().OnSaveLoaded();
        EXPECT_EQ(slot(0).ParcelType, ParcelType::Rare);
        // The repaired record keeps its place as an empty slot. Were it dropped, the common parcel
        // would move from slot 2 to slot 1.
        EXPECT_EQ(slot(1).ParcelType, ParcelType::Empty);
        EXPECT_EQ(slot(2).ParcelType, ParcelType::Common);

        // A clean list says nothing.
        std::string none;
        ASSERT_TRUE(property.Set(engine::serial::Value(engine::serial::List{"ParcelSave", {ParcelSave{3, t, 0, 0}.ToRecord()}}), none));
        EXPECT_TRUE(none.empty()) << none;
        return;
    }
    // Reached only when no property has the name. Without it the loop would end quietly and the
    // test would pass with nothing checked.
    FAIL() << "no ParcelSave property";
}

}  // namespace
}  // namespace economy_test
