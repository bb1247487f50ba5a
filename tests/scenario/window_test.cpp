// The windowed program under SDL's offscreen driver: it opens, draws and saves screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>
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

// A sound device that does not open is told in one line of the game's own; ALSA's lines of its own
// ("ALSA lib pcm.c:… Unknown PCM …") no longer reach the terminal. The device named here exists nowhere.
TEST(Window, ASoundDeviceThatDoesNotOpenIsOneLineWithoutALSAsOwn) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "tarnvale_no_such_device", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    TempDir data;
    auto run = RunTarnvale({"--data-dir", data.path().string(), "--size", "270x480", "--fixed-dt", "0.05", "--run-for", "0.5"});
    unsetenv("AUDIODEV");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("the game stays silent"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("ALSA lib"), std::string::npos) << run.output;
}

// A window on the real clock draws no faster than the game's target of 60 frames a second (it kept
// four and a half cores busy with an idle city); it may draw slower on a slow machine.
TEST(Window, ARealClockWindowDrawsAtMostSixtyFramesASecond) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    TempDir data;
    auto run = RunTarnvale({"--data-dir", data.path().string(), "--size", "270x480", "--run-for", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const double frames = run.state["App"]["Frames"].get<double>();
    const double seconds = run.state["App"]["SimulatedSeconds"].get<double>();
    ASSERT_GE(seconds, 3.0);
    EXPECT_LE(frames / seconds, 62.0) << frames << " frames in " << seconds << " s";
}

// A landscape window keeps the portrait canvas whole, centred between dark bars, and a touch lands
// where the canvas is drawn (the promote button overlapped the top bar at 960 × 540).
TEST(Window, ALandscapeWindowLetterboxesThePortraitCanvas) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    TempDir data;
    const std::string shot = data / "landscape.png";
    // The canvas is 304 × 540 from x = 328; the promote button's middle is at (152, 470) in it.
    auto run = RunTarnvale({"--data-dir", data.path().string(), "--size", "960x540", "--fixed-dt", "0.05"},
                           "wait 1\naction build-house\ntap 10 470\nframes 2\ntap 480 470\nwait 1\n"
                           "assert PeopleManager.People == 1\nscreenshot " + shot + "\nframes 1\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr) << run.output;
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 540);
    const auto brightness = [&](int x, int y) {
        const unsigned char* p = pixels + (static_cast<size_t>(y) * w + x) * 4;
        return p[0] + p[1] + p[2];
    };
    for (const int x : {5, 320, 640, 955}) EXPECT_LT(brightness(x, 270), 60) << "the bar at x = " << x;
    for (const int x : {340, 480, 620}) EXPECT_GT(brightness(x, 270), 150) << "the canvas at x = " << x;
    stbi_image_free(pixels);
}

// A screenshot shows the game at its step: the steps after it (here money added) wait for the frame
// that takes it. Both pictures showed the money added before.
TEST(Window, AScreenshotShowsTheStateAtItsStep) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    TempDir data;
    const std::string before = data / "before.png", after = data / "after.png";
    auto run = RunTarnvale({"--data-dir", data.path().string(), "--size", "270x480", "--fixed-dt", "0.05"},
                           "wait 1\nscreenshot " + before + "\naction add-money 1000000\nscreenshot " + after +
                               "\nframes 1\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<unsigned char*> shots;
    for (const std::string& path : {before, after}) {
        int w = 0, h = 0, channels = 0;
        shots.push_back(stbi_load(path.c_str(), &w, &h, &channels, 4));
        ASSERT_NE(shots.back(), nullptr) << path << "\n" << run.output;
        ASSERT_EQ(w, 270);
    }
    // The money's row of the top bar (y 12 to 40 of 480) reads 0, then 1,000,000.
    int differing = 0;
    for (size_t i = 12 * 270 * 4; i < 40 * 270 * 4; i += 4)
        if (std::abs(shots[0][i] - shots[1][i]) + std::abs(shots[0][i + 1] - shots[1][i + 1]) > 60) ++differing;
    EXPECT_GT(differing, 100);
    for (unsigned char* p : shots) stbi_image_free(p);
}
