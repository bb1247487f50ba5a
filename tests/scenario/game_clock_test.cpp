// The game clock across runs of the real program: uptime rules, wall-clock changes and restarts.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/datetime.h"
#include "engine/prefs/prefs.h"
#include "support/program.h"

using testing_support::RunTarnvale;
using testing_support::TempDir;

namespace {
std::vector<std::string> headless(const TempDir& data, const std::string& wall, const std::string& uptime,
                                  const std::string& boot, const std::string& runFor = "1") {
    return {"--headless", "--data-dir", data.path().string(), "--wall-clock", wall, "--uptime", uptime,
            "--boot-id", boot, "--run-for", runFor};
}
}  // namespace

TEST(GameClockScenario, ContinuesAcrossRunsByUptimeAndFallsBackAfterRestarts) {
    TempDir data;
    // First run: the game clock starts at the device's time and runs an hour.
    auto first = RunTarnvale(headless(data, "2026-03-01T10:00:00Z", "1000", "boot-a", "3600"),
                             "assert ZEBTime.UTCNow ~= 2026-03-01T10:00:00Z 0.001\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(first.state["ZEBTime"]["UTCNow"], "2026-03-01T11:00:00.0000000Z");

    // Each later run plays one second, so the quit writes the save and the clock record.
    // The device clock jumped a day ahead while the uptime moved one hour: one hour passed.
    auto jumped = RunTarnvale(headless(data, "2026-03-02T12:00:00Z", "8200", "boot-a"),
                              "assert ZEBTime.UTCNow ~= 2026-03-01T12:00:00Z 0.001\n"
                              "assert ZEBTime.OfflineTimeSpan ~= 3600 0.001\n"
                              "assert ZEBTime.DeviceRestarted == false\n");
    ASSERT_EQ(jumped.exitCode, 0) << jumped.output;

    // A restart (the uptime dropped): the wall clock moved two hours, which is more than the uptime.
    auto restarted = RunTarnvale(headless(data, "2026-03-02T14:00:01Z", "300", "boot-b"),
                                 "assert ZEBTime.DeviceRestarted == true\n"
                                 "assert ZEBTime.UTCNow ~= 2026-03-01T14:00:01Z 0.001\n");
    ASSERT_EQ(restarted.exitCode, 0) << restarted.output;

    // A restart after which the device has been up longer than at the save: the new boot is
    // recognised and the uptime since it (larger than the wall-clock difference) is the time away.
    auto longUp = RunTarnvale(headless(data, "2026-03-02T15:00:02Z", "20000", "boot-c"),
                              "assert ZEBTime.DeviceRestarted == true\n"
                              "assert ZEBTime.UTCNow ~= 2026-03-01T19:33:22Z 0.001\n");
    ASSERT_EQ(longUp.exitCode, 0) << longUp.output;

    // A restart with the wall clock set back: the clock never runs backwards.
    auto setBack = RunTarnvale(headless(data, "2026-02-01T00:00:00Z", "50", "boot-d"),
                               "assert ZEBTime.OfflineTimeSpan ~= 50 0.001\n"
                               "assert ZEBTime.UTCNow ~= 2026-03-01T19:34:13Z 0.001\n");
    ASSERT_EQ(setBack.exitCode, 0) << setBack.output;
}

TEST(GameClockScenario, TimeAwayInTheBackgroundCountsByUptime) {
    TempDir data;
    auto run = RunTarnvale(headless(data, "2026-05-01T08:00:00Z", "500", "boot-a"),
                           "wait 10\n"
                           "pause\n"
                           "wall +1d\n"      // the player moves the device clock a day ahead...
                           "wait 1h\n"       // ...while an hour passes
                           "resume\n"
                           "assert ZEBTime.OfflineTimeSpan ~= 3600 0.001\n"
                           "assert ZEBTime.UTCNow ~= 2026-05-01T09:00:10Z 0.001\n"
                           "wait 10m\n"
                           "action save-clock\n"  // a save in between does not move the reference
                           "assert ZEBTime.OfflineTimeSpan ~= 4200 0.02\n"
                           "pause\n"
                           "restart 30 2h\n"  // the device restarts and is off for two hours
                           "resume\n"
                           "assert ZEBTime.DeviceRestarted == true\n"
                           "assert ZEBTime.UTCNow ~= 2026-05-01T11:10:10Z 0.02\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(GameClockScenario, UnreadableClockRecordStartsAfreshAndIsRewritten) {
    TempDir data;
    {
        std::string error;
        ASSERT_TRUE(engine::Prefs::OpenFile(data.path().string(), error)) << error;
        engine::Prefs::Current().SetString("tarnvale.time", "not a clock record!");
        ASSERT_TRUE(engine::Prefs::Current().Save());
        engine::Prefs::Close();
    }
    auto run = RunTarnvale(headless(data, "2026-07-01T00:00:00Z", "100", "boot-a"),
                           "assert ZEBTime.UTCNow ~= 2026-07-01T00:00:00Z 0.001\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("cannot be read"), std::string::npos) << run.output;
    // The record was rewritten (and saved again at the quit after one second of play): the next
    // run reads it without complaint and continues.
    auto next = RunTarnvale(headless(data, "2026-07-01T00:10:00Z", "700", "boot-a"),
                            "assert ZEBTime.UTCNow ~= 2026-07-01T00:10:01Z 0.001\n");
    EXPECT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(next.output.find("cannot be read"), std::string::npos) << next.output;
}

// Device clocks no device can show: the game clock never goes back, never freezes, and one
// reckoning never moves it by more than a day (the longest wait any feature reads off it).
TEST(GameClockScenario, ImpossibleDeviceClocksNeitherFreezeNorRewindNorFlingTheGameClock) {
    struct Device {
        const char* wall;
        const char* uptime;
        const char* boot;
        const char* script;
    };
    const struct {
        const char* name;
        Device first, second;
        double awayMin, awayMax;  // what the second run's start may credit, in seconds
    } cases[] = {
        {"saved while the wall clock read 1970, then a restart",
         {"1970-01-01T00:00:00Z", "5000", "a", ""}, {"2026-06-01T12:00:00Z", "100", "b", ""}, 100, 100},
        {"saved at 9999-12-31",
         {"9999-12-31T00:00:00Z", "5000", "a", ""}, {"2026-06-01T12:00:00Z", "5100", "a", ""}, 100, 100},
        {"a restart with the wall clock a year back",
         {"2026-06-01T12:00:00Z", "5000", "a", ""}, {"2025-06-01T12:00:00Z", "50", "b", ""}, 50, 50},
        {"a huge uptime",
         {"2026-06-01T12:00:00Z", "5000", "a", ""}, {"2026-06-01T13:00:00Z", "1e15", "a", ""}, 86400, 86400},
        {"an infinite uptime written at the save, then the wall clock a year back",
         {"2026-06-01T12:00:00Z", "5000", "a", "uptime 1e308\nuptime 1e308\naction save-clock\n"},
         {"2025-06-01T12:00:00Z", "5100", "a", ""}, 0, 86400},
        {"no boot identity, the wall clock a day ahead",
         {"2026-06-01T12:00:00Z", "5000", "", ""}, {"2026-06-02T12:00:00Z", "5600", "", ""}, 600, 600},
    };
    auto gameTime = [](const testing_support::ProgramRun& run) {
        const auto t = engine::DateTime::ParseIso(run.state["ZEBTime"]["UTCNow"].get<std::string>());
        return t ? t->ToUnixSeconds() : std::nan("");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        auto args = [&](const Device& d) {
            std::vector<std::string> a{"--headless", "--data-dir", data.path().string(), "--wall-clock", d.wall, "--uptime", d.uptime};
            if (*d.boot) a.insert(a.end(), {"--boot-id", d.boot});
            return a;
        };
        auto first = RunTarnvale(args(c.first), std::string("frames 2\n") + c.first.script + "quit\n");
        ASSERT_EQ(first.exitCode, 0) << first.output;
        // The second run plays a minute: its clock must move by that minute on top of the time away.
        auto second = RunTarnvale(args(c.second), "frames 1\nwait 60\nquit\n");
        ASSERT_EQ(second.exitCode, 0) << second.output;
        EXPECT_EQ(second.output.find("cannot be read"), std::string::npos) << second.output;
        const double moved = gameTime(second) - gameTime(first);
        EXPECT_GE(moved, c.awayMin + 60 - 0.5) << second.state["ZEBTime"].dump();
        EXPECT_LE(moved, c.awayMax + 60 + 0.5) << second.state["ZEBTime"].dump();
    }
}
