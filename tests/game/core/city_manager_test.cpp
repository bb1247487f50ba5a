// Cities: the city value, the unlock of the next city and the move, discovery, the fallback for
// cities that do not exist, the help notification and the start-up signals.
#include "game/core/city_manager.h"

#include <gtest/gtest.h>

#include "economy_world.h"

namespace economy_test {
namespace {

class CityManagerTest : public EconomyWorld {
protected:
    // Small tables: one house of 1000, a store and a vehicle of 100 each, all bought, holding
    // `citizens`; city n+1 needs a city value of 1000 × 10^n.
    void OpenWithCitizens(double citizens) {
        ReplaceEconomyTables(SmallTables({1000}, {100}, {100}, 1));
        OpenCity();
        Build(1, 1, 1);
        houses().Houses[0].SetPeople(citizens);
        recorded.notices.Clear();
    }
};

TEST_F(CityManagerTest, CityValueIsOneDayOfBaseIncomeScaledByResearch) {
    // 300 citizens make 10 purchases a second at 1 each.
    OpenWithCitizens(300);
    research().C_PurchaseInterval->Value = 1 / (300 * PeopleManager::_purchasesPerSec) * 10;
    ASSERT_DOUBLE_EQ(game().MoneyPerSec(), 10);
    EXPECT_DOUBLE_EQ(cities().CityValue(), 864000);
    research().E_CityValuation->Value = 2;
    EXPECT_DOUBLE_EQ(cities().CityValue(), 2 * 864000);
    research().E_CityValueIncreased->Value = 5;  // read by nothing
    EXPECT_DOUBLE_EQ(cities().CityValue(), 2 * 864000);
}

TEST_F(CityManagerTest, TheNextCityUnlocksOnceWithinASecondOfReachingItsThreshold) {
    OpenWithCitizens(0);
    int canPrestige = 0;
    auto sub = CityManager::OnCanPrestige.SubscribeScoped([&] { ++canPrestige; });
    stepper.RunFor(2.0);
    EXPECT_FALSE(cities().CanPrestige());
    cities().CityPrestideUp();  // not unlocked: nothing happens
    stepper.Frames(5);
    EXPECT_EQ(cities().CurrentCityID(), 0);

    houses().Houses[0].SetPeople(1);  // a value of 2880 against a threshold of 1000
    ASSERT_TRUE(cities().CanPrestige());
    EXPECT_DOUBLE_EQ(cities().PrestidgeCityValue(), 1000);
    stepper.RunFor(1.0);
    EXPECT_TRUE(cities().PrestigeAble);
    stepper.RunFor(3.0);
    EXPECT_EQ(canPrestige, 1);
    const auto shown = recorded.notices.Shown(NotificationType::UpgradeCity);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, "");
    EXPECT_TRUE(shown[0].Postponeable);

