// The HUD as the real program draws it in a window (SDL's offscreen driver), checked against the
// reference images in tests/golden/; TARNVALE_UPDATE_GOLDEN=1 rewrites them from the run. Also the
// image comparison the check relies on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/image_compare.h"
#include "support/program.h"

using testing_support::CompareImages;
using testing_support::Image;
using testing_support::ImageTolerance;
using testing_support::LoadPng;
using testing_support::RunTarnvale;
using testing_support::SavePng;
using testing_support::TempDir;

namespace {

namespace fs = std::filesystem;

constexpr ImageTolerance kTolerance = testing_support::kGoldenTolerance;

Image Filled(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    Image image{w, h, {}};
    for (int i = 0; i < w * h; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, 255});
    return image;
}

void SetPixel(Image& image, int x, int y, int channel, int value) {
    image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + channel] = static_cast<uint8_t>(value);
}

// Inside the HUD's top bar card (money, citizens, gold, earnings) at 540 × 960: none of the town
// shows through there.
Image TopBar(const Image& frame) {
    constexpr int kLeft = 30, kRight = 510, kTop = 22, kBottom = 128;
    Image bar{kRight - kLeft, 0, {}};
    for (int y = kTop; y < kBottom && y < frame.height; ++y, ++bar.height)
        bar.rgba.insert(bar.rgba.end(), frame.pixel(kLeft, y), frame.pixel(kLeft, y) + bar.width * 4);
    return bar;
}

}  // namespace

// A pixel counts as different only beyond the channel tolerance, on any channel, alpha included.
TEST(ImageCompare, CountsPixelsBeyondTheChannelTolerance) {
    struct Case {
        int channel, value;  // the one pixel changed, from (100, 150, 200, 255)
        long differing;
    };
    const Case cases[] = {
        {0, 100, 0}, {0, 110, 0}, {0, 90, 0}, {0, 111, 1}, {1, 139, 1}, {2, 255, 1}, {3, 244, 1}, {3, 245, 0},
    };
    const Image expected = Filled(20, 10, 100, 150, 200);
    for (const Case& c : cases) {
        Image actual = expected;
        SetPixel(actual, 7, 3, c.channel, c.value);
        const auto d = CompareImages(expected, actual, 10);
        EXPECT_TRUE(d.sameSize);
        EXPECT_EQ(d.total, 200);
        EXPECT_EQ(d.differing, c.differing) << "channel " << c.channel << " set to " << c.value;
        EXPECT_EQ(d.largestChannel, std::abs(c.value - int(expected.pixel(7, 3)[c.channel])));
    }
}

// 200 pixels: one differing is 0.5 % and still accepted at 0.5 %, two are not.
TEST(ImageCompare, AcceptsOnlyASmallShareOfDifferingPixels) {
    constexpr ImageTolerance halfPercent{10, 0.005};
    const Image expected = Filled(20, 10, 30, 30, 30);
    Image actual = expected;
    SetPixel(actual, 0, 0, 1, 255);
    EXPECT_TRUE(CompareImages(expected, actual, 10).Within(halfPercent));
    SetPixel(actual, 19, 9, 2, 200);
    const auto d = CompareImages(expected, actual, 10);
    EXPECT_EQ(d.differing, 2);
    EXPECT_FALSE(d.Within(halfPercent)) << d.Describe();
}

TEST(ImageCompare, ImagesOfAnotherSizeNeverMatch) {
    const Image expected = Filled(20, 10, 1, 2, 3);
    for (const Image& actual : {Filled(10, 20, 1, 2, 3), Filled(20, 11, 1, 2, 3), Image{}}) {
        const auto d = CompareImages(expected, actual, 255);
        EXPECT_FALSE(d.sameSize);
        EXPECT_FALSE(d.Within({255, 1.0}));
        EXPECT_TRUE(d.diff.empty());
    }
    EXPECT_FALSE(CompareImages(Image{}, Image{}, 255).Within({255, 1.0}));
}

// The diff marks exactly the differing pixels in red over a grey copy of the frame.
TEST(ImageCompare, DiffImageMarksTheDifferingPixels) {
    const Image expected = Filled(4, 3, 0, 0, 255);
    Image actual = expected;
    SetPixel(actual, 2, 1, 0, 255);
    const auto d = CompareImages(expected, actual, 10);
    ASSERT_EQ(d.diff.width, 4);
    ASSERT_EQ(d.diff.height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint8_t* p = d.diff.pixel(x, y);
            const bool red = p[0] == 255 && p[1] == 0 && p[2] == 0;
            EXPECT_EQ(red, x == 2 && y == 1) << x << "," << y;
            if (!red) {
                EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << "grey expected at " << x << "," << y;
            }
            EXPECT_EQ(p[3], 255);
        }
}

