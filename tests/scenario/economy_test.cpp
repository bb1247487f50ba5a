// The economy of a city through the real program: a new player's first minutes, save and resume,
// moving on to the next city, prestige, a damaged save and a kill mid-run.
#include <gtest/gtest.h>

#include "engine/prefs/prefs.h"
#include "support/program.h"
#include "support/research_steps.h"

using testing_support::RunTarnvale;
using testing_support::TempDir;

namespace {
std::vector<std::string> headless(const TempDir& data, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--headless", "--data-dir", data.path().string(), "--seed", "7",
                                  "--wall-clock", "2026-04-01T09:00:00Z", "--uptime", "5000", "--boot-id", "b"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

const char* kNewPlayer =
    "frames 10\n"
    "assert SaveManager.Loaded == true\n"
    "assert CurrentCityID == 0\n"
    "assert GameManager.MoneyPerSec == 0\n"
    "action build-house\n"  // the first house of every city is free
    "action promote 25\n"
    "assert PeopleManager.People == 25\n"
    "assert GameManager.MoneyPerSec == 0\n"  // no store and no car yet
    "action build-store\n"
    "action build-car\n"
    "assert GameManager.MoneyPerSec > 0\n"
    "wait 2m\n"
    "assert Money > 0\n"
    "quit\n";
}  // namespace

TEST(EconomyScenario, NewPlayerBuildsEarnsAndResumesWhereTheyLeft) {
    TempDir data;
    auto first = RunTarnvale(headless(data), kNewPlayer);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const double money = first.state["Money"].get<double>();
    const double perSec = first.state["GameManager"]["MoneyPerSec"].get<double>();
    EXPECT_GT(money, 100 * perSec);  // two minutes of income, less nothing spent on free slots

    auto second = RunTarnvale(headless(data), "frames 10\nassert SaveManager.Loaded == true\nquit\n");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(second.state["HousesSave"], first.state["HousesSave"]);
    EXPECT_EQ(second.state["BusinessesSave"], first.state["BusinessesSave"]);
    EXPECT_EQ(second.state["VehiclesSave"], first.state["VehiclesSave"]);
    EXPECT_EQ(second.state["PeopleManager"]["People"], first.state["PeopleManager"]["People"]);
    // The money is what was saved at quit plus the few frames of this run.
    EXPECT_GE(second.state["Money"].get<double>(), money);
    EXPECT_LE(second.state["Money"].get<double>(), money + perSec * 1.0);
    EXPECT_EQ(second.state["LifetimeEarnigns"].get<double>() >= first.state["LifetimeEarnigns"].get<double>(), true);
}

namespace {
std::string repeat(const std::string& line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += line + "\n";
    return out;
}
}  // namespace

TEST(EconomyScenario, MovingOnKeepsPrestigeTotalsAndAPrestigeRestartsInTheFirstCity) {
    TempDir data;
    const std::string script =
        "frames 10\n"
        "action add-money 1e9\n" +
        repeat("action build-house", 6) + repeat("action build-store", 6) + repeat("action build-car", 6) +
        testing_support::ResearchEverythingSteps() +  // the threshold counts on the city's research
        "action add-people 100000\n"
        "action add-gold 7\n"
        "wait 3\n"
        "assert CityManager.CanPrestige == true\n"
        "assert CityManager.PrestigeAble == true\n"
        "action next-city\n"
        "frames 20\n"
        "assert CurrentCityID == 1\n"
        "assert Money == 0\n"
        "assert CityEarnings == 0\n"
        "assert PrestigeEarnings >= 1e9\n"
        "assert LifetimeEarnigns >= 1e9\n"
        "assert Gold == 7\n"
        "assert HousesManager.HousesBuilt == 0\n"
        "assert BusinessesManager.BusinessesBuilt == 0\n"
        "assert VehiclesManager.VehiclesBuilt == 0\n"
        // Enough earnings since the last prestige for ten points: floor((5e12 / 1e6)^0.15) = 10.
        "action add-money 5e12\n"
        "assert PrestidgeManager.PrestigePointsToCollect == 10\n"
        "action prestige\n"
        "frames 20\n"
        "assert CurrentCityID == 0\n"
        "assert PrestigePoints == 10\n"
        "assert Prestiges == 1\n"
        "assert PrestigeEarnings == 0\n"
        "assert Money == 0\n"
        "assert LifetimeEarnigns >= 5e12\n"
        "assert Gold == 7\n"
        "assert PrestidgeManager.TotalPrestigeMultiplier ~= 2\n"
        "quit\n";
    auto run = RunTarnvale(headless(data), script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The next start opens the first city with the prestige kept.
    auto next = RunTarnvale(headless(data), "frames 10\nassert CurrentCityID == 0\nassert PrestigePoints == 10\nquit\n");
    EXPECT_EQ(next.exitCode, 0) << next.output;
}

TEST(EconomyScenario, ADamagedSaveStartsFromTheBackupAndIsKept) {
    TempDir data;
    auto first = RunTarnvale(headless(data), kNewPlayer);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string damaged = "dGhpcyBpcyBub3QgYSBzYXZl";  // Base64, but not a blob
    {
        std::string error;
        ASSERT_TRUE(engine::Prefs::OpenFile(data.path().string(), error)) << error;
        engine::Prefs::Current().SetString("tarnvale.data", damaged);
        ASSERT_TRUE(engine::Prefs::Current().Save());
        engine::Prefs::Close();
    }
    auto second = RunTarnvale(headless(data), "frames 10\nassert SaveManager.Loaded == true\n"
                                              "assert SaveManager.HasBadBlob == true\nquit\n");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    // The backup is the save before the last one: the same city, slots and citizens.
    EXPECT_EQ(second.state["HousesSave"], first.state["HousesSave"]);
    EXPECT_EQ(second.state["PeopleManager"]["People"], first.state["PeopleManager"]["People"]);
    EXPECT_GT(second.state["Money"].get<double>(), 0.0);
    std::string error;
    ASSERT_TRUE(engine::Prefs::OpenFile(data.path().string(), error)) << error;
    EXPECT_EQ(engine::Prefs::Current().GetString("tarnvale.data.bad"), damaged);
    engine::Prefs::Close();
}

TEST(EconomyScenario, AKillLosesAtMostTheLastThirtySeconds) {
    TempDir data;
    auto killed = RunTarnvale(headless(data), "frames 10\naction build-house\naction promote 10\n"
                                              "wait 95\naction crash\n", false);
    ASSERT_EQ(killed.exitCode, 128 + 9) << killed.output;
    auto next = RunTarnvale(headless(data), "frames 5\nquit\n");
    ASSERT_EQ(next.exitCode, 0) << next.output;
    const double played = next.state["TimePlayed"].get<double>();
    EXPECT_GE(played, 95.0 - 30.0);
    EXPECT_LE(played, 96.0);
    EXPECT_EQ(next.state["PeopleManager"]["People"], 10);
}
