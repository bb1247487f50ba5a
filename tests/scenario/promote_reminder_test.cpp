// The promote reminder in a window (SDL's offscreen driver): in the first city, with 25 citizens and
// the gauge left full, pointing hands appear beside the promote button; after a prestige they are
// gone and never come back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/golden.h"
#include "support/program.h"

using testing_support::RunTarnvale;
using testing_support::TempDir;

TEST(PromoteReminder, HandsForAFullGaugeInTheFirstCityAndNeverAfterAPrestige) {
    testing_support::UseOffscreenWindow();
    const auto shot = (std::filesystem::path(testing_support::KeptScreenshotsDir("promote-reminder")) / "hands.png").string();
    TempDir data;
    const auto run = RunTarnvale(
        {"--data-dir", data.path().string(), "--size", "540x960", "--seed", "5", "--fixed-dt", "0.05"},
        "frames 30\n"
        "action build-house\n"
        "action add-people 10\n"
        "wait 30\n"
        "assert PromoteButtonReminder.HandsShown == false\n"  // fewer than 25 citizens
        "action add-people 20\n"
        "wait 3\n"
        "assert PromoteButtonReminder.HandsShown == false\n"  // not yet 5 s of a full gauge
        "wait 5\n"
        "assert PromoteButtonReminder.HandsShown == true\n"
        "screenshot " + shot + "\n"
        "frames 1\n"
        "action prestige\n"
        "frames 40\n"
        "action build-house\n"
        "action add-people 30\n"
        "wait 40\n"
        "assert PromoteButtonReminder.HandsShown == false\n"
        "assert PromoteButtonReminder.Ended == true\n"
        "quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
}
