// A new player's first minutes, by taps alone: the free house, store and car from their plots and
// the panel's buy button, citizens by the promote button, then the next buildings as the money
// comes in, until city 0 has three houses, two stores and two cars. Screenshots of each stage stay
// in the build folder (first-minutes/); the building panel in each mode is checked against the
// reference images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/image_compare.h"
#include "support/program.h"

using testing_support::RunTarnvale;
using testing_support::TempDir;

namespace {

namespace fs = std::filesystem;

// Where city 0's buildings stand on a 540 × 960 screen with the camera where it starts, the buy
// button of the building panel and the promote button.
constexpr const char* kHouse0 = "321 515";
constexpr const char* kHouse1 = "512 577";
constexpr const char* kHouse2 = "431 639";
constexpr const char* kStore0 = "283 401";
constexpr const char* kStore1 = "32 366";
constexpr const char* kCar0 = "144 482";
constexpr const char* kCar1 = "167 464";
constexpr const char* kBuy = "270 882";
constexpr const char* kPromote = "270 835";

std::string Taps(const char* at, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += std::string("tap ") + at + "\nframes 1\n";
    return out;
}

TEST(FirstMinutes, TapsAloneGrowTheFirstCity) {
    testing_support::UseOffscreenWindow();
    const fs::path out = testing_support::KeptScreenshotsDir("first-minutes");
    const auto shot = [&](const std::string& name) { return (out / (name + ".png")).string(); };
    // Buy what is under `at` through the panel, once the money is there.
    const auto buy = [&](const char* at, const std::string& panelShot = "") {
        std::string s = std::string("tap ") + at + "\nwait 0.6\n";
        if (!panelShot.empty()) s += "screenshot " + shot(panelShot) + "\nframes 1\n";
        return s + "tap " + kBuy + "\nwait 0.6\n";
    };
    const std::string script =
        "wait 1\n"
        "screenshot " + shot("0-start") + "\nframes 1\n" +
        buy(kHouse0, "panel-house") + buy(kStore0, "panel-store") + buy(kCar0, "panel-car") +
        "assert HousesManager.HousesBuilt == 1\nassert BusinessesManager.BusinessesBuilt == 1\n"
        "assert VehiclesManager.VehiclesBuilt == 1\n" +
        Taps(kPromote, 25) + "wait 1\nassert PeopleManager.People == 25\n"
        "screenshot " + shot("1-free-buildings") + "\nframes 1\n"
        "wait 70\n" + buy(kHouse1) + "assert HousesManager.HousesBuilt == 2\n" +
        Taps(kPromote, 40) + "wait 1\n"
        "screenshot " + shot("2-second-house") + "\nframes 1\n"
        "wait 70\n" + buy(kStore1) + "assert BusinessesManager.BusinessesBuilt == 2\n"
        "wait 70\n" + buy(kCar1) + "assert VehiclesManager.VehiclesBuilt == 2\n"
        "screenshot " + shot("3-second-store-and-car") + "\nframes 1\n"
        "wait 60\n" + buy(kHouse2) + "assert HousesManager.HousesBuilt == 3\n" +
        Taps(kPromote, 60) + "wait 2\n"
        "assert PeopleManager.People > 65\n"
        "screenshot " + shot("4-three-houses") + "\nframes 1\n"
        "quit\n";
    TempDir data;
    // Frames of a fifth of a second: the few minutes of play take a few thousand frames.
    const auto run = RunTarnvale({"--data-dir", data.path().string(), "--size", "540x960", "--seed", "7", "--fixed-dt",
                                  "0.2", "--wall-clock", "2026-03-01T09:00:00Z", "--uptime", "5000", "--boot-id",
                                  "first-minutes"},
                                 script, false);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    testing_support::CheckGoldens({{"panel-house", shot("panel-house")},
                                   {"panel-store", shot("panel-store")},
                                   {"panel-car", shot("panel-car")}});
}

// The first minutes as a player meets them, on screen: the free house, store and car, citizens
// invited until the house is full (the banner asks for another), the menu opened and closed, the
// builder speaking, then the help bubble open over the city while the money keeps coming. The
// reference image shows the bubble open, the banner up and the money in the bar; the same bar a
// second later shows more money.
TEST(FirstMinutes, MenuBannerBuilderAndMoneyTickingOnScreen) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    TempDir data;
    const fs::path out = testing_support::KeptScreenshotsDir("first-minutes");
    const auto shot = [&](const std::string& name) { return (out / (name + ".png")).string(); };
    const auto buy = [](const char* at) { return std::string("tap ") + at + "\nwait 0.6\ntap " + kBuy + "\nwait 0.6\n"; };
    const std::string script =
        "wait 1\n" + buy(kHouse0) + buy(kStore0) + buy(kCar0) + Taps(kPromote, 25) + "wait 2\n"
        "assert PeopleManager.People == 25\n"
        "assert GameManager.MoneyPerSec > 0\n"
        // The one house is full: the banner asks for a second one.
        "assert GUIManager.InfoBanner == \"Buy a new house <sprite=8>\"\n"
        "screenshot " + shot("5-banner") + "\n"
        "tap 484 180\nwait 1\nassert GUIManager.OpenPanels == MenuPanel\n"
        "screenshot " + shot("6-menu-open") + "\n"
        "tap 487 217\nwait 1\nassert GUIManager.OpenPanels == \"\"\n"
        "action builder-say Tutorial_CheckCityValue\nwait 3\n"
        "screenshot " + shot("7-builder") + "\n"
        "tap 270 700\nwait 1\ntap 270 700\nwait 1.5\n"  // all the letters, then closed
        "action help Houses_CityInfo\nwait 1\n"
        "screenshot " + shot("7-help-banner-money") + "\n"
        "wait 1\n"
        "screenshot " + shot("8-a-second-later") + "\n"
        "assert GUIManager.InfoBanner == \"Buy a new house <sprite=8>\"\n"
        "quit\n";
    const auto run = RunTarnvale({"--data-dir", data.path().string(), "--size", "540x960", "--seed", "7", "--fixed-dt",
                                  "0.05", "--wall-clock", "2026-03-01T09:00:00Z", "--uptime", "5000", "--boot-id",
                                  "first-minutes-look"},
                                 script, false);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The money in the bar moved on in that second.
    std::string error;
    const testing_support::Image now = testing_support::LoadPng(shot("7-help-banner-money"), error);
    ASSERT_FALSE(now.empty()) << error;
    const testing_support::Image later = testing_support::LoadPng(shot("8-a-second-later"), error);
    ASSERT_FALSE(later.empty()) << error;
    const auto moneyRow = [](const testing_support::Image& frame) {
        testing_support::Image row{480, 0, {}};
        for (int y = 22; y < 80; ++y, ++row.height) row.rgba.insert(row.rgba.end(), frame.pixel(30, y), frame.pixel(30, y) + 480 * 4);
        return row;
    };
    EXPECT_GT(testing_support::CompareImages(moneyRow(now), moneyRow(later), 40).differing, 50);
    testing_support::CheckGoldens({{"first-minutes-help-banner-money", shot("7-help-banner-money")}});
}

