// Cost of a 2D frame under SDL's offscreen driver (Mesa's software rasteriser in tests): 2,000
// quads (fills, nine-slices, icons) and 500 glyphs submitted, uploaded, drawn and finished; and
// the CPU half alone into the recording batch.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/window.h"
#include "engine/render/gl_batch2d.h"
#include "engine/render/icon_sheet.h"
#include "engine/render/recording_batch2d.h"
#include "engine/render/renderer2d.h"
#include "engine/text/layout.h"

namespace {

using namespace engine;
using namespace engine::render;

constexpr int kW = 540, kH = 960;

// The window and batch live for the whole run; nullptr when no GL context can be made here.
struct Gl {
    std::unique_ptr<Window> window;
    std::unique_ptr<GlBatch2D> batch;
    std::string error;
};

Gl& SharedGl() {
    static Gl gl = [] {
        Gl g;
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        g.window = std::make_unique<Window>();
        if (!g.window->Open("render bench", kW, kH, g.error)) {
            g.window.reset();
            return g;
        }
        SDL_GL_SetSwapInterval(0);
        g.batch = GlBatch2D::Create();
        if (!g.batch) g.error = "the 2D batch could not be made";
        return g;
    }();
    return gl;
}

// Labels of a busy screen, about 500 glyphs in all (spaces draw nothing).
std::vector<text::TextLayout> Labels(int& glyphs) {
    std::vector<text::TextLayout> out;
    glyphs = 0;
    text::LayoutOptions o;
    o.fontSize = 22;
    o.color = {255, 255, 255, 255};
    for (int i = 0; glyphs < 500; ++i) {
        text::TextLayout l = text::Layout("Earnings " + std::to_string(1000 + i * 37) + "b/s level " + std::to_string(i % 9), o);
        const int n = static_cast<int>(l.glyphs.size());
        if (glyphs + n > 500) l.glyphs.resize(static_cast<size_t>(500 - glyphs));
        glyphs += static_cast<int>(l.glyphs.size());
        out.push_back(std::move(l));
    }
    return out;
}

// One frame of 2,000 quads: a scroll view of rows (a backing fill, icons, a nine-slice panel on
// every fourth row), clipped to the view so the rows at its top and bottom edges are cut; then the
// labels.
int Submit(Batch2D& batch, const IconSheet& icons, const std::vector<text::TextLayout>& labels) {
    batch.Begin(kW, kH);
    const std::vector<int> indices = icons.iconIndices();
    const Sprite* panel = icons.Find("RoundedPanel");
    int quads = 0;
    batch.PushClip(Rect{0, 100, kW, 760});
    for (int row = 0; quads < 2000; ++row) {
        const float y = 90.0f + static_cast<float>(row % 32) * 24.0f;  // rows repeat: the list is scrolled back and forth
        batch.Fill(Rect{0, y, kW, 22}, Color{0.1f, 0.1f, 0.2f, 0.6f});
        ++quads;
        if (row % 4 == 0 && quads + 9 <= 2000) {
            batch.NineSlice(Rect{8, y, 200, 22}, *panel, Color{1, 1, 1, 0.3f});
            quads += 9;
        }
        for (int k = 0; k < 19 && quads < 2000; ++k, ++quads) {
            const Sprite* s = icons.Icon(indices[static_cast<size_t>(k + row) % indices.size()]);
            batch.Quad(Rect{10.0f + static_cast<float>(k) * 27.0f, y, 22, 22}, s->texture, s->uv, Color{});
        }
    }
    batch.PopClip();
    for (size_t i = 0; i < labels.size(); ++i)
        DrawText(batch, labels[i], glm::vec2(12, 8 + 40 * static_cast<float>(i % 24)), &icons);
    batch.End();
    return quads;
}

void BM_Frame2000Quads500Glyphs(benchmark::State& state) {
    Gl& gl = SharedGl();
    if (!gl.batch) {
        state.SkipWithError(("no GL context: " + gl.error).c_str());
        return;
    }
    const IconSheet* icons = IconSheet::Default();
    if (!icons || !text::FontSet::Default()) {
        state.SkipWithError("icon sheet or fonts missing");
        return;
    }
    int glyphs = 0;
    const std::vector<text::TextLayout> labels = Labels(glyphs);
    Submit(*gl.batch, *icons, labels);  // uploads the glyph pages once
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        Submit(*gl.batch, *icons, labels);
        glFinish();  // the software rasteriser's work belongs to the frame
    }
    state.SetLabel(std::to_string(gl.batch->lastFrame().quads) + " quads drawn (" + std::to_string(glyphs) + " glyphs), " +
                   std::to_string(gl.batch->lastFrame().draws) + " draws");
}
BENCHMARK(BM_Frame2000Quads500Glyphs)->Unit(benchmark::kMillisecond);

// The same frame into the recording batch: clipping, alpha and nine-slice work without GL.
void BM_Record2000Quads500Glyphs(benchmark::State& state) {
    const IconSheet* icons = IconSheet::Default();
    if (!icons || !text::FontSet::Default()) {
        state.SkipWithError("icon sheet or fonts missing");
        return;
    }
    int glyphs = 0;
    const std::vector<text::TextLayout> labels = Labels(glyphs);
    RecordingBatch2D batch;
    for (auto _ : state) {
        Submit(batch, *icons, labels);
        benchmark::DoNotOptimize(batch.quads().data());
    }
    state.SetLabel(std::to_string(batch.quads().size()) + " quads recorded");
}
BENCHMARK(BM_Record2000Quads500Glyphs)->Unit(benchmark::kMicrosecond);

}  // namespace
