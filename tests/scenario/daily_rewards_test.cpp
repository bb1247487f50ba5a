// Daily rewards through the real program: one a day three days running across restarts, a second
// collection on the same day refused, the device clock set back or forward moving nothing, and the
// reference image of the calendar panel, collected by a tap on its cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/format.h"
#include "support/golden.h"
#include "support/program.h"

using testing_support::RunTarnvale;
using testing_support::TempDir;

namespace {

constexpr double kDay = 86400;

std::vector<std::string> Headless(const TempDir& data, const std::string& wall, double uptime) {
    return {"--headless", "--data-dir", data.path().string(), "--seed", "7", "--wall-clock", wall,
            "--uptime", engine::DoubleToText(uptime), "--boot-id", "boot-a"};
}

TEST(DailyRewardsScenario, OneADayAcrossRestartsAndTheDeviceClockMovesNothing) {
    TempDir data;
    struct Run {
        const char* what;
        const char* wall;  // the device clock at the start
        double uptime;     // the device's uptime at the start: the game clock follows it
        const char* script;
        int exitCode;
    };
    const Run runs[] = {
        {"day one: at once", "2026-05-01T08:00:00Z", 5000,
         "frames 10\naction collect-daily\nassert DailyRewardManager.Collected == 1\nassert GoldManager.Gold == 10\nquit\n", 0},
        {"the same day: refused", "2026-05-01T09:00:00Z", 8600, "frames 10\naction collect-daily\n", 1},
        {"the device clock two days ahead, 23 h of uptime: refused", "2026-05-03T07:00:00Z", 5000 + 23 * 3600.0,
         "frames 10\naction collect-daily\n", 1},
        {"24 h of uptime later: day two", "2026-05-02T08:00:00Z", 5000 + kDay + 60,
         "frames 10\naction collect-daily\nassert DailyRewardManager.Collected == 2\nquit\n", 0},
        {"the device clock set back a week, 12 h later: refused", "2026-04-25T20:00:00Z", 5000 + 1.5 * kDay + 60,
         "frames 10\naction collect-daily\n", 1},
        {"another 24 h later: day three, the third day running", "2026-05-03T08:02:00Z", 5000 + 2 * kDay + 120,
         "frames 10\naction collect-daily\nassert DailyRewardManager.Collected == 3\nquit\n", 0},
        {"two days later: day four, and only one", "2026-05-05T08:00:00Z", 5000 + 4 * kDay,
         "frames 10\naction collect-daily\nassert DailyRewardManager.Collected == 4\nassert DailyRewardManager.Ready == false\nquit\n", 0},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.what);
        const auto run = RunTarnvale(Headless(data, r.wall, r.uptime), r.script);
        EXPECT_EQ(run.exitCode, r.exitCode) << run.output;
        if (r.exitCode == 1) {
            EXPECT_NE(run.output.find("no daily reward is ready"), std::string::npos) << run.output;
        }
    }
}

// TARNVALE_UPDATE_GOLDEN=1 rewrites tests/golden/daily-rewards.png after an intended change.
TEST(DailyRewardsScenario, ReferenceImageOfTheCalendarOnTheFirstDay) {
    testing_support::UseOffscreenWindow();
    TempDir work;
    const std::string shot = work / "daily-rewards.png";
    const std::string script =
        "frames 30\naction open-daily\nwait 1\n"
        "screenshot " + shot + "\nframes 1\n"
        // A tap on a day still to come only refuses; a tap on the golden day collects it.
        "tap 207 337\nframes 5\nassert DailyRewardManager.Collected == 0\n"
        "tap 82 337\nframes 5\nassert DailyRewardManager.Collected == 1\nquit\n";
    const auto run = RunTarnvale(testing_support::GoldenRunArgs(work.path().string()), script, false);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    testing_support::CheckGoldens({{"daily-rewards", shot}}, testing_support::kGoldenTolerance);
}

}  // namespace
