// Offline income through the real program: play, start an x2 and quit; come back after the device
// clocks moved (two hours later, the wall clock set back a day, a device restart, under a minute)
// and find exactly what the reckoning owes; boosts and flags through the script actions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/datetime.h"
#include "engine/core/format.h"
#include "support/program.h"

using testing_support::RunTarnvale;
using testing_support::TempDir;

namespace {

constexpr double kUptimeAtStart = 5000;
constexpr const char* kWallAtStart = "2026-04-01T09:00:00Z";

std::vector<std::string> Headless(const TempDir& data, const std::string& wall, double uptime, const std::string& boot) {
    return {"--headless", "--data-dir", data.path().string(), "--seed", "7", "--wall-clock", wall,
            "--uptime", engine::DoubleToText(uptime), "--boot-id", boot};
}

// Builds the free first house, store and car, invites 20 citizens, researches births (a citizen a
// minute in each house, after ten researches that open their tier and change no income), plays a
// minute, starts the x2 for half an hour (catalogue ID 0) and plays 5 more seconds before quitting.
const char* kPlayAndBoost =
    "frames 10\n"
    "action build-house\n"
    "action build-store\n"
    "action build-car\n"
    "action promote 20\n"
    "action add-money 5000\n"
    "action buy-research 4 5\n"  // the invite gauge's refill
    "action buy-research 5 5\n"  // and its size
    "action buy-research 8 2\n"  // births
    "assert HousesManager.BirthsPerHousePerMinute == 1\n"
    "wait 1m\n"
    "action give-multiplier 0\n"
    "action use-multiplier 0\n"
    "assert BoostsManager.BoostValue == 2\n"
    "assert MultipliersManager.Running.0.Multiplier == 2\n"
    "wait 5\n"
    "quit\n";

double Seconds(const nlohmann::json& isoText) {
    return engine::DateTime::ParseIso(isoText.get<std::string>())->ToUnixSeconds();
}

struct FirstRun {
    double money = 0;
    double perSec = 0;
    double x2Seconds = 0;  // how long the x2 still ran after the save
    double placesLeft = 0;  // in the one house
};

FirstRun PlayAndBoost(const TempDir& data) {
    auto run = RunTarnvale(Headless(data, kWallAtStart, kUptimeAtStart, "boot-a"), kPlayAndBoost);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    FirstRun out;
    out.money = run.state["Money"].get<double>();
    out.perSec = run.state["GameManager"]["MoneyPerSec"].get<double>();
    // The quit saved the clock in its last frame, the one the dump describes.
    out.x2Seconds = Seconds(run.state["MultipliersManager"]["Running"][0]["EndTime"]) - Seconds(run.state["ZEBTime"]["UTCNow"]);
    out.placesLeft = run.state["HousesManager"]["HousesCapacity"].get<double>() -
                     run.state["HousesManager"]["PeopleCount"][0].get<double>();
    EXPECT_GT(out.perSec, 0);
    EXPECT_GT(out.placesLeft, 1);
    EXPECT_NEAR(out.x2Seconds, 30 * 60 - 5, 0.1);
    return out;
}

// What two hours away (the cap) pay: the x2 part, then the base rate, at a fifth.
double TwoHoursOwed(const FirstRun& first) {
    return (first.x2Seconds * 2 + (7200 - first.x2Seconds)) * first.perSec * 0.2;
}

// Comes back, checks the waiting reward against `owed` to the cent, collects it, and checks that the
// money rose by it (plus the second of income while the panel waited).
void ComeBackAndCollect(const TempDir& data, const FirstRun& first, const std::string& wall, double uptime,
                        const std::string& boot, double owed) {
    const std::string script =
        "wait 1\n"
        "assert OfflineManager.WaitindToCollect == true\n"
        "assert OfflineManager.OfflineTimeSpan == 7200\n"
        "assert OfflineManager.Money ~= " + engine::DoubleToText(owed) + " 0.01\n"
        // 0.2 × 120 minutes × 1 a minute = 24 born, but the house has room for fewer.
        "assert OfflineManager.People ~= " + engine::DoubleToText(std::min(24.0, first.placesLeft)) + " 1e-9\n"
        "assert BoostsManager.BoostValue == 1\n"  // the x2 ended while away
        "action collect-offline\n"
        "assert OfflineManager.WaitindToCollect == false\n"
        "assert HousesManager.PeopleCount.0 ~= 25 1e-9\n"  // full
        "assert Money >= " + engine::DoubleToText(first.money + owed - 0.01) + "\n"
        "assert Money <= " + engine::DoubleToText(first.money + owed + 2 * first.perSec) + "\n"
        "quit\n";
    auto run = RunTarnvale(Headless(data, wall, uptime, boot), script);
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace

TEST(OfflineIncomeScenario, TwoHoursAwayPayTheX2SegmentAndTheBaseRateAtTheOfflineRatio) {
    TempDir data;
    const FirstRun first = PlayAndBoost(data);
    // About a minute of play passed in the first run; the device clocks then move two hours on.
    ComeBackAndCollect(data, first, "2026-04-01T11:01:06Z", kUptimeAtStart + 66 + 7200, "boot-a", TwoHoursOwed(first));
}

TEST(OfflineIncomeScenario, TheWallClockSetBackADayNeitherAddsNorTakes) {
    TempDir data;
    const FirstRun first = PlayAndBoost(data);
    // Two hours pass on the uptime; the player has set the device clock a day back meanwhile.
    ComeBackAndCollect(data, first, "2026-03-31T11:01:06Z", kUptimeAtStart + 66 + 7200, "boot-a", TwoHoursOwed(first));
}

TEST(OfflineIncomeScenario, ADeviceRestartFallsBackToTheWallClock) {
    TempDir data;
    const FirstRun first = PlayAndBoost(data);
    // The device restarted: the uptime began again (5 minutes), the wall clock tells two hours.
    ComeBackAndCollect(data, first, "2026-04-01T11:01:06Z", 300, "boot-b", TwoHoursOwed(first));
}

TEST(OfflineIncomeScenario, UnderAMinuteAwayIsHandedOverAtOnceInFull) {
    TempDir data;
    const FirstRun first = PlayAndBoost(data);
    auto run = RunTarnvale(Headless(data, "2026-04-01T09:01:36Z", kUptimeAtStart + 66 + 30, "boot-a"),
                           "wait 1\n"
                           "assert OfflineManager.WaitindToCollect == false\n"
                           "quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto& offline = run.state["OfflineManager"];
    const double away = offline["OfflineTimeSpan"].get<double>();
    EXPECT_GT(away, 30);
    EXPECT_LT(away, 32.1);  // whole seconds of uptime, then a frame and half a second of waiting
    // The x2 still ran for all of it; no offline ratio for a short absence, and births at their full rate.
    EXPECT_NEAR(offline["Money"].get<double>(), away * first.perSec * 2, 0.01);
    EXPECT_NEAR(offline["People"].get<double>(), away / 60, 1e-9);
    const double credited = run.state["Money"].get<double>() - first.money;
    EXPECT_GE(credited, offline["Money"].get<double>() - 0.01);
    EXPECT_LE(credited, offline["Money"].get<double>() + 2 * 2 * first.perSec);  // and a second of boosted play
}

// The welcome-back panel covers the HUD's mission button: the mission panel is refused until the
// income is collected, and opens without it.
TEST(OfflineIncomeScenario, TheMissionPanelWaitsUntilTheOfflineIncomeIsCollected) {
    TempDir data;
    auto first = RunTarnvale(Headless(data, kWallAtStart, kUptimeAtStart, "boot-a"),
                             "frames 10\naction build-house\naction build-store\naction build-car\naction promote 20\nwait 1m\n"
                             "action open-missions\nquit\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    auto back = RunTarnvale(Headless(data, "2026-04-01T11:01:06Z", kUptimeAtStart + 66 + 7200, "boot-a"),
                            "wait 1\n"
                            "assert OfflineManager.WaitindToCollect == true\n"
                            "action open-missions\n"
                            "quit\n");
    EXPECT_EQ(back.exitCode, 1) << back.output;
    EXPECT_NE(back.output.find("collect the offline income first"), std::string::npos) << back.output;
}

TEST(OfflineIncomeScenario, ScriptActionsRefuseWhatCannotBeDone) {
    TempDir data;
    struct Case {
        const char* step;
        const char* reason;
    };
    for (const Case& c : {Case{"action use-multiplier 0", "no multiplier 0 in stock"},
                          Case{"action give-multiplier 99", "no multiplier has the ID 99"},
                          Case{"action give-multiplier 0 0", "expected a positive count"},
                          Case{"action set-flag X3Boost on", "expected X2Boost or X2Offline"},
                          Case{"action collect-offline", "no offline income waits for collection"},
                          Case{"action watch-ad maybe", "expected finished, closed or none"}}) {
        SCOPED_TRACE(c.step);
        auto run = RunTarnvale(Headless(data, kWallAtStart, kUptimeAtStart, "boot-a"),
                               std::string("frames 10\n") + c.step + "\n");
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
    }
    auto flags = RunTarnvale(Headless(data, kWallAtStart, kUptimeAtStart, "boot-a"),
                             "frames 10\n"
                             "action set-flag X2Offline on\n"
                             "action set-flag X2Boost on\n"
                             "assert OfflineManager.MaxOfflineTimeSpan == 14400\n"
                             "assert OfflineManager.OfflineIncomeRatio ~= 0.4 1e-12\n"
                             "assert BoostsManager.BoostValue == 2\n"
                             "action give-multiplier 4 2\n"
                             "action use-multiplier 4\n"
                             "action use-multiplier 4\n"
                             "assert BoostsManager.BoostValue == 20\n"
                             "assert MultipliersManager.FirstEndIn ~= 1800 0.1\n"
                             "quit\n");
    EXPECT_EQ(flags.exitCode, 0) << flags.output;
    EXPECT_EQ(flags.state["X2Offline"], true);
    EXPECT_EQ(flags.state["LifetimeBoostUsed"], 2);
}
