// Cost of a frame of the game's HUD over the empty ground at 540 × 960 under SDL's offscreen driver
// (Mesa's software rasteriser): the frame step, the interface's 2D pass, the present and glFinish,
// as the app draws a frame. Run it pinned to two cores with scripts/bench-hud.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string>

#include "bench_window.h"
#include "engine/app/frame.h"
#include "engine/app/window.h"
#include "engine/core/datetime.h"
#include "engine/l10n/localization.h"
#include "engine/render/gl_batch2d.h"
#include "engine/render/icon_sheet.h"
#include "engine/render/renderer2d.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/text/font.h"
#include "engine/time/clocks.h"
#include "engine/time/game_time.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_layer.h"
#include "game/core/city_manager.h"
#include "game/ui/gui_manager.h"

namespace {

using namespace engine;

constexpr int kW = bench_support::kWindowWidth, kH = bench_support::kWindowHeight;
using bench_support::SharedWindow;

void BM_HudFrame(benchmark::State& state) {
    bench_support::GlWindow& w = SharedWindow();
    if (!w.window) {
        state.SkipWithError(("no GL context: " + w.error).c_str());
        return;
    }
    SDL_GL_MakeCurrent(w.sdlWindow, w.context);
    if (!render::IconSheet::Default() || !text::FontSet::Default()) {
        state.SkipWithError("icon sheet or fonts missing");
        return;
    }
    // A clean interface on the virtual clock, as the interface scene builds it.
    Runtime::Shutdown();
    Clocks::UseVirtual(DateTime(2026, 1, 1), 1000);
    Time::Reset();
    Localization::Load();
    ui::InstallRenderHooks(render::IconSheet::Default());
    const glm::vec2 screenBefore = ui::Canvas::screenSize();
    ui::Canvas::SetScreenSize(kW, kH);
    CreateObject("EventSystem").AddComponent<ui::EventSystem>();
    game::GUIManager::Create();
    StepFrame(1.0 / 60.0);
    // What the HUD hears once the city is there: it fills its labels (a new player's zeros, as no
    // economy runs here).
    game::CityManager::CityLoaded.Invoke();

    auto frame = [&w] {
        StepFrame(1.0 / 60.0, [&w] {
            w.window->BeginFrame(0.53f, 0.78f, 0.92f);  // the app's clear colour: the empty ground
            render::Renderer2D::Instance().DrawFrame(kW, kH);
            w.window->EndFrame();
            glFinish();  // the software rasteriser's work belongs to the frame
        });
    };
    for (int i = 0; i < 30; ++i) frame();  // labels laid out, glyphs uploaded, the earnings routine running
    for (auto _ : state) frame();
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (const render::GlBatch2D* batch = render::Renderer2D::Instance().glBatch())
        state.SetLabel(std::to_string(batch->lastFrame().quads) + " quads, " + std::to_string(batch->lastFrame().draws) +
                       " draws");

    // Leave no interface behind for the benchmarks after this one.
    ui::RemoveRenderHooks();
    Tweens::KillAll();
    Runtime::Shutdown();
    Clocks::UseReal();
    Time::Reset();
    ui::Canvas::SetScreenSize(static_cast<int>(screenBefore.x), static_cast<int>(screenBefore.y));
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
