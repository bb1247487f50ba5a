// Every city as the program draws it: a new player's first city, then each city with everything
// bought, moving on from one to the next. The screenshots stay in the build folder (city-screens/)
// for people to look at; two of them are checked against the reference images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/core/economy_tables.h"
#include "support/golden.h"
#include "support/image_compare.h"
#include "support/program.h"
#include "support/research_steps.h"

using testing_support::RunTarnvale;
using testing_support::TempDir;

namespace {

namespace fs = std::filesystem;

std::string Repeat(const std::string& line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += line + "\n";
    return out;
}

TEST(CityScreens, EveryCityDrawnAndTwoMatchTheirReferences) {
    testing_support::UseOffscreenWindow();
    const fs::path out = testing_support::KeptScreenshotsDir("city-screens");
    const auto shot = [&](const std::string& name) { return (out / (name + ".png")).string(); };

    const std::vector<game::City>& cities = game::GetEconomyTables().Cities;
    std::string script = "frames 30\naction build-house\nwait 2\nscreenshot " + shot("city-0-start") + "\n";
    for (const game::City& city : cities) {
        // Everything bought (city 0's first house already is), citizens in every house, the effects over.
        script += "action add-money 1e40\n" + Repeat("action build-house", city.ID == 0 ? city.Buildings - 1 : city.Buildings) +
                  Repeat("action build-store", city.Buildings) + Repeat("action build-car", city.Buildings) +
                  testing_support::ResearchEverythingSteps() +
                  "action add-people 1e12\nwait 3\n"
                  "assert CurrentCityID == " + std::to_string(city.ID) + "\n"
                  "screenshot " + shot("city-" + std::to_string(city.ID)) + "\n";
        if (&city != &cities.back()) script += "action next-city\nframes 30\n";
    }
    script += "quit\n";
    TempDir data;
    const auto run = RunTarnvale({"--data-dir", data.path().string(), "--size", "540x960", "--seed", "7", "--fixed-dt",
                                  "0.016666666666666666", "--wall-clock", "2026-03-01T09:00:00Z", "--uptime", "5000",
                                  "--boot-id", "city-screens"},
                                 script, false);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // Each is a drawn town: many colours, opaque.
    for (const game::City& city : cities) {
        std::string error;
        const testing_support::Image image = testing_support::LoadPng(shot("city-" + std::to_string(city.ID)), error);
        ASSERT_FALSE(image.empty()) << error;
        std::set<uint32_t> colours;
        for (int y = 0; y < image.height; y += 5)
            for (int x = 0; x < image.width; x += 5) {
                const uint8_t* p = image.pixel(x, y);
                EXPECT_EQ(p[3], 255);
                colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            }
        EXPECT_GT(colours.size(), 500u) << "city " << city.ID;
    }
    testing_support::CheckGoldens({{"city-0-start", shot("city-0-start")},
                                   {"city-" + std::to_string(cities.back().ID), shot("city-" + std::to_string(cities.back().ID))}});
}

}  // namespace
