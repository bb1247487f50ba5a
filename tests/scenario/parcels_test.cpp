// Parcels through the real program: a common parcel given, started, carried across restarts while
// the device clock is set back and forward, unlocked after its two hours of game clock and opened;
// an epic one bought open for its gold price.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/format.h"
#include "support/program.h"

using testing_support::RunTarnvale;
using testing_support::TempDir;

namespace {

std::vector<std::string> Headless(const TempDir& data, const std::string& wall, double uptime) {
    return {"--headless", "--data-dir", data.path().string(), "--seed", "7", "--wall-clock", wall,
            "--uptime", engine::DoubleToText(uptime), "--boot-id", "boot-a"};
}

TEST(ParcelsScenario, UnlocksOverTwoHoursOfGameClockAcrossRestartsAndOpens) {
    TempDir data;
    constexpr double kStart = 5000;  // the device's uptime at the first run: the game clock follows it

    // A common parcel starts unlocking; an epic one is bought open for 8 h × 30 gold and opened.
    auto first = RunTarnvale(Headless(data, "2026-06-01T08:00:00Z", kStart),
                             "frames 10\n"
                             "action parcel-give Common\naction parcel-give Epic\n"
                             "action parcel-start 0\n"
                             "assert ParcelManager.Slots.0.Status == Unlocking\n"
                             "assert ParcelManager.Slots.0.RemainingSeconds ~= 7200 1\n"
                             "assert ParcelManager.Slots.1.Status == Locked\n"
                             "assert ParcelManager.Slots.1.InstantBuyPrice == 240\n"
                             "assert ParcelManager.CanStartUnlocking == false\n"
                             "assert GoldManager.Gold == 0\n"
                             "action add-gold 240\n"
                             "action parcel-unlock-now 1\n"
                             "assert GoldManager.Gold == 0\n"
                             "assert ParcelManager.Slots.1.Status == Unlocked\n"
                             "action parcel-open 1\n"
                             "assert ParcelManager.Slots.1.Type == Empty\n"
                             "assert ParcelManager.OpenedParcels == 1\n"
                             "quit\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const int epicGold = first.state["GoldManager"]["Gold"];
    EXPECT_GE(epicGold, 25);
    EXPECT_LE(epicGold, 29);

    // A restart an hour later with the device clock set back a day: an hour is left, not more, not less.
    auto back = RunTarnvale(Headless(data, "2026-05-31T09:00:00Z", kStart + 3600),
                            "frames 10\n"
                            "assert ParcelManager.Slots.0.Type == Common\n"
                            "assert ParcelManager.Slots.0.Status == Unlocking\n"
                            "assert ParcelManager.Slots.0.RemainingSeconds ~= 3600 2\n"
                            "assert ParcelManager.Slots.0.InstantBuyPrice == 30\n"
                            "quit\n");
    ASSERT_EQ(back.exitCode, 0) << back.output;

    // The device clock two days ahead, 59 minutes more: still locked, and opening is refused.
    auto ahead = RunTarnvale(Headless(data, "2026-06-03T10:00:00Z", kStart + 3600 + 59 * 60),
                             "frames 10\nassert ParcelManager.Slots.0.Status == Unlocking\naction parcel-open 0\n");
    EXPECT_EQ(ahead.exitCode, 1) << ahead.output;
    EXPECT_NE(ahead.output.find("not unlocked yet"), std::string::npos) << ahead.output;

    // Past the two hours of game clock: unlocked, and opened for its contents.
    auto done = RunTarnvale(Headless(data, "2026-06-01T10:01:00Z", kStart + 7200 + 60),
                            "frames 10\n"
                            "assert ParcelManager.Slots.0.Status == Unlocked\n"
                            "assert UpgradesManager.EpicUpgradesDone >= 3\n"  // the epic parcel's research
                            "action parcel-open 0\n"
                            "assert ParcelManager.Slots.0.Type == Empty\n"
                            "assert ParcelManager.OpenedParcels == 2\n"
                            "assert ParcelManager.CanStartUnlocking == true\n"
                            "quit\n");
    ASSERT_EQ(done.exitCode, 0) << done.output;
    const int researchBefore = back.state["UpgradesManager"]["EpicUpgradesDone"];
    EXPECT_EQ(done.state["UpgradesManager"]["EpicUpgradesDone"], researchBefore + 1) << "a common parcel's one level";
}

TEST(ParcelsScenario, RefusedActionsSayWhy) {
    struct Case {
        const char* script;
        const char* reason;
    };
    const Case cases[] = {
        {"action parcel-start 0\n", "is empty"},
        {"action parcel-start 4\n", "no parcel slot 4"},
        {"action parcel-give Huge\n", "expected Common, Rare or Epic"},
        {"action parcel-give Rare\naction parcel-give\naction parcel-start 0\naction parcel-start 1\n", "another parcel is unlocking"},
        {"action parcel-give Rare\naction parcel-unlock-now 0\n", "not enough gold: the parcel costs 120"},
        {"action parcel-give\naction parcel-give\naction parcel-give\naction parcel-give\naction parcel-give\n", "the parcel is lost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        TempDir data;
        const auto run = RunTarnvale(Headless(data, "2026-06-01T08:00:00Z", 5000), std::string("frames 5\n") + c.script);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
    }
}

}  // namespace
