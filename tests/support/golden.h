// Checking screenshots against the reference images in tests/golden/, or rewriting them.
#pragma once

#include <string>
#include <vector>

#include "support/image_compare.h"

namespace testing_support {

// Anti-aliased edges may move by a shade between CPUs, which the channel tolerance absorbs. The share
// stays small: one changed digit of a HUD label is about 90 pixels (0.017 %) and must be seen.
inline constexpr ImageTolerance kGoldenTolerance{16, 0.0001};

// A folder beside the test program (in the build folder) for screenshots kept for people to look at.
std::string KeptScreenshotsDir(const std::string& name);

// The arguments of a run whose screenshots are compared with the references: the portrait window, a
// fixed seed and fixed frames on the virtual clock from a set date, so every figure on screen is the
// same each run.
std::vector<std::string> GoldenRunArgs(const std::string& dataDir);

// True when TARNVALE_UPDATE_GOLDEN=1: the run's screenshots become the references.
bool UpdatingGoldens();

// Compares each screenshot (name → file) with tests/golden/<name>.png and adds a test failure for
// every one that differs beyond `tolerance`, keeping the actual frame and a diff beside the system's
// temporary folder. When updating, copies them over the references instead (unless the test has
// already failed).
void CheckGoldens(const std::vector<std::pair<std::string, std::string>>& shots,
                  const ImageTolerance& tolerance = kGoldenTolerance);

}  // namespace testing_support
