// The frame-rate readout drawn in the top-left corner ("60 fps"), a developer aid: off unless asked
// for (--fps, the F3 key, or the environment variable TARNVALE_FPS=1).
#pragma once

#include <string>

#include "engine/render/batch2d.h"
#include "engine/text/layout.h"

namespace engine::render {

class FpsOverlay {
public:
    // True when TARNVALE_FPS is "1" (or "on"/"true").
    static bool EnabledByEnvironment();
    // Whether the readout is drawn; at first what the environment says.
    static bool Shown();
    static void SetShown(bool shown);

    // Counts a frame drawn at `now` seconds (monotonic); the rate is remeasured every half second.
    void Tick(double now);
    // -1 until the first half second has been measured.
    int rate() const { return rate_; }
    std::string label() const;
    // Ticks on the monotonic clock and draws the readout for a `height`-pixel-tall target.
    void Draw(Batch2D& batch, int height);

private:
    double since_ = 0, last_ = 0;
    int frames_ = 0;
    int ticks_ = 0;
    int rate_ = -1;
    std::string laidOut_;
    float laidOutSize_ = 0;
    text::TextLayout layout_;
};

}  // namespace engine::render
