// The frame-rate readout: counted over half-second windows, laid out only when the number changes.
#include "engine/render/fps_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/render/renderer2d.h"
#include "engine/time/clocks.h"

namespace engine::render {

namespace {
constexpr double kWindow = 0.5;  // seconds per measurement
// -1: not decided yet (the environment decides at the first read).
int g_shown = -1;
}  // namespace

bool FpsOverlay::EnabledByEnvironment() {
    const char* value = std::getenv("TARNVALE_FPS");
    if (!value) return false;
    const std::string_view v(value);
    return v == "1" || v == "on" || v == "true";
}

bool FpsOverlay::Shown() {
    if (g_shown < 0) g_shown = EnabledByEnvironment() ? 1 : 0;
    return g_shown == 1;
}

void FpsOverlay::SetShown(bool shown) { g_shown = shown ? 1 : 0; }

void FpsOverlay::Tick(double now) {
    ++ticks_;
    // The first frame carries the start-up work (fonts, shaders), and a frame as long as the whole
    // window is a hitch (saving on the way out, a return from the background): either starts the
    // count afresh instead of passing for the frame rate.
    if (ticks_ <= 2 || now - last_ >= kWindow) {
        since_ = now;
        last_ = now;
        frames_ = 0;
        return;
    }
    last_ = now;
    ++frames_;
    const double elapsed = now - since_;
    if (elapsed >= kWindow) {
        rate_ = static_cast<int>(std::lround(frames_ / elapsed));
        frames_ = 0;
        since_ = now;
    }
}

std::string FpsOverlay::label() const { return (rate_ < 0 ? std::string("--") : std::to_string(rate_)) + " fps"; }

void FpsOverlay::Draw(Batch2D& batch, int height) {
    if (!Shown()) {
        ticks_ = 0;  // shown again later, it measures afresh
        return;
    }
    Tick(Clocks::MonotonicSeconds());
    // Readable on a phone-shaped window without covering the interface: 1/48 of the height.
    const float size = std::max(12.0f, std::round(static_cast<float>(height) / 48.0f));
    const std::string text = label();
    if (text != laidOut_ || size != laidOutSize_) {
        text::LayoutOptions o;
        o.fontSize = size;
        o.wordWrap = false;
        // Green at a smooth rate, amber when it drops, red when it stutters.
        o.color = rate_ < 0 || rate_ >= 50 ? text::Rgba{150, 255, 150, 255}
                  : rate_ >= 25            ? text::Rgba{255, 210, 90, 255}
                                           : text::Rgba{255, 110, 110, 255};
        layout_ = text::Layout(text, o);
        laidOut_ = text;
        laidOutSize_ = size;
    }
    if (!layout_.fontsLoaded) return;
    const float pad = std::round(size * 0.3f);
    const glm::vec2 at(pad, pad);
    batch.Fill(Rect{at.x - pad * 0.5f, at.y - pad * 0.5f, layout_.width + pad, layout_.height + pad}, Color{0, 0, 0, 0.55f});
    DrawText(batch, layout_, at, nullptr);
}

}  // namespace engine::render
