// The promote button's enlarged touch area in a window (SDL's offscreen driver): a tap beside the
// button 0.3 s after a tap on it still promotes; 0.6 s after, or 1 s after, it lands on the city.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/program.h"

using testing_support::RunTarnvale;
using testing_support::TempDir;

namespace {

// On a 540 × 960 window the promote button is a disc of radius 72 around (270, 835); 95 px to its
// right lies outside it and inside the enlarged area.
constexpr const char* kOnTheButton = "tap 270 835\n";
constexpr const char* kBesideIt = "tap 365 835\n";

}  // namespace

TEST(PromoteExtendArea, TapsThatDriftOffTheButtonCountOnlyWhileTappingQuickly) {
    testing_support::UseOffscreenWindow();
    struct Case {
        const char* gap;
        int people;
    };
    for (const Case& c : {Case{"0.3", 2}, Case{"0.6", 1}}) {
        SCOPED_TRACE(c.gap);
        TempDir data;
        const auto run = RunTarnvale(
            {"--data-dir", data.path().string(), "--size", "540x960", "--seed", "5", "--fixed-dt", "0.05"},
            std::string("frames 30\naction build-house\nwait 1\n") + kOnTheButton + "wait " + c.gap + "\n" + kBesideIt +
                "wait 1\n"
                "assert PromoteButtonExtendArea.Enabled == false\n" +
                kBesideIt + "frames 3\nquit\n");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.state["PeopleManager"]["People"], c.people);
    }
}
