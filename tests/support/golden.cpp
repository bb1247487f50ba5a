// The reference-image check shared by the render tests.
#include "support/golden.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace testing_support {

namespace fs = std::filesystem;

std::string KeptScreenshotsDir(const std::string& name) {
    std::error_code error;
    // On Linux this link names the running binary. Where it cannot be read, the error code is set
    // and the current directory is used instead of an exception being thrown.
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    const fs::path dir = (error ? fs::current_path() : program.parent_path()) / name;
    fs::create_directories(dir);
    return dir.string();
}

std::vector<std::string> GoldenRunArgs(const std::string& dataDir) {
    return {"--data-dir", dataDir, "--size", "540x960", "--seed", "7", "--fixed-dt", "0.016666666666666666",
            "--wall-clock", "2026-03-01T09:00:00Z", "--uptime", "5000", "--boot-id", "golden-boot"};
}

bool UpdatingGoldens() {
    const char* update = std::getenv("TARNVALE_UPDATE_GOLDEN");
    // Only the exact value 1 turns updating on; unset, empty or any other text compares as usual.
    return update && std::string(update) == "1";
}

void CheckGoldens(const std::vector<std::pair<std::string, std::string>>& shots, const ImageTolerance& tolerance) {
    const fs::path goldenDir = fs::path(TARNVALE_SOURCE_DIR) / "tests" / "golden";
    if (UpdatingGoldens()) {
        // A failed assertion returns from this function before any file is copied, so a broken run
        // cannot overwrite a reference.
        ASSERT_FALSE(::testing::Test::HasFailure()) << "the run failed: the references are left as they are";
        fs::create_directories(goldenDir);
        for (const auto& [name, file] : shots) {
            // Without overwrite_existing, copy_file would report an error for a reference that
            // already exists.
            fs::copy_file(file, goldenDir / (name + ".png"), fs::copy_options::overwrite_existing);
            std::printf("updated %s\n", (goldenDir / (name + ".png")).c_str());
        }
        return;
    }
    const fs::path keep = fs::temp_directory_path() / "tarnvale-golden-failures";
    for (const auto& [name, file] : shots) {
        std::string error;
        const Image actual = LoadPng(file, error);
        ASSERT_FALSE(actual.empty()) << error;
        const fs::path goldenPath = goldenDir / (name + ".png");
        // A missing or unreadable reference gives an empty image, which CompareImages treats as a
        // size mismatch. The message below then prints this load's error instead of the pixel
        // counts.
        const Image expected = LoadPng(goldenPath.string(), error);
        const auto d = CompareImages(expected, actual, tolerance.channel);
        if (d.Within(tolerance)) continue;
        fs::create_directories(keep);
        const std::string actualPath = (keep / (name + "-actual.png")).string();
        const std::string diffPath = (keep / (name + "-diff.png")).string();
        SavePng(actualPath, actual);
        // There is no diff picture when the sizes differ, so neither the file nor its line in the
        // message is produced.
        if (!d.diff.empty()) SavePng(diffPath, d.diff);
        // This failure does not end the function, so one run reports each differing shot. An
        // unreadable screenshot, by contrast, stops the loop at the assertion above.
        ADD_FAILURE() << name << ": " << (expected.empty() ? error : d.Describe()) << "\n  reference: " << goldenPath.string()
                      << "\n  actual:    " << actualPath << (d.diff.empty() ? "" : "\n  diff:      " + diffPath)
                      << "\n  (TARNVALE_UPDATE_GOLDEN=1 rewrites the references after an intended change)";
    }
}

}  // namespace testing_support
