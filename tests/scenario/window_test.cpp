// The windowed program under SDL's offscreen driver: it opens, draws and saves screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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
    auto run = RunTarnvale({"--data-dir", data.path().string(), "--size", "270x480", "--run-for", "0.5",
                            "--screenshot", atExit},
                           "frames 2\nscreenshot " + scripted + "\nframes 2\n", false);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& path : {scripted, atExit}) {
        int w = 0, h = 0, channels = 0;
        unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
        ASSERT_NE(pixels, nullptr) << path << "\n" << run.output;
        EXPECT_EQ(w, 270);
        EXPECT_EQ(h, 480);
        // The sky-blue background, fully opaque.
        const unsigned char* centre = pixels + (static_cast<size_t>(h / 2) * w + w / 2) * 4;
        EXPECT_NEAR(centre[0], 135, 2);
        EXPECT_NEAR(centre[1], 199, 2);
        EXPECT_NEAR(centre[2], 235, 2);
        EXPECT_EQ(centre[3], 255);
        stbi_image_free(pixels);
    }
}
