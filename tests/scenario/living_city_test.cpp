// The living city through the real program: newcomers after promotions run and enter their
// houses, walkers leave full houses for a store, and touches reach the citizens.
#include <gtest/gtest.h>

#include <cmath>

#include "support/program.h"

using testing_support::RunTarnvale;
using testing_support::TempDir;

namespace {
// Both tests start from the same seed, clocks and boot ID, so their exact counts rest on fixed
// inputs; only the data directory differs, one per test, so neither finds the other's city.
std::vector<std::string> headless(const TempDir& data) {
    return {"--headless", "--data-dir", data.path().string(), "--seed", "7", "--wall-clock", "2026-04-01T09:00:00Z",
            "--uptime", "5000", "--boot-id", "b"};
}
}  // namespace

// The 25 promoted citizens are checked twice: one frame later all 25 are still running, and after
// 40 seconds none run while People still holds 25, so they arrived rather than vanished. The two
// taps in a row must both count, unlike a second tap on a car.
TEST(LivingCityScenario, NewcomersRunHomeAndWalkersGoShopping) {
    TempDir data;
    const auto run = RunTarnvale(headless(data),
                                 "frames 10\n"
                                 "action build-house\n"
                                 "action promote 25\n"
                                 "frames 1\n"
                                 "assert PeopleManager.RunningPeople == 25\n"
                                 "assert PersonPool.ActiveNewcomers == 25\n"
                                 "assert PersonPool.PeoplePool == 25\n"
                                 "action tap-citizen 0\n"
                                 "action tap-citizen 0\n"
                                 "assert PeopleTaps == 2\n"
                                 "wait 40\n"
                                 "assert PeopleManager.RunningPeople == 0\n"
                                 "assert PersonPool.ActiveNewcomers == 0\n"
                                 "assert PeopleManager.People == 25\n"
                                 "action build-store\n"
                                 "wait 13\n"
                                 "assert PersonPool.WalkersSent >= 1\n"
                                 "quit\n");
    // Stops the test here if a script step failed, since the checks below read the state the run
    // left.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // A running total: it stays 25 although ActiveNewcomers has gone back to 0.
    EXPECT_EQ(run.state["PersonPool"]["NewcomersSent"], 25);
    // An empty list passes this loop; the script's WalkersSent assert is what requires that
    // somebody set out.
    for (const auto& walker : run.state["PersonPool"]["Walkers"]) {
        EXPECT_EQ(walker["Position"].size(), 3u);
        EXPECT_TRUE(walker["State"].is_string());
    }
}

TEST(LivingCityScenario, BoughtCarsLeaveTheirGarageAndDriveForAnHour) {
    TempDir data;
    // The money comes first so that the purchases after it can be paid.
    const auto run = RunTarnvale(headless(data),
                                 "frames 10\n"
                                 "action add-money 1e12\n"
                                 "action build-house\n"
                                 "action build-store\n"
                                 "action build-car\n"
                                 "action build-car\n"
                                 "action build-car\n"
                                 "wait 10\n"
                                 "assert VehiclesManager.VehiclesBuilt == 3\n"
                                 "action tap-car 0\n"
                                 "assert CarTaps == 1\n"  // its bubble was free
                                 "action tap-car 0\n"
                                 "assert CarTaps == 1\n"  // and now it is up
                                 "wait 1h\n"
                                 "quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto& cars = run.state["VehiclesManager"]["DrivingCars"];
    // Must hold before the loop, which would pass unnoticed on an empty list.
    ASSERT_EQ(cars.size(), 3u);
    for (const auto& car : cars) {
        EXPECT_NE(car["State"], "parked");
        EXPECT_NE(car["State"], "leaving");
        // Index 0 is a valid destination; -1 is not.
        EXPECT_GT(car["To"].get<int>(), -1);
        // Catches a NaN or infinity in any coordinate after the hour of driving, wherever the car
        // is.
        for (const auto& v : car["Position"]) EXPECT_TRUE(std::isfinite(v.get<double>()));
    }
}
