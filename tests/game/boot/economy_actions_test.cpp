// The economy's script actions: what each does, and the errors a script sees.
#include "game/boot/economy_actions.h"

#include <gtest/gtest.h>

#include "../core/economy_world.h"
#include "engine/app/app.h"
#include "game/core/missions_manager.h"

namespace economy_test {
namespace {

// Each test gets a fresh fixture, and with it a fresh app, so actions registered for one test
// don't carry over to the next.
class EconomyActionsTest : public EconomyWorld {
protected:
    // The base world is set up first; the actions are then registered on this fixture's own app,
    // which Run uses.
    void SetUp() override {
        EconomyWorld::SetUp();
        RegisterEconomyActions(app);
    }
    // Hands back the action's reply text unchanged, so the tests pin the exact wording.
    std::string Run(const std::string& name, std::vector<std::string> args = {}) { return app.RunAction(name, args); }

    engine::App app{engine::AppOptions{}};
};

TEST_F(EconomyActionsTest, WithoutACityEveryActionSaysSo) {
    // add-gold runs here without its amount and still reports the missing city, so the city check
    // comes before the argument check.
    for (const char* name : {"promote", "build-house", "build-store", "build-car", "add-gold", "next-city", "prestige"})
        EXPECT_EQ(Run(name), "no city is loaded") << name;
    EXPECT_EQ(Run("add-money", {"5"}), "no city is loaded");
}

TEST_F(EconomyActionsTest, PurchasesDefaultToTheSlotsOwnIdAndRefuseWithoutMoney) {
    OpenCity();  // city 0: slot 0 of each kind is free
    EXPECT_EQ(Run("build-house"), "");
    EXPECT_EQ(houses().Houses[0].BuildingId, 0);
    EXPECT_EQ(Run("build-store", {"41"}), "");
    EXPECT_EQ(stores().Businesses[0].BuildingId, 41);
    EXPECT_EQ(Run("build-car"), "");
    EXPECT_EQ(vehicles().VehiclesBuilt(), 1);

    // Slot 0 was free, but slot 1 has a price and no money has been added yet; the refusal must
    // leave the count at 1.
    EXPECT_EQ(Run("build-house"), "not enough money");
    EXPECT_EQ(houses().HousesBuilt(), 1);
    // The balance is still too low here, yet the bad ID is what gets reported: arguments are
    // parsed before the price is checked.
    EXPECT_EQ(Run("build-house", {"x"}), "expected a building ID, found \"x\"");

    EXPECT_EQ(Run("add-money", {"1e9"}), "");
    // Exactly 1e9 also shows that the three free purchases left the balance at zero.
    EXPECT_EQ(game().Money, 1e9);
    EXPECT_EQ(game().LifetimeEarnigns, 1e9);
    // Slots 1 to 5 join the free slot 0, filling all six, so the next call finds none left.
    for (int i = 1; i < 6; ++i) EXPECT_EQ(Run("build-house"), "");
    EXPECT_EQ(Run("build-house"), "every house is bought");
    EXPECT_EQ(houses().Houses[5].BuildingId, 5);
}

TEST_F(EconomyActionsTest, PromoteAddsCitizensAndReleasesTheButton) {
    OpenCity();
    Run("build-house");
    EXPECT_EQ(Run("promote", {"7"}), "");
    EXPECT_EQ(people().People(), 7);
    // A promotion must not leave the button held down after the action returns.
    EXPECT_FALSE(people().buttonTapped);
    EXPECT_EQ(Run("promote"), "");
    // Without an argument the count is one: 7 + 1 = 8.
    EXPECT_EQ(people().People(), 8);
    EXPECT_EQ(Run("promote", {"-2"}), "expected a count of promotions, found \"-2\"");
}

TEST_F(EconomyActionsTest, MoneyGoldAndBadAmounts) {
    OpenCity();
    EXPECT_EQ(Run("add-gold", {"25"}), "");
    EXPECT_EQ(gold().Gold, 25);
    EXPECT_EQ(Run("add-gold", {"2.5"}), "expected one whole amount of gold");
    EXPECT_EQ(Run("add-money", {"lots"}), "expected one amount of money");
    // Standard float parsing accepts "nan" as a number, so it needs refusing separately from plain
    // text.
    EXPECT_EQ(Run("add-money", {"nan"}), "expected one amount of money");
    EXPECT_EQ(Run("add-money"), "expected one amount of money");
    // Adding less is no way to spend: it would lower the earnings totals that never go down.
    EXPECT_EQ(Run("add-money", {"-5"}), "expected an amount of money >= 0 (money is spent by buying, not by adding less)");
    EXPECT_EQ(Run("add-gold", {"-5"}), "expected an amount of gold >= 0");
    EXPECT_EQ(game().Money, 0);
    EXPECT_EQ(game().LifetimeEarnigns, 0);
    // Still the 25 from the first call: refused amounts change nothing.
    EXPECT_EQ(gold().Gold, 25);
}

TEST_F(EconomyActionsTest, NextCityNeedsTheUnlockAndPrestigeRestarts) {
    OpenCity();
    EXPECT_EQ(Run("next-city"), "the next city is not unlocked yet");
    // Sets the unlock directly instead of earning it through play.
    cities().PrestigeAble = true;
    EXPECT_EQ(Run("next-city"), "");
    // The city change takes frames to finish, and the lines below need the new city, so a failure
    // ends the test here.
    ASSERT_TRUE(RunUntilCity(1));
    game().PrestigeEarnings = 4.65e12;
    EXPECT_EQ(Run("prestige"), "");
    ASSERT_TRUE(RunUntilCity(0));
    EXPECT_EQ(prestige().PrestigePoints, 10);
    EXPECT_EQ(Run("save"), "");
    cities().SetCityByID(10);
    EXPECT_EQ(Run("next-city"), "this is the last city");
}

TEST_F(EconomyActionsTest, ClaimMissionClaimsOnlyADoneMission) {
    const MissionsData real = GetMissionsData();
    // The table is swapped before the city opens, leaving one mission: hold 10 money, earn 3 gold.
    ReplaceMissionsData(MissionsData{{Mission(0, MissionType::MoneyInBank, 10, ZebReward(RewardType::Gold, 3))}});
    OpenCity();
    EXPECT_EQ(Run("claim-mission"), "mission 0 is not done yet");
    // Exactly the target amount is enough to finish the mission.
    game().Money = 10;
    EXPECT_EQ(Run("claim-mission"), "");
    EXPECT_EQ(gold().Gold, 3);
    EXPECT_EQ(Run("claim-mission"), "every mission is claimed");
    // The table is shared beyond this test. EXPECT failures carry on to this line, whereas an
    // ASSERT above would return early and skip the restore.
    ReplaceMissionsData(real);
}

}  // namespace
}  // namespace economy_test