    // Two presses move one city on: the unlock belongs to the city that was left.
    cities().CityPrestideUp();
    cities().CityPrestideUp();
    ASSERT_TRUE(RunUntilCity(1));
    stepper.Frames(10);
    EXPECT_EQ(cities().CurrentCityID(), 1);
    EXPECT_FALSE(cities().PrestigeAble);
}

TEST_F(CityManagerTest, TheLastCityHasNoNextCity) {
    OpenCity();
    cities().SetCityByID(10);
    EXPECT_FALSE(cities().HasNextCity());
    EXPECT_EQ(cities().PrestidgeCityValue(), 0);
    EXPECT_FALSE(cities().CanPrestige());
    cities().PrestigeAble = true;
    int moves = 0;
    auto sub = CityManager::OnCityPrestige.SubscribeScoped([&] { ++moves; });
    cities().CityPrestideUp();
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(cities().PreviousCity()->ID, 9);
    EXPECT_EQ(cities().CurrentCitySceneIndex(), 14);
}

TEST_F(CityManagerTest, CitiesByIdAndByLevel) {
    OpenCity();
    ASSERT_EQ(cities().Cities().size(), 11u);
    EXPECT_EQ(cities().CityByID(3)->Name, "Kelpmouth");
    EXPECT_EQ(cities().CityByID(11), nullptr);
    EXPECT_EQ(cities().CityByID(-1), nullptr);
    const City& third = *cities().CityByID(2);
    EXPECT_EQ(third.Level(), 3);
    EXPECT_EQ(cities().GetNext(third)->ID, 3);
    EXPECT_EQ(cities().GetPrevious(third)->ID, 1);
    EXPECT_FALSE(cities().HasPrevious(*cities().CityByID(0)));
    EXPECT_TRUE(cities().HasNext(*cities().CityByID(9)));
    EXPECT_FALSE(cities().HasNext(*cities().CityByID(10)));
    EXPECT_FALSE(cities().HasPreviousCity());

    log.clear();
    cities().SetCityByID(3);
    EXPECT_EQ(cities().CurrentCityID(), 3);
    cities().SetCityByID(99);
    EXPECT_EQ(cities().CurrentCityID(), 0);
    EXPECT_TRUE(log.contains("City 99 does not exist; city 0 is current instead"));
}

TEST_F(CityManagerTest, ACityIsDiscoveredAtAFifthOfItsThresholdOfTheBestValueEverReached) {
    OpenCity();
    const City& next = *cities().CityByID(1);  // threshold 3.01 million
    EXPECT_DOUBLE_EQ(next.DiscoverValue(), 602000);
    game().BestCityValue = 601999;
    EXPECT_FALSE(next.Discovered());
    game().BestCityValue = 602000;
    EXPECT_TRUE(next.Discovered());
    EXPECT_TRUE(cities().CityByID(0)->Discovered());
}

TEST_F(CityManagerTest, BuyingEverythingInTheFirstCityPointsAtTheCityValue) {
    ReplaceEconomyTables(SmallTables({10, 10}, {10}, {10}, 1));  // one available slot of each
    OpenCity();
    Build(1, 1, 0);
    EXPECT_TRUE(recorded.notices.Shown(NotificationType::UpgradeCity).empty());
    Build(0, 0, 1);  // the last available slot
    const auto shown = recorded.notices.Shown(NotificationType::UpgradeCity);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text,
              "There is no more room for houses in Town 0.\n\nResearch and boosts raise your earnings.\n\n"
              "Check the city value on the island map.");

    // It comes again when the city starts, but not after a prestige.
    SaveManager::Instance->Save();
    recorded.notices.Clear();
    OpenCity();
    EXPECT_EQ(recorded.notices.Shown(NotificationType::UpgradeCity).size(), 1u);
    prestige().Prestiges = 1;
    recorded.notices.Clear();
    cities().CheckHelpNotification();
    EXPECT_TRUE(recorded.notices.Shown(NotificationType::UpgradeCity).empty());
}

TEST_F(CityManagerTest, StartingACityAnnouncesItAndLogsTheTimeALittleLater) {
    int loaded = 0;
    auto sub = CityManager::CityLoaded.SubscribeScoped([&] { ++loaded; });
    OpenCity();
    EXPECT_EQ(loaded, 1);
    EXPECT_FALSE(log.contains("City loaded: "));
    stepper.RunFor(0.12);
    EXPECT_EQ(log.count("City loaded: "), 1u);
}

TEST_F(CityManagerTest, AnAdoptedCloudSaveSwitchesToItsCity) {
    OpenCity();
    int moves = 0;
    auto sub = CityManager::OnCityPrestige.SubscribeScoped([&] { ++moves; });
    cities().LoadCityFromCloud(4);
    EXPECT_EQ(moves, 1);
    ASSERT_TRUE(RunUntilCity(4));
    EXPECT_EQ(houses().Houses.size(), 10u);  // the slots of city 4
}

}  // namespace
}  // namespace economy_test
