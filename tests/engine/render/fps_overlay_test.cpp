// The frame-rate readout: half-second windows with start-up and hitches left out, and its switch.
#include "engine/render/fps_overlay.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace engine::render {
namespace {

// Ticks `frames` frames of `dt` seconds after `t`; returns the time of the last. Frame lengths are
// powers of two so the windows end exactly where the test says.
double TickFrames(FpsOverlay& o, double t, int frames, double dt) {
    for (int i = 0; i < frames; ++i) o.Tick(t += dt);
    return t;
}

TEST(FpsOverlay, MeasuresHalfSecondWindowsWithoutTheStartUpFrame) {
    FpsOverlay o;
    EXPECT_EQ(o.label(), "-- fps");
    o.Tick(0.0);
    o.Tick(0.5);  // the first frame loaded fonts and compiled shaders: not counted
    double t = TickFrames(o, 0.5, 31, 1 / 64.0);
    EXPECT_EQ(o.rate(), -1);  // not half a second yet
    t = TickFrames(o, t, 1, 1 / 64.0);
    EXPECT_EQ(o.rate(), 64);
    EXPECT_EQ(o.label(), "64 fps");

    t = TickFrames(o, t, 16, 1 / 32.0);  // slower: the next window says so
    EXPECT_EQ(o.rate(), 32);

    o.Tick(t += 3.0);  // three seconds in the background: the count starts afresh
    t = TickFrames(o, t, 7, 1 / 16.0);
    EXPECT_EQ(o.rate(), 32);
    t = TickFrames(o, t, 1, 1 / 16.0);
    EXPECT_EQ(o.rate(), 16);  // 8 frames in half a second; the gap is not in the average

    o.Tick(t += 0.5);  // one frame as long as a window (the save on the way out) is no rate
    EXPECT_EQ(o.rate(), 16);
}

// Off unless asked for: a player read the readout as a debug overlay.
TEST(FpsOverlay, OffUnlessTheEnvironmentAsksForIt) {
    struct Case {
        const char* value;  // nullptr: unset
        bool on;
    };
    for (const Case c : {Case{nullptr, false}, Case{"1", true}, Case{"on", true}, Case{"true", true}, Case{"0", false},
                         Case{"off", false}, Case{"false", false}}) {
        if (c.value) setenv("TARNVALE_FPS", c.value, 1);
        else unsetenv("TARNVALE_FPS");
        EXPECT_EQ(FpsOverlay::EnabledByEnvironment(), c.on) << (c.value ? c.value : "unset");
    }
    unsetenv("TARNVALE_FPS");
}

}  // namespace
}  // namespace engine::render
