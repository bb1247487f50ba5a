// The windowed program under SDL's offscreen driver draws its 2D layers: the frame-rate readout,
// off unless asked for (a player read it as a debug overlay), shows with --fps in the top-left
// corner of the screenshot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stb_image.h>
#include <string>
#include <vector>

#include "support/program.h"

using testing_support::RunTarnvale;
using testing_support::TempDir;

namespace {

struct Shot {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

Shot RunAndShoot(bool fps, const std::string& what) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the GL driver's own allocations at exit
    unsetenv("TARNVALE_FPS");
    TempDir data;
    const std::string path = data / "shot.png";
    // Fixed frames, as the other drawing tests run: under load a real-time run draws another city.
    std::vector<std::string> args = {"--data-dir", data.path().string(), "--size", "270x480", "--fixed-dt", "0.0166667",
                                     "--run-for", "0.3", "--screenshot", path};
    if (fps) args.push_back("--fps");
    auto run = RunTarnvale(args, "", false);
    Shot shot;
    EXPECT_EQ(run.exitCode, 0) << what << "\n" << run.output;
    int channels = 0;
    unsigned char* p = stbi_load(path.c_str(), &shot.w, &shot.h, &channels, 4);
    EXPECT_NE(p, nullptr) << what << "\n" << run.output;
    if (p) shot.rgba.assign(p, p + static_cast<size_t>(shot.w) * shot.h * 4);
    stbi_image_free(p);
    return shot;
}

int Difference(const unsigned char* a, const unsigned char* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

TEST(Render2D, FrameRateReadoutIsOffUnlessAskedForAndDrawsInTheTopLeftCorner) {
    const Shot on = RunAndShoot(true, "with --fps");
    const Shot off = RunAndShoot(false, "by default");
    ASSERT_EQ(on.w, 270);
    ASSERT_EQ(on.h, 480);
    ASSERT_EQ(off.w, 270);
    ASSERT_EQ(off.h, 480);

    // The readout (dark backing, light digits) covers part of a 60 × 24 corner; elsewhere both
    // frames are the same.
    int changed = 0, bright = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 60; ++x) {
            if (Difference(on.at(x, y), off.at(x, y)) > 60) ++changed;
            if (on.at(x, y)[1] > 200 && Difference(on.at(x, y), off.at(x, y)) > 60) ++bright;  // text over the backing
        }
    EXPECT_GT(changed, 60 * 24 / 4);
    EXPECT_GT(bright, 5);
    EXPECT_EQ(Difference(on.at(200, 400), off.at(200, 400)), 0);
    EXPECT_EQ(Difference(on.at(135, 240), off.at(135, 240)), 0);
}

}  // namespace
