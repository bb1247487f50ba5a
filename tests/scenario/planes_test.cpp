// Planes in the real program, in a window (SDL's offscreen driver): a plane crosses the city with its
// marker, a tap at the plane's point on screen (read from the dump of a first run that stops there)
// catches its package, the package falls, lands and pays out with its floating label, and a second
// tap on the same plane does nothing. Headless, a script catches planes without any picture, and a
// special delivery's package brings a parcel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/program.h"

using testing_support::RunTarnvale;
using testing_support::TempDir;

namespace {

std::vector<std::string> Window(const TempDir& data) {
    return {"--data-dir", data.path().string(), "--size", "540x960", "--seed", "3", "--fixed-dt", "0.05",
            "--wall-clock", "2026-04-01T09:00:00Z", "--uptime", "5000", "--boot-id", "planes"};
}

// A small working city, then a plane; it flies 3.5 s, which brings it over the middle of the view,
// where the picture is taken.
std::string Prefix(const std::string& screenshot) {
    return "frames 30\n"
           "action add-money 1e5\n"
           "action build-house\naction build-store\naction build-car\n"
           "action add-people 50\n"
           "wait 2\n"
           "action spawn-plane\n"
           "wait 3.5\n"
           "screenshot " + screenshot + "\n"
           "frames 1\n";
}

}  // namespace

TEST(PlanesScenario, APlaneIsCaughtByATapWhereItIsOnScreenAndItsPackagePaysOut) {
    testing_support::UseOffscreenWindow();
    const std::filesystem::path out = testing_support::KeptScreenshotsDir("planes");
    const auto shot = [&](const std::string& name) { return (out / (name + ".png")).string(); };

    // Where the plane is when the tap comes.
    TempDir first;
    const auto look = RunTarnvale(Window(first), Prefix(shot("plane-and-marker")) + "quit\n");
    ASSERT_EQ(look.exitCode, 0) << look.output;
    const auto& planes = look.state["PlaneManager"]["Planes"];
    ASSERT_EQ(planes.size(), 1u);
    const auto& plane = planes[0];
    ASSERT_TRUE(plane["OnScreen"].get<bool>()) << plane.dump();
    ASSERT_TRUE(plane["HasPackage"].get<bool>());
    const int x = static_cast<int>(std::lround(plane["Screen"][0].get<double>()));
    const int y = static_cast<int>(std::lround(plane["Screen"][1].get<double>()));
    // Clear of the HUD's top bar and the promote button, where a tap would not reach the city.
    ASSERT_GT(y, 200);
    ASSERT_LT(y, 700);
    EXPECT_EQ(look.state["PlaneIndicators"]["Markers"].size(), 1u);
    const double moneyBefore = look.state["Money"].get<double>();

    // The same run again, with a finger there.
    TempDir second;
    const std::string tap = "tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
    const auto run = RunTarnvale(Window(second), Prefix(shot("plane-and-marker")) + tap +
                                                     "frames 2\n"
                                                     "assert PlaneManager.LifetimePackagesCaught == 1\n"
                                                     "assert PlaneManager.Planes.0.HasPackage == false\n"
                                                     "wait 0.6\n"
                                                     "screenshot " + shot("package-falling") + "\n"
                                                     "frames 1\n"
                                                     "wait 0.75\n"
                                                     "screenshot " + shot("package-label") + "\n"
                                                     "frames 1\n"
                                                     // a second tap where the plane was: nothing more
                                                     + tap +
                                                     "frames 2\n"
                                                     "assert PlaneManager.LifetimePackagesCaught == 1\n"
                                                     "wait 1\n"
                                                     "quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.state["LifetimePackagesCaught"], 1);  // saved for good
    EXPECT_TRUE(run.state["PlaneManager"]["Packages"].empty());  // opened and gone
    // The package paid more than the few seconds of income that passed meanwhile (it is money or
    // gold, by the plane's draw).
    const double income = run.state["GameManager"]["MoneyPerSec"].get<double>();
    const bool paidMoney = run.state["Money"].get<double>() > moneyBefore + 6 * income;
    const bool paidGold = run.state["Gold"].get<int>() >= 4;
    EXPECT_TRUE(paidMoney || paidGold) << run.state["Money"] << " " << run.state["Gold"];
}

TEST(PlanesScenario, HeadlessPlanesAreCaughtByScriptASpecialDeliveryBringsAParcelAndTheCountSurvivesARestart) {
    TempDir data;
    const std::vector<std::string> args = {"--headless", "--data-dir", data.path().string(), "--seed", "4"};
    const auto run = RunTarnvale(args,
                                 "frames 10\n"
                                 "action spawn-plane special\n"
                                 "action spawn-plane\n"
                                 "frames 2\n"
                                 "assert PlaneManager.Planes.0.Kind == SpecialDelivery\n"
                                 "action catch-plane\n"
                                 "action catch-plane\n"
                                 "frames 2\n"
                                 "assert PlaneManager.LifetimePackagesCaught == 2\n"
                                 "wait 2\n"  // both packages land and open
                                 "action catch-plane\n"  // refused: no package is left aboard
                                 "quit\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("no plane in flight carries a package"), std::string::npos) << run.output;
    EXPECT_EQ(run.state["LifetimePackagesCaught"], 2);
    // The special delivery's package held a parcel, now in the first slot; the others stay empty.
    const auto& slots = run.state["ParcelManager"]["Slots"];
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_NE(slots[0]["Type"], "Empty") << slots.dump();
    for (size_t i = 1; i < slots.size(); ++i) EXPECT_EQ(slots[i]["Type"], "Empty") << slots.dump();
    EXPECT_TRUE(run.state["PlaneManager"]["Packages"].empty());

    const auto again = RunTarnvale(args,
                                   "frames 10\n"
                                   "assert PlaneManager.LifetimePackagesCaught == 2\n"
                                   "quit\n");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_TRUE(again.state["PlaneManager"]["Planes"].empty());  // planes are not saved
}
