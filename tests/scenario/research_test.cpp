// Research through the real program: tier 1 bought until tier 2 opens with every researched value
// in the dump, a locked tier refused, a city move resetting common research and keeping epic
// research, a restart keeping both; and, in a window, the research screen opened from the HUD, a
// cell bought and the screen closed by taps, with its reference images.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/core/economy_tables.h"
#include "game/progression/upgrades_data.h"
#include "support/golden.h"
#include "support/program.h"
#include "support/research_steps.h"

using testing_support::RunTarnvale;
using testing_support::TempDir;

namespace {

std::vector<std::string> Headless(const TempDir& data) {
    return {"--headless", "--data-dir", data.path().string(), "--seed", "7", "--wall-clock", "2026-04-01T09:00:00Z",
            "--uptime", "5000", "--boot-id", "b"};
}

const game::S_Upgrade& CommonRow(int32_t id) {
    return *game::FindUpgradeRow(game::GetResearchTables().Common.upgradesData, id);
}

std::string Repeat(const std::string& line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += line + "\n";
    return out;
}

}  // namespace

TEST(ResearchScenario, TierOneUntilTierTwoOpensMovesEveryValueByTheTablesAmounts) {
    // The rows this script buys, as the table has them: 5 % houses, 5 % stores, 10 % refill, +10
    // gauge in tier 1; 5 % purchase value in tier 2, which opens at 10 researches.
    ASSERT_EQ(CommonRow(1).RefValue, game::ReferenceValue::C_HousesCapacityIncreased);
    ASSERT_EQ(CommonRow(6).Tier, 2);
    ASSERT_EQ(game::GetResearchTables().Common.minimumResearchesPerTiers.at(1).Value, 10);
    const double houses = CommonRow(1).IncreaseBy, stores = CommonRow(2).IncreaseBy, refill = CommonRow(4).IncreaseBy,
                 gauge = CommonRow(5).IncreaseBy, value = CommonRow(6).IncreaseBy;
    const game::City& city0 = game::GetEconomyTables().Cities[0];
    const double house0 = game::GetEconomyTables().Houses[0].BaseCapacity, store0 = game::GetEconomyTables().Businesses[0].BaseCapacity;
    TempDir data;
    const std::string script =
        "frames 10\naction build-house\naction build-store\naction build-car\naction add-money 1e5\n"
        "assert HousesManager.HousesCapacity == " + std::to_string(house0) + "\n"
        "assert UpgradesManager.Upgrades.0.Cost == " + std::to_string(CommonRow(1).BaseCost) + "\n"
        "action buy-research 1 4\naction buy-research 2 3\naction buy-research 4 2\n"
        "assert UpgradesManager.CommonUpgradesDone == 9\n"
        "action buy-research 5 1\n"  // the tenth: tier 2 opens
        "action buy-research 6 1\n"
        "action grant-epic 103 2\n"
        "frames 2\nquit\n";
    const auto run = RunTarnvale(Headless(data), script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto& s = run.state;
    const auto& values = s["UpgradesManager"]["Values"];
    EXPECT_DOUBLE_EQ(values["C_HousesCapacityIncreased"].get<double>(), 1 + 4 * houses / 100);
    EXPECT_DOUBLE_EQ(s["HousesManager"]["HousesCapacity"].get<double>(), house0 * (1 + 4 * houses / 100));
    EXPECT_NEAR(s["BusinessesManager"]["BusinessesCapacity"].get<double>(), store0 * (1 + 3 * stores / 100), 1e-9);
    EXPECT_NEAR(s["PeopleManager"]["RefillPerSec"].get<double>(), 6 * (1 + 2 * refill / 100), 1e-9);
    EXPECT_DOUBLE_EQ(s["PeopleManager"]["MaxPromotion"].get<double>(), 200 + gauge);
    EXPECT_NEAR(s["BusinessesManager"]["PurchaseValue"].get<double>(), city0.PurchaseValue * (1 + value / 100), 1e-12);
    EXPECT_EQ(s["UpgradesManager"]["CommonUpgradesDone"], 11);
    EXPECT_EQ(s["UpgradesManager"]["LifetimeCommonUpgrades"], 11);
    // The next level of the first row costs its base times the multiplier four times over.
    EXPECT_NEAR(s["UpgradesManager"]["Upgrades"][0]["Cost"].get<double>(), CommonRow(1).BaseCost * std::pow(CommonRow(1).CostMultiplier, 4),
                1e-9);
    EXPECT_EQ(s["UpgradesManager"]["EpicUpgrades"][2]["Level"], 2);
    EXPECT_DOUBLE_EQ(values["E_BirthRateIncreased"].get<double>(), 1.4);
}

TEST(ResearchScenario, ALockedTierIsRefusedWithItsReason) {
    TempDir data;
    const auto run = RunTarnvale(Headless(data), "frames 10\naction add-money 1e5\naction buy-research 6\nquit\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("the tier of research 6 is locked"), std::string::npos) << run.output;
}

TEST(ResearchScenario, AMoveResetsCommonResearchKeepsEpicResearchAndARestartKeepsBoth) {
    TempDir data;
    const std::string first = "frames 10\naction add-money 1e12\n" + Repeat("action build-house", 6) + Repeat("action build-store", 6) +
                              Repeat("action build-car", 6) + testing_support::ResearchEverythingSteps() +
                              "action grant-epic 119 3\naction add-people 100000\nwait 3\n"
                              "assert CityManager.PrestigeAble == true\n"
                              "action next-city\nframes 30\n"
                              "assert CurrentCityID == 1\n"
                              "assert UpgradesManager.CommonUpgradesDone == 0\n"
                              "assert UpgradesManager.Upgrades.0.Level == 0\n"
                              "assert UpgradesManager.Values.C_HousesCapacityIncreased == 1\n"
                              "assert UpgradesManager.EpicUpgrades.18.Level == 3\n"
                              "action add-money 1e6\naction buy-research 3 2\n"
                              "quit\n";
    const auto moved = RunTarnvale(Headless(data), first);
    ASSERT_EQ(moved.exitCode, 0) << moved.output;
    const int lifetime = moved.state["UpgradesManager"]["LifetimeCommonUpgrades"];
    EXPECT_GT(lifetime, 100);

    const auto again = RunTarnvale(Headless(data), "frames 10\nquit\n");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const auto& research = again.state["UpgradesManager"];
    EXPECT_EQ(again.state["CurrentCityID"], 1);
    EXPECT_EQ(research["Upgrades"][2]["Level"], 2);
    EXPECT_EQ(research["CommonUpgradesDone"], 2);
    EXPECT_EQ(research["EpicUpgrades"][18]["Level"], 3);
    EXPECT_DOUBLE_EQ(research["Values"]["E_CityValuation"].get<double>(), 1.15);
    EXPECT_EQ(research["LifetimeCommonUpgrades"], lifetime);
}

TEST(ResearchScreen, OpenedFromTheHudACellBoughtAndClosedByTaps) {
    testing_support::UseOffscreenWindow();
    TempDir work;
    auto shot = [&](const std::string& name) { return work / (name + ".png"); };
    // Taps at window pixels of the 540 × 960 window: the research button under the bank button, the
    // first cell's buy button, the epic tab, the panel's close button, the promote button.
    const std::string script =
        "frames 30\n"
        // In the first city the research button waits for the mission before the first research
        // mission: the first two missions are played and claimed.
        "action build-house\naction build-store\naction build-car\naction promote 20\naction claim-mission\n"
        "action build-car\naction claim-mission\n"
        "action grant-epic 103 2\nframes 5\n"
        "tap 270 480\n"  // the grant's message
        "action add-money 600\n"
        "wait 2\n"  // the badge counts every second
        "screenshot " + shot("research-badge") + "\nframes 1\n"
        "tap 484 340\n"
        "wait 1\n"
        "screenshot " + shot("research-common") + "\nframes 1\n"
        "tap 450 388\n"
        "wait 0.5\n"
        "assert UpgradesManager.Upgrades.0.Level == 1\n"
        "assert UpgradesManager.CommonUpgradesDone == 1\n"  // the money ticks now; the headless test checks the cost
        "action add-money 20000\naction buy-research 5 15\n"
        "wait 0.5\n"  // the cells refresh every quarter of a second
        "screenshot " + shot("research-maxed") + "\nframes 1\n"
        "tap 385 282\n"
        "wait 0.5\n"
        "screenshot " + shot("research-epic") + "\nframes 1\n"
        "tap 487 217\n"
        "wait 1\n"
        "tap 270 835\n"  // the panel has gone: the promote button takes the tap
        "wait 0.5\n"
        "assert PeopleManager.People == 21\n"  // the 20 promoted for the first mission, and this tap
        "quit\n";
    const auto run = RunTarnvale(testing_support::GoldenRunArgs(work.path().string()), script, false);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::pair<std::string, std::string>> shots;
    for (const char* name : {"research-badge", "research-common", "research-maxed", "research-epic"}) shots.emplace_back(name, shot(name));
    testing_support::CheckGoldens(shots, testing_support::kGoldenTolerance);
}
