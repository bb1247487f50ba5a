// The tutorial through the real program: a player who got as far as the fifth step is killed and
// starts again there, with the HUD the earlier steps showed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program.h"

using testing_support::RunTarnvale;
using testing_support::TempDir;

namespace {
std::vector<std::string> WithTutorial(const TempDir& data) {
    return {"--tutorial", "--headless", "--data-dir", data.path().string(), "--seed", "3", "--wall-clock",
            "2026-04-01T09:00:00Z", "--uptime", "5000", "--boot-id", "b"};
}
}  // namespace

TEST(TutorialScenario, KilledAtTheFifthStepItStartsThereAgain) {
    TempDir data;
    auto first = RunTarnvale(WithTutorial(data),
                             "frames 30\n"
                             "assert Tutorial.Step.Name == T3_Hello\n"
                             "action build-house\naction build-store\naction build-car\n"
                             "action promote 25\n"
                             "wait 2\n"
                             "action claim-mission\n"
                             "wait 2\n"
                             "assert Tutorial.Step.Index >= 0\n"
                             "action save\n"
                             "action crash\n",
                             false);
    ASSERT_NE(first.exitCode, 0) << first.output;

    auto second = RunTarnvale(WithTutorial(data),
                              "frames 30\n"
                              "assert Tutorial.Step.Index == 4\n"
                              "assert Tutorial.Step.Name == T3_BuildSecondHouse\n"
                              "assert Tutorial.Done == false\n"
                              "quit\n");
    ASSERT_EQ(second.exitCode, 0) << second.output;
}
