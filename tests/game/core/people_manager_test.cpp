// Promotion and population: the gauge and its refill, holding the button, where newcomers go,
// the refusals and their texts, and the figures derived from the houses.
#include "game/core/people_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "economy_world.h"

namespace economy_test {
namespace {

// Drives the promotion gauge and the population of a small city and checks what the player sees,
// hears and feels. A promotion takes 1 from the gauge and brings one person into a built house
// with room; a refusal leaves the gauge alone and answers with a sound or a notice. Tests open a
// city with chosen houses, set residents, gauge or research cells directly, then step simulated
// time, since the refill, the held button and the camera lock depend on it. Sounds, haptics and
// notices land in recorders that the tests compare whole.
class PeopleManagerTest : public EconomyWorld {
protected:
    // City 0 of small tables: houses of the given capacities, `built` of them bought.
    void OpenWithHouses(const std::vector<double>& capacities, int built, int32_t buildings = 0) {
        // The tables must be in place before the city opens. A `buildings` of 0 means one building
        // for each capacity given.
        ReplaceEconomyTables(SmallTables(capacities, {100}, {100}, buildings ? buildings : int32_t(capacities.size())));
        OpenCity();
        Build(built, 0, 0);
        // Tests compare complete recordings, so whatever the opening and the purchases left there
        // has to go first.
        recorded.sound.Clear();
        recorded.haptics.Clear();
    }
};

TEST_F(PeopleManagerTest, AFreshCityStartsWithAFullGaugeRaisedByResearch) {
    ReplaceEconomyTables(SmallTables({10}, {1}, {1}, 1));
    LoadCity();
    // The world is loaded but has not run a frame yet; the first frame fills the gauge to 200 + 25
    // = 225. A gauge filled at load would stop at 200.
    research().C_PromotionCapacity->Value = 25;  // after the research was applied at load, before start
    stepper.Frame();
    EXPECT_EQ(people().CurrentPromotion, 225);
    EXPECT_EQ(people().MaxPromotion(), 225);
    EXPECT_EQ(people().RunningPeople, 0);
}

TEST_F(PeopleManagerTest, AFractionOfAPromotionStillPromotesOnceThenTheGaugeRefuses) {
    OpenWithHouses({50}, 1);
    // A promotion asks for a gauge above zero, not for a whole point: 0.4 passes and leaves 0.4 -
    // 1 = -0.6, and the next one is refused.
    people().CurrentPromotion = 0.4;
    people().Promote();
    EXPECT_NEAR(people().CurrentPromotion, -0.6, 1e-12);
    EXPECT_EQ(people().People(), 1);
    people().Promote();
    EXPECT_EQ(people().People(), 1);
    EXPECT_EQ(recorded.sound.Names(), std::vector<std::string>{"UIPromoteDepleted"});
    // Selection belongs to the promotion that worked and Warning to the refused one; the single
    // sound above is the refusal's.
    EXPECT_EQ(recorded.haptics.Calls(), (std::vector<FeedbackType>{FeedbackType::Selection, FeedbackType::Warning}));
}

TEST_F(PeopleManagerTest, TappingStopsTheRefillWhichResumesHalfASecondAfterTheLastTap) {
    OpenWithHouses({1000}, 1);
    people().CurrentPromotion = 50;
    for (int tap = 0; tap < 10; ++tap) {  // a tap every 0.3 s for 3 s
        // The taps are 0.3 s apart, less than the half second the refill waits, so each one
        // restarts the wait and 50 falls to 40.
        people().PromoteTown();
        people().PromoteRelease();
        stepper.RunFor(0.3);
    }
    EXPECT_NEAR(people().CurrentPromotion, 40, 1e-9);  // ten promotions, no refill
    const double afterTaps = people().CurrentPromotion;
    stepper.RunFor(0.15);  // 0.45 s after the last tap
    EXPECT_EQ(people().CurrentPromotion, afterTaps);
    // Now 0.95 s have passed since the last tap, well beyond the wait.
    stepper.RunFor(0.5);
    EXPECT_GT(people().CurrentPromotion, afterTaps);
    // Each step adds the nominal 0.1 s worth: 6 per second.
    const double before = people().CurrentPromotion;
    stepper.RunFor(1.0);
    // The refill comes in steps of 0.6, so one step more or less may fall inside the measured
    // second; hence the tolerance of one step.
    EXPECT_NEAR(people().CurrentPromotion - before, 6, 0.6 + 1e-9);
}

TEST_F(PeopleManagerTest, ARefillForTimeAwayGoesAboveTheMaximumUntilTheNextStepCapsIt) {
    OpenWithHouses({10}, 1);
    stepper.RunFor(1.0);
    people().Refill(3600);
    // An hour away adds 6 * 3600 = 21600 on top of the full 200, and the call itself does not cap
    // it.
    EXPECT_EQ(people().CurrentPromotion, 200 + 6 * 3600);
    EXPECT_GT(people().PromotionCapacity(), 1);
    // Long enough for at least one refill step of 0.1 s, which brings the gauge back to its
    // maximum.
    stepper.RunFor(0.2);
    EXPECT_EQ(people().CurrentPromotion, 200);
}

TEST_F(PeopleManagerTest, HoldingPromotesAtTheResearchedRateAndNeverWithoutIt) {
    struct Case {
        double heldPerSec;
        int promotions;  // while held for 119 frames (just under two seconds) after the tap
    };
    // A rate of 2 gives an interval of 0.5 s: promotions at 0.5, 1.0 and 1.5 s, with the one at
    // 2.0 s just missed. 2.9 is cut to 2 and also gives 3; uncut it would give 5. Below 1 nothing
    // is promoted.
    for (const Case c : {Case{2, 3}, Case{0, 0}, Case{-1, 0}, Case{2.9, 3}}) {
        SCOPED_TRACE(c.heldPerSec);
        OpenWithHouses({1000}, 1);
        research().E_HoldPromotionPerSec->Value = c.heldPerSec;
        people().PromoteTown();
        // The tap promotes by itself, so counting starts after it.
        const double afterTap = people().People();
        for (int frame = 0; frame < 120; ++frame) {
            people().PromoteHeld();
            stepper.Frame();
        }
        EXPECT_EQ(people().People() - afterTap, c.promotions);
        if (c.heldPerSec < 1) {
            EXPECT_FALSE(people().CanPromote());
            // An infinite interval stands for no automatic promotion and avoids a division by a
            // zero rate.
            EXPECT_EQ(people().AutoPromotionInterval(), std::numeric_limits<double>::infinity());
        }
        people().PromoteRelease();
        people().PromoteHeld();  // released: holding does nothing
        EXPECT_EQ(people().People() - afterTap, c.promotions);
    }
}

TEST_F(PeopleManagerTest, PeopleIsTheFloorOfTheResidentsOfEveryHouseBuiltOrNot) {
    OpenWithHouses({10, 10, 10}, 2);
    houses().Houses[0].SetPeople(2.5);
    houses().Houses[1].SetPeople(3.7);
    // The sum is floored, not each house: 2.5 + 3.7 = 6.2 gives 6, while flooring each would give
    // 5. The 0.9 added below makes 7.1 and so 7.
    EXPECT_EQ(people().People(), 6);
    houses().Houses[2].SetPeople(0.9);  // not built, still counted
    EXPECT_EQ(people().People(), 7);
    EXPECT_DOUBLE_EQ(people().TotalPurchasesPerSec(), 7 * PeopleManager::_purchasesPerSec);
    research().C_PurchaseInterval->Value = 2;
    // The interval research acts as a factor on the rate: 2 doubles the purchases per minute.
    EXPECT_DOUBLE_EQ(people().PurchasesPerMin(), 2 * PeopleManager::_purchasesPerSec * 60);
}

TEST_F(PeopleManagerTest, NewcomersGoOnlyToBuiltHousesWithAWholeFreePlace) {
    OpenWithHouses({4, 10, 10}, 2);
    houses().Houses[0].SetPeople(4);    // full
    houses().Houses[1].SetPeople(9.5);  // half a place left: no room for a whole person
    houses().Houses[2].SetPeople(0);    // not built
    std::vector<int32_t> arrivals;
    // The handler writes into the local list, so the subscription is declared after it and ends
    // before the list does.
    auto sub = PeopleManager::OnNewPersonInTown.SubscribeScoped([&](int32_t id) { arrivals.push_back(id); });
    people().Promote();
    EXPECT_TRUE(arrivals.empty());
    // A promotion that finds no place costs nothing.
    EXPECT_EQ(people().CurrentPromotion, 200);

    // Five places are free, and each of the five promotions takes one from the gauge: 200 - 5 =
    // 195. The arrivals carry the index of the house, here 1 each time.
    houses().Houses[1].SetPeople(5);
    for (int i = 0; i < 5; ++i) people().Promote();
    EXPECT_EQ(arrivals, (std::vector<int32_t>{1, 1, 1, 1, 1}));
    EXPECT_EQ(houses().Houses[1].PeopleCount, 10);
    EXPECT_EQ(people().LifetimePeoplePromotion, 5);
    EXPECT_EQ(people().CurrentPromotion, 195);
}

TEST_F(PeopleManagerTest, WhenEveryHouseIsFullThePromotionTellsWhatToDo) {
    // With a house left to buy: buy it. With none: the city has no more room.
    for (const int built : {1, 2}) {
        SCOPED_TRACE(built);
        OpenWithHouses({1, 1}, built);
        // The unbuilt house is filled too, so the two rounds differ just in whether there is one
        // left to buy.
        for (HouseData& h : houses().Houses) h.SetPeople(1);
        // Opening the city clears sounds and haptics but not notices, so the first round's notice
        // would be counted again in the second.
        recorded.notices.Clear();
        people().Promote();
        const auto shown = recorded.notices.Shown(NotificationType::HouseCapacity);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].Postponeable);
        const std::string expected =
            built == 1 ? "Every house is full!\nBuy a new house <sprite=8>"
                       : "Every house is full!\nThere is no more room for houses in Town 0.\n"
                         "Raise the city value to move on to the next city.";
        EXPECT_EQ(shown[0].Text, expected);
        EXPECT_EQ(recorded.sound.Names(), std::vector<std::string>{"UIPromoteDepleted"});
        EXPECT_EQ(people().CurrentPromotion, 200);
    }
}

TEST_F(PeopleManagerTest, RunningNewcomersCountUpAndNeverBelowZero) {
    OpenWithHouses({10}, 1);
    people().NewPersonStartMoving();
    people().NewPersonStartMoving();
    EXPECT_EQ(people().RunningPeople, 2);
    EXPECT_EQ(recorded.sound.Calls(), (std::vector<services::RecordingSound::Call>{{"WorldCrowdSimulation", true}, {"WorldCrowdSimulation", true}}));
    // One stop more than there were starts: the count has to stay at 0, or the next newcomer would
    // be hidden by the debt.
    for (int i = 0; i < 3; ++i) people().NewPersonStopMoving();
    EXPECT_EQ(people().RunningPeople, 0);
}

TEST_F(PeopleManagerTest, ThePromotionLocksTheCameraZoomBriefly) {
    OpenWithHouses({10}, 1);
    // Gives the opening time to settle, so the lock seen below comes from the promotion.
    stepper.RunFor(1.0);
    EXPECT_FALSE(people().LockCam());
    people().Promote();
    EXPECT_TRUE(people().LockCam());
    stepper.RunFor(0.3);
    EXPECT_FALSE(people().LockCam());
}

}  // namespace
}  // namespace economy_test
