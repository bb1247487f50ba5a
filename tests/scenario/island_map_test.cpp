// The island map and the city screens end to end: city 0 played to its threshold, the move to city 1
// through the map's button and a prestige through the prestige screen, all by taps; and the
// reference images of the map, the prestige screen, the statistics and the notification panel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/image_compare.h"
#include "support/program.h"
#include "support/research_steps.h"

using testing_support::RunTarnvale;
using testing_support::TempDir;

namespace {

std::string Repeat(const std::string& line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += line + "\n";
    return out;
}

// Where a 540 × 960 window shows the buttons (half the 1080 × 1920 layout).
constexpr const char* kMapButton = "tap 484 340\n";  // under the bank while the research waits
constexpr const char* kStartInNewCity = "tap 270 860\n";
constexpr const char* kMenuButton = "tap 484 180\n";
constexpr const char* kPrestigeEntry = "tap 270 402\n";
constexpr const char* kPrestigeButton = "tap 270 857\n";
constexpr const char* kFirstIcon = "tap 55 185\n";
constexpr const char* kPanelOk = "tap 270 635\n";

// City 0 bought out and filled with citizens: its value passes the next city's threshold, which the
// unlock check sees within a second.
std::string CityZeroToItsThreshold() {
    return "frames 10\naction add-money 1e9\n" + Repeat("action build-house", 6) + Repeat("action build-store", 6) +
           Repeat("action build-car", 6) + testing_support::ResearchEverythingSteps() + "action add-people 100000\nwait 2\n";
}

std::vector<std::string> Headless(const TempDir& data) {
    return {"--headless", "--data-dir", data.path().string(), "--seed", "7", "--wall-clock", "2026-04-01T09:00:00Z",
            "--uptime", "5000", "--boot-id", "b"};
}

}  // namespace

TEST(IslandMapScenario, TheMapsButtonStartsCityOneAndThePrestigeScreenRestarts) {
    TempDir data;
    const std::string script =
        CityZeroToItsThreshold() +
        "assert CityManager.PrestigeAble == true\n"
        "assert IslandMap.MapActive == false\n" +
        kMapButton + "frames 5\n"
        "assert IslandMap.MapActive == true\n"
        "assert IslandMap.NewCityButtonVisible == true\n"
        "assert IslandMap.NewCityButtonClickable == true\n"
        "assert IslandMap.Progress == 1\n" +
        kStartInNewCity + "wait 2\n"
        "assert IslandMap.MapActive == false\n"
        "assert CurrentCityID == 1\n"
        "assert Money == 0\n"
        "assert CityEarnings == 0\n"
        "assert PrestigeEarnings >= 1e9\n"
        "assert HousesManager.HousesBuilt == 0\n"
        "assert BusinessesManager.BusinessesBuilt == 0\n"
        "assert VehiclesManager.VehiclesBuilt == 0\n"
        "assert NotificationsManager.PendingCount == 0\n"
        // Enough earnings since the last prestige for ten points, then the screen's button.
        "action add-money 5e12\n" +
        kMenuButton + "wait 1\n" + kPrestigeEntry + "wait 1\n"
        "assert GUIManager.OpenPanels == PrestidgePanel\n" +
        kPrestigeButton + "wait 2\n"
        "assert CurrentCityID == 0\n"
        "assert PrestigePoints == 10\n"
        "assert Prestiges == 1\n"
        "assert PrestigeEarnings == 0\n"
        "assert Money == 0\n"
        "quit\n";
    const auto run = RunTarnvale(Headless(data), script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
}

// A full house, the city-unlock notice and the screens, as a player sees them; each compared with
// tests/golden/<name>.png.
TEST(IslandMapScenario, ReferenceImagesOfTheMapTheScreensAndTheNotificationPanel) {
    testing_support::UseOffscreenWindow();
    TempDir work;
    const std::vector<std::string> names = {"notification-house", "notification-gift", "notification-city", "map", "prestige", "stats"};
    auto shot = [&](const std::string& name) { return work / (name + ".png"); };
    const std::string script =
        "frames 30\naction build-house\naction promote 30\nwait 2\n"
        // Notices wait for the first mission (twenty citizens): claimed, they show within a second.
        "assert NotificationsManager.PendingCount == 0\n"
        "action claim-mission\nwait 1.5\n"
        "assert NotificationsUI.Icons.0 == HouseCapacity\n" +
        std::string(kFirstIcon) + "wait 1\n"
        "screenshot " + shot(names[0]) + "\nframes 1\n" +
        kPanelOk + "wait 1\n"
        "assert NotificationsUI.Icons.0 != HouseCapacity\n"
        // A store and a car bring an income, so the random gift is money.
        "action add-money 1000\naction build-store\naction build-car\nwait 1.5\n"
        "action give-gift random\nwait 1\n"
        "assert NotificationsUI.Icons.1 == RandomGift\n"
        "action tap-notification 1\nwait 1\n"
        "screenshot " + shot(names[1]) + "\nframes 1\n"
        "assert GiftsManager.RandomGiftsOffered == 1\n" +
        kPanelOk + "wait 1\n"  // collected
        "assert NotificationsManager.PendingCount == 1\n"
        "action add-money 1e9\n" +
        Repeat("action build-house", 5) + Repeat("action build-store", 5) + Repeat("action build-car", 5) +
        testing_support::ResearchEverythingSteps() + "action add-people 100000\nwait 2\n"
        // Under the stores' warning: the help notice (all is bought), then the unlock.
        "assert NotificationsUI.Icons.1 == UpgradeCity\n"
        "assert NotificationsUI.Icons.2 == UpgradeCity\n"
        "action tap-notification 2\nwait 1\n"
        "screenshot " + shot(names[2]) + "\nframes 1\n" +
        "tap 375 635\nwait 1\n"  // the panel's right button opens the map
        "assert IslandMap.MapActive == true\n"
        "screenshot " + shot(names[3]) + "\nframes 1\n"
        "action open-prestige\nwait 1\n"
        "screenshot " + shot(names[4]) + "\nframes 1\n"
        "action open-stats\nwait 1\n"
        "screenshot " + shot(names[5]) + "\nframes 1\n"
        "quit\n";
    const auto run = RunTarnvale(testing_support::GoldenRunArgs(work.path().string()), script, false);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::pair<std::string, std::string>> shots;
    for (const std::string& name : names) shots.emplace_back(name, shot(name));
    testing_support::CheckGoldens(shots, testing_support::kGoldenTolerance);
}
