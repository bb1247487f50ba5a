// The loading screens in a window (SDL's offscreen driver): the start-up screen with the game's title
// on the first launch and a hint from the second on, the laughing car and the spinner (reference images), the start-up finishing with
// the city interactive, and the loading message over the city while the game moves to city 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/golden.h"
#include "support/program.h"
#include "support/research_steps.h"

using testing_support::RunTarnvale;
using testing_support::TempDir;

namespace {

namespace fs = std::filesystem;

testing_support::ProgramRun Window(const TempDir& data, const std::string& script) {
    testing_support::UseOffscreenWindow();
    return RunTarnvale({"--data-dir", data.path().string(), "--size", "540x960", "--seed", "5", "--fixed-dt", "0.05"},
                       script);
}

std::string Repeat(const std::string& step, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += step + "\n";
    return out;
}

}  // namespace

TEST(LoadingScreens, TheTitleOnTheFirstLaunchAndAHintFromTheSecondOn) {
    const fs::path out = testing_support::KeptScreenshotsDir("loading-screens");
    const auto shot = [&](const std::string& name) { return (out / (name + ".png")).string(); };
    TempDir data;
    // The third frame: the car laughs over the line, the spinner under the card.
    const auto first = Window(data, "frames 2\nscreenshot " + shot("startup-first-launch") + "\nframes 30\nquit\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("Start-up finished: the city is interactive"), std::string::npos) << first.output;
    const auto second = Window(data, "frames 2\nscreenshot " + shot("startup-hint") + "\nframes 30\nquit\n");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    testing_support::CheckGoldens({{"startup-first-launch", shot("startup-first-launch")},
                                   {"startup-hint", shot("startup-hint")}});
}

TEST(LoadingScreens, TheLoadingMessageCoversTheMoveToTheNextCity) {
    const fs::path out = testing_support::KeptScreenshotsDir("loading-screens");
    TempDir data;
    const auto run = Window(data, "frames 30\naction add-money 1e40\n" + Repeat("action build-house", 5) +
                                      Repeat("action build-store", 6) + Repeat("action build-car", 6) +
                                      testing_support::ResearchEverythingSteps() +
                                      "action add-people 100000\nwait 3\n"
                                      "action next-city\n"
                                      "frames 2\n"
                                      "assert LoadingUI.Shown == 1\n"
                                      "screenshot " + (out / "city-load-curtain.png").string() + "\n"
                                      "frames 40\n"
                                      "assert CurrentCityID == 1\n"
                                      "assert LoadingUI.Showing == false\n"
                                      "screenshot " + (out / "city-1-after-the-curtain.png").string() + "\n"
                                      "frames 1\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
}