// A touch that starts on the interface is the interface's: with the menu open, a tap on a plot
// beside it only closes the menu (it used to open the plot's panel as well), and drags on the panel,
// on the space beside it and on the strip above the bar leave the city where it was.
TEST(FirstMinutes, TouchesOnTheInterfaceNeverReachTheCity) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    // The camera dragged so that a store's plot lies in the strip between the bar and the menu.
    const std::string pan = "wait 1\ndrag 321 515 321 160 2\nwait 3\n";
    const std::vector<std::string> args = {"--size", "540x960", "--seed", "7", "--fixed-dt", "0.05"};
    const auto run = [&](const std::string& script) {
        TempDir data;
        std::vector<std::string> a = args;
        a.insert(a.end(), {"--data-dir", data.path().string()});
        return RunTarnvale(a, script);
    };
    const auto alone = run(pan + "tap 183 158\nwait 1\nassert GUIManager.OpenPanels == BuildingPanel\nquit\n");
    ASSERT_EQ(alone.exitCode, 0) << alone.output;
    const auto withMenu = run(pan +
                              "tap 484 180\nwait 1\nassert GUIManager.OpenPanels == MenuPanel\n"
                              "drag 270 600 100 300 0.5\nwait 1\n"  // on the panel
                              "drag 270 8 100 8 0.5\nwait 1\n"      // above the bar
                              "drag 100 158 400 600 0.5\nwait 1\n"  // beside the panel: closes nothing, pans nothing
                              "tap 183 158\nwait 1\n"               // on the plot beside the menu
                              "assert GUIManager.OpenPanels == \"\"\nassert GUIManager.SomePanelActive == false\nquit\n");
    ASSERT_EQ(withMenu.exitCode, 0) << withMenu.output;
    EXPECT_EQ(withMenu.state["ZEBCam"], alone.state["ZEBCam"]);
}

}  // namespace
