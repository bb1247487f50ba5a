// The windowed program under SDL's offscreen driver: it opens, draws and saves screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <stb_image.h>

#include "support/program.h"

using testing_support::RunTarnvale;
using testing_support::TempDir;

TEST(Window, DrawsTheSceneAndSavesScreenshots) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // In sanitizer builds: the GL driver, loaded and unloaded at run time, keeps a small
    // allocation that the leak checker reports without a stack it could match.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    TempDir data;
    const std::string scripted = data / "scripted.png", atExit = data / "exit.png";
    // Fixed frames: the city is on screen after the same number of frames however slow the machine.
    auto run = RunTarnvale({"--data-dir", data.path().string(), "--size", "270x480", "--fixed-dt", "0.0166667",
                            "--run-for", "1.5", "--screenshot", atExit},
                           "wait 1\nscreenshot " + scripted + "\nframes 2\n", false);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& path : {scripted, atExit}) {
        int w = 0, h = 0, channels = 0;
        unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
        ASSERT_NE(pixels, nullptr) << path << "\n" << run.output;
        EXPECT_EQ(w, 270);
        EXPECT_EQ(h, 480);
        // Fully opaque, and showing a drawn scene rather than a cleared screen: the city and the
        // interface over it give the frame many colours.
        const unsigned char* centre = pixels + (static_cast<size_t>(h / 2) * w + w / 2) * 4;
        EXPECT_EQ(centre[3], 255);
        std::set<uint32_t> colours;
        for (int i = 0; i < w * h; i += 7)
            colours.insert(uint32_t(pixels[i * 4]) << 16 | uint32_t(pixels[i * 4 + 1]) << 8 | pixels[i * 4 + 2]);
        EXPECT_GT(colours.size(), 200u) << path;
        stbi_image_free(pixels);
    }
}
