// The wallet and the income tick: the income rate, measured and capped ticks, pause, the totals,
// and the world reloads for moving on and prestige.
#include "game/core/game_manager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "economy_world.h"
#include "engine/scene/runtime.h"
#include "engine/time/clocks.h"
#include "engine/time/game_time.h"
#include "game/core/numbers_tools.h"
#include "game/progression/boosts_manager.h"

namespace economy_test {
namespace {

class GameManagerTest : public EconomyWorld {
protected:
    // One built house of 1000 places holding `citizens`, one store and one vehicle.
    void OpenWithRate(double citizens, double storeCapacity, double vehicleCapacity) {
        ReplaceEconomyTables(SmallTables({1000}, {storeCapacity}, {vehicleCapacity}, 1));
        OpenCity();
        Build(1, 1, 1);
        houses().Houses[0].SetPeople(citizens);
    }
};

struct RateCase {
    double citizens, stores, vehicles, expected;
};

TEST_F(GameManagerTest, MoneyPerSecIsDemandCappedByTheSmallerCapacity) {
    OpenWithRate(0, 0, 0);
    const double purchase = PeopleManager::_purchasesPerSec;
    for (const RateCase& c : {RateCase{600, 30, 15, 15},            // vehicles are the bottleneck
                              RateCase{600, 10, 15, 10},            // stores are
                              RateCase{60, 30, 15, 60 * purchase},  // demand is
                              RateCase{600, 0, 15, 0},              // no store capacity, no income
                              RateCase{600, 30, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.citizens << " citizens, stores " << c.stores << ", vehicles " << c.vehicles);
        houses().Houses[0].SetPeople(c.citizens);
        stores().Businesses[0].BaseCapacity = c.stores;
        vehicles().Vehicles[0].BaseCapacity = c.vehicles;
        EXPECT_DOUBLE_EQ(game().MoneyPerSec(), c.expected);
        // Prestige points scale the money per purchase, and with it the rate.
        prestige().PrestigePoints = 15;
        EXPECT_DOUBLE_EQ(game().MoneyPerSec(), 2.5 * c.expected);
        prestige().PrestigePoints = 0;
    }
}

TEST_F(GameManagerTest, WithoutBuildingsTheTickAddsNothingButStillFiresTwentyTimesASecond) {
    OpenCity();
    stepper.Frames(5);  // past the tick's first frame
    const auto credits = MoneyCredits([&] { stepper.RunFor(1.0); });
    EXPECT_NEAR(static_cast<double>(credits.size()), 20, 1);
    for (double c : credits) EXPECT_EQ(c, 0);
    EXPECT_EQ(game().Money, 0);
}

TEST_F(GameManagerTest, ATickCreditsTheRealTimeSinceThePreviousOne) {
    OpenWithRate(600, 30, 15);  // 15 per second
    stepper.setFrameSeconds(0.05);
    stepper.Frames(4);
    const auto regular = MoneyCredits([&] { stepper.Frames(3); });
    stepper.setFrameSeconds(0.2);  // a slow frame
    const auto slow = MoneyCredits([&] { stepper.Frame(); });
    ASSERT_EQ(regular.size(), 3u);
    ASSERT_EQ(slow.size(), 1u);
    for (double c : regular) EXPECT_NEAR(c, 15 * 0.05, 1e-9);
    EXPECT_NEAR(slow[0], 4 * regular[0], 1e-9);
}

TEST_F(GameManagerTest, AStallIsCreditedUpToTheOfflineCap) {
    const struct {
        double stall, credited;
    } cases[] = {
        {60, 60},               // a minute-long stall (a slow disk): nothing else would pay it
        {3 * 3600.0, 2 * 3600.0},  // beyond the offline cap: up to the cap, as when away
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stall);
        OpenWithRate(600, 30, 15);
        stepper.setFrameSeconds(0.05);
        stepper.Frames(4);
        stepper.setFrameSeconds(c.stall);
        const auto credits = MoneyCredits([&] { stepper.Frame(); });
        ASSERT_EQ(credits.size(), 1u);
        EXPECT_NEAR(credits[0], 15 * c.credited, 1e-6);
    }
}

TEST_F(GameManagerTest, PauseAndResumeRestartTheTickSoTheTimeBetweenIsNotCredited) {
    OpenWithRate(600, 30, 15);
    stepper.setFrameSeconds(0.05);
    stepper.Frames(4);
    engine::Runtime::ApplicationPause(true);
    engine::Clocks::Advance(3);  // three real seconds pass without a frame
    engine::Runtime::ApplicationPause(false);
    const auto credits = MoneyCredits([&] { stepper.Frame(); });
    ASSERT_EQ(credits.size(), 1u);
    EXPECT_NEAR(credits[0], 15 * 0.05, 1e-9);
}

TEST_F(GameManagerTest, AddMoneyFeedsEveryTotalAndRaisesBestCityValueOnlyUpwards) {
    OpenWithRate(600, 30, 15);
    game().AddMoney(100);
    EXPECT_EQ(game().Money, 100);
    EXPECT_EQ(game().CityEarnings, 100);
    EXPECT_EQ(game().PrestigeEarnings, 100);
    EXPECT_EQ(game().LifetimeEarnigns, 100);
    const double best = cities().CityValue();
    EXPECT_DOUBLE_EQ(game().BestCityValue, best);
    EXPECT_DOUBLE_EQ(best, 15.0 * 86400);

    houses().Houses[0].SetPeople(0);  // the city value drops
    game().AddMoney(1);
    EXPECT_DOUBLE_EQ(game().BestCityValue, best);

    // Spending touches only the money, and nothing stops it going below zero.
    game().SubstractMoney(500);
    EXPECT_EQ(game().Money, -399);
    EXPECT_EQ(game().CityEarnings, 101);
    EXPECT_EQ(game().LifetimeEarnigns, 101);
}

TEST_F(GameManagerTest, BoostsScaleTheTickButNotTheCityValue) {
    OpenWithRate(600, 30, 15);
    BoostsManager::Instance->SetX2Boost(true);  // the boost value is 2
    stepper.Frames(4);
    const auto credits = MoneyCredits([&] { stepper.Frames(3); });
    ASSERT_FALSE(credits.empty());
    for (double c : credits) EXPECT_NEAR(c, 2 * 15 * GameManager::kIncomeInterval, 1e-9);  // 3 frames of 1/60 s
    EXPECT_DOUBLE_EQ(cities().CityValue(), 15.0 * 86400);
}

TEST_F(GameManagerTest, TimePlayedSumsScaledFrameTimes) {
    OpenCity();
    const double before = game().TimePlayed;
    stepper.RunFor(2.0);
    EXPECT_NEAR(game().TimePlayed - before, 2.0, 1e-9);
    engine::Time::setTimeScale(0.5);
    stepper.RunFor(2.0);
    engine::Time::setTimeScale(1.0);
    EXPECT_NEAR(game().TimePlayed - before, 3.0, 1e-9);
}

TEST_F(GameManagerTest, MovingOnWipesTheCityAndLoadsTheNextCityScene) {
    OpenCity();
    Build(2, 1, 1);
    game().AddMoney(5000);
    gold().GiveGold(40, AnalyticsItemTypes::Reward, "test");
    const double lifetime = game().LifetimeEarnigns;
    const double prestigeEarnings = game().PrestigeEarnings;
    cities().PrestigeAble = true;
    cities().CityPrestideUp();
    ASSERT_TRUE(RunUntilCity(1));
    stepper.Frame();

    EXPECT_EQ(game().Money, 0);
    EXPECT_EQ(game().CityEarnings, 0);
    EXPECT_DOUBLE_EQ(game().PrestigeEarnings, prestigeEarnings);
    EXPECT_DOUBLE_EQ(game().LifetimeEarnigns, lifetime);
    EXPECT_EQ(gold().Gold, 40);
    EXPECT_EQ(houses().HousesBuilt(), 0);
    EXPECT_EQ(houses().Houses.size(), 7u);  // the slots of city 1
    // The stored city is the new one, so a restart opens it.
    int32_t storedCity = -1;
    for (const auto& record : SaveManager::Instance->LoadSaveObjects())
        if (record.Name == "CurrentCityID") storedCity = *record.Data.get<int32_t>();
    EXPECT_EQ(storedCity, 1);
}

TEST_F(GameManagerTest, PrestigeRestartsInCityZeroKeepingOnlyPermanentValues) {
    OpenCity();
    cities().LoadNextCityHack();
    ASSERT_TRUE(RunUntilCity(1));
    cities().LoadNextCityHack();
    ASSERT_TRUE(RunUntilCity(2));
    stepper.Frame();
    game().AddMoney(4.65e12);
    game().Rated = true;
    gold().GiveGold(7, AnalyticsItemTypes::Reward, "test");
    stepper.RunFor(1.0);
    const double lifetime = game().LifetimeEarnigns, best = game().BestCityValue, played = game().TimePlayed;

    prestige().Prestige();
    ASSERT_TRUE(RunUntilCity(0));
    stepper.Frame();
    EXPECT_EQ(game().PrestigeEarnings, 0);
    EXPECT_EQ(game().Money, 0);
    EXPECT_EQ(prestige().PrestigePoints, 10);
    EXPECT_EQ(prestige().Prestiges, 1);
    EXPECT_DOUBLE_EQ(game().LifetimeEarnigns, lifetime);
    EXPECT_DOUBLE_EQ(game().BestCityValue, best);
    EXPECT_GE(game().TimePlayed, played);
    EXPECT_LT(game().TimePlayed, played + 0.5);
    EXPECT_TRUE(game().Rated);
    EXPECT_EQ(gold().Gold, 7);
}

TEST_F(GameManagerTest, AStoredCityThatDoesNotExistFallsBackToCityZero) {
    SaveManager::Instance->Save({{"CurrentCityID", engine::serial::Value(int32_t{42}), SAVE_PRESTIGE}});
    OpenCity();
    EXPECT_EQ(cities().CurrentCityID(), 0);
    EXPECT_TRUE(log.contains("City 42 does not exist; city 0 is current instead"));
    EXPECT_EQ(houses().Houses.size(), 6u);
}

TEST_F(GameManagerTest, GoldSaturatesAtTheLimitsOfA32BitBalance) {
    OpenCity();
    int changes = 0;
    auto sub = GoldManager::OnGoldChanged.SubscribeScoped([&] { ++changes; });
    gold().GiveGold(std::numeric_limits<int32_t>::max(), AnalyticsItemTypes::Reward, "a");
    gold().GiveGold(10, AnalyticsItemTypes::Reward, "b");
    EXPECT_EQ(gold().Gold, std::numeric_limits<int32_t>::max());
    gold().Gold = std::numeric_limits<int32_t>::min() + 5;
    gold().SubstractGold(10, AnalyticsItemTypes::BuyParcel, "c");
    EXPECT_EQ(gold().Gold, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(changes, 3);
}

// An edited or extreme table (a purchase value near the largest double) must not make any rate
// infinite: the HUD would show "∞" per second and every offer built on the rate with it.
TEST_F(GameManagerTest, ExtremeTableValuesSaturateTheRatesLikeMoney) {
    EconomyTables t = SmallTables({1000}, {30}, {15}, 1);
    t.Cities[0].PurchaseValue = 1e308;  // × 15 purchases a second overflows
    ReplaceEconomyTables(t);
    OpenCity();
    Build(1, 1, 1);
    houses().Houses[0].SetPeople(600);
    BoostsManager::Instance->SetX2Boost(true);

    constexpr double kMax = std::numeric_limits<double>::max();
    EXPECT_EQ(game().MoneyPerSec(), kMax);
    EXPECT_EQ(game().IncomePerSec(), kMax);
    EXPECT_EQ(cities().CityValue(), kMax);
    EXPECT_EQ(BoostsManager::InstantCashOffered(240), kMax);
    EXPECT_EQ(NumbersTools::MoneyShort(game().IncomePerSec()).find("\xE2\x88\x9E"), std::string::npos);

    stepper.Frames(4);
    const auto credits = MoneyCredits([&] { stepper.Frames(3); });
    ASSERT_FALSE(credits.empty());
    for (double c : credits) EXPECT_TRUE(std::isfinite(c)) << c;
    EXPECT_TRUE(std::isfinite(game().Money) && game().Money > 0) << game().Money;
}

}  // namespace
}  // namespace economy_test