TEST(ImageCompare, PngRoundTripAndUnreadableFiles) {
    TempDir dir;
    Image image = Filled(5, 4, 10, 20, 30);
    SetPixel(image, 4, 3, 3, 128);  // the alpha channel survives as well
    ASSERT_TRUE(SavePng(dir / "a.png", image));
    std::string error;
    const Image back = LoadPng(dir / "a.png", error);
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 4);
    EXPECT_EQ(back.rgba, image.rgba);
    EXPECT_FALSE(SavePng(dir / "missing-folder/b.png", image));
    EXPECT_FALSE(SavePng(dir / "empty.png", Image{}));

    EXPECT_TRUE(LoadPng(dir / "missing.png", error).empty());
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
}

// A new player on city 0 with the HUD: the first house bought, three promotions, then the menu
// panel opened and closed again; each of these screens is compared with tests/golden/<name>.png.
// A fourth promotion at the end only shows that a one-digit change is caught; quick promotions after it
// leave the promote gauge partly filled (gauge-part).
TEST(RenderGolden, HudWithTheMenuOpenAndClosed) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("TARNVALE_FPS", "0", 1);  // the frame-rate readout changes from run to run
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // see window_test.cpp
    TempDir work;
    const std::vector<std::string> names = {"hud", "menu-open", "menu-closed", "gauge-part"};
    auto shot = [&](const std::string& name) { return work / (name + ".png"); };
    const std::string script =
        "frames 30\n"
        "assert HousesManager.HousesBuilt == 0\n"
        "action build-house\n"
        "tap 270 835\nframes 5\ntap 270 835\nframes 5\ntap 270 835\n"
        "wait 1\n"
        "assert PeopleManager.People == 3\n"
        "screenshot " + shot("hud") + "\nframes 1\n"
        "tap 484 180\n"
        "wait 1\n"  // the panel slides in over 0.3 s
        "screenshot " + shot("menu-open") + "\nframes 1\n"
        "tap 487 217\n"  // the panel's close button, top right
        "wait 1\n"
        "screenshot " + shot("menu-closed") + "\nframes 1\n"
        "tap 270 835\n"  // one more citizen: the label reads 4
        "wait 1\n"
        "assert PeopleManager.People == 4\n"
        "screenshot " + shot("one-more") + "\nframes 1\n"
        // With room in three more houses, quick promotions spend most of the gauge: a partly filled gauge, which sweeps
        // round (a full one hid that it was drawn as a left-to-right wipe).
        "action add-money 1000\naction build-house\naction build-house\naction build-house\n"
        "action promote 120\nframes 3\n"
        "screenshot " + shot("gauge-part") + "\nframes 1\n"
        // The window ran on the virtual clock from where it was told to start.
        "assert App.WallClock >= 2026-03-01T09:00:00Z\n"
        "assert App.WallClock < 2026-03-01T09:01:00Z\n"
        "assert App.Uptime >= 5000\n"
        "assert App.Uptime < 5060\n"
        "quit\n";
    const auto run = RunTarnvale(testing_support::GoldenRunArgs(work.path().string()), script, false);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    std::vector<Image> actual;
    for (const std::string& name : {names[0], names[1], names[2], std::string("one-more")}) {
        std::string error;
        actual.push_back(LoadPng(shot(name), error));
        ASSERT_FALSE(actual.back().empty()) << error << "\n" << run.output;
        EXPECT_EQ(actual.back().width, 540);
        EXPECT_EQ(actual.back().height, 960);
    }
    // Whatever the references hold: the open panel and a changed digit are changes the tolerance
    // sees, and closing the panel brings back the screen from before. The city behind the HUD
    // lives (coins pulse, cones bob), so the digit is looked for in the top bar alone, and the
    // closed panel may leave a little of the town changed, far less than the panel covers.
    EXPECT_FALSE(CompareImages(actual[0], actual[1], kTolerance.channel).Within(kTolerance));
    const auto oneDigit = CompareImages(TopBar(actual[0]), TopBar(actual[3]), kTolerance.channel);
    EXPECT_FALSE(oneDigit.Within(kTolerance)) << "4 citizens instead of 3: " << oneDigit.Describe();
    const auto sameBar = CompareImages(TopBar(actual[0]), TopBar(actual[2]), kTolerance.channel);
    EXPECT_TRUE(sameBar.Within(kTolerance)) << "the top bar after closing the menu: " << sameBar.Describe();
    const auto reopened = CompareImages(actual[0], actual[2], kTolerance.channel);
    EXPECT_TRUE(reopened.Within({kTolerance.channel, 0.01})) << "after closing the menu: " << reopened.Describe();

    std::vector<std::pair<std::string, std::string>> shots;
    for (const std::string& name : names) shots.emplace_back(name, shot(name));
    testing_support::CheckGoldens(shots, kTolerance);
}
