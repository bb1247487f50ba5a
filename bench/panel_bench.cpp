// The frames around opening a panel over city 0, as a player sees them: a tap on a house asks for the
// building panel, the research button opens the research screen (its cells read afresh), the map button
// opens the island map (its islands and figures read afresh), and the panel slides in over the city in 0.4 s. Reports the slowest frame of the opening and the mean, at
// 540 × 960 under SDL's offscreen driver, with the processor time of every thread for the heaviest frame
// and the mean; run it pinned to two cores with scripts/bench-hud "Panel|Research|IslandMap".
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>

#include "bench_window.h"
#include "engine/app/frame.h"
#include "engine/l10n/localization.h"
#include "engine/prefs/prefs.h"
#include "engine/render/icon_sheet.h"
#include "engine/render/renderer2d.h"
#include "engine/render3d/components.h"
#include "engine/render3d/renderer3d.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/clocks.h"
#include "engine/time/game_time.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_layer.h"
#include "game/core/city_manager.h"
#include "game/core/city_world.h"
#include "game/persistence/save_manager.h"
#include "game/persistence/zeb_time.h"
#include "game/ui/gui_manager.h"
#include "game/ui/island_map.h"
#include "game/ui/upgrades_panel.h"
#include "game/world/building_requests.h"
#include "game/world/city_layout.h"
#include "game/world/city_scene.h"

namespace {

using namespace engine;
constexpr int kW = bench_support::kWindowWidth, kH = bench_support::kWindowHeight;

void PanelOpening(benchmark::State& state, bool shadows, void (*open)()) {
    bench_support::GlWindow& w = bench_support::SharedWindow();
    if (!w.window) {
        state.SkipWithError(("no GL context: " + w.error).c_str());
        return;
    }
    w.MakeCurrent();
    // City 0 of a new player with the HUD, as the game boots it.
    Runtime::Shutdown();
    Clocks::UseVirtual(DateTime(2026, 1, 1), 1000);
    Time::Reset();
    Prefs::UseMemory();
    Localization::Load();
    ui::InstallRenderHooks(render::IconSheet::Default());
    ui::Canvas::SetScreenSize(kW, kH);
    render3d::Camera::SetScreenSize(kW, kH);
    SceneManager::Register(0, "Boot", [](Scene& s) {
        SceneObject& o = s.CreateObject("SaveManager");
        o.AddComponent<game::SaveManager>();
        o.AddComponent<game::ZEBTime>();
        DontDestroyOnLoad(o);
        SceneObject& events = s.CreateObject("EventSystem");
        events.AddComponent<ui::EventSystem>();
        DontDestroyOnLoad(events);
        DontDestroyOnLoad(game::GUIManager::Create(&s).object());
    });
    static const game::CityLayout layout = game::LoadCityLayout(0);
    SceneManager::Register(game::CityManager::CitySceneOffset, "City 0", [](Scene& s) {
        game::BuildCityWorld(s);
        game::BuildCityScene(s, layout);
    });
    SceneManager::LoadScene(0, LoadMode::Single);
    SceneManager::LoadScene(game::CityManager::CitySceneOffset, LoadMode::Single);

    const bool shadowsBefore = render3d::Renderer3D::shadowsEnabled;
    render3d::Renderer3D::shadowsEnabled = shadows;
    using Clock = std::chrono::steady_clock;
    // Wall time, and the processor time of every thread (the software rasteriser's included): on a
    // busy machine the second tells the frame's own work from the waits for a core.
    double lastCpuMs = 0, lastMainCpuMs = 0;
    auto cpuMs = [](clockid_t clock) {
        timespec t{};
        clock_gettime(clock, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
    };
    auto frame = [&w, &lastCpuMs, &lastMainCpuMs, &cpuMs] {
        const auto start = Clock::now();
        const double cpuStart = cpuMs(CLOCK_PROCESS_CPUTIME_ID), mainCpuStart = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        StepFrame(1.0 / 60.0, [&w] {
            const render3d::Camera* camera = render3d::Camera::main();
            if (camera) w.window->BeginFrame(camera->clearColor.r, camera->clearColor.g, camera->clearColor.b);
            else w.window->BeginFrame(0.5f, 0.5f, 0.5f);
            render3d::Renderer3D::Instance().DrawFrame(kW, kH);
            render::Renderer2D::Instance().DrawFrame(kW, kH);
            w.window->EndFrame();
            glFinish();
        });
        lastCpuMs = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
        lastMainCpuMs = cpuMs(CLOCK_THREAD_CPUTIME_ID) - mainCpuStart;
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    for (int i = 0; i < 60; ++i) frame();  // the city loaded, meshes uploaded, labels laid out
    double slowest = 0, total = 0, heaviestCpu = 0, heaviestMainCpu = 0, totalCpu = 0;
    long shadowRedraws = 0, slowestAt = 0, heaviestAt = 0;
    long frames = 0;
    for (auto _ : state) {
        open();
        for (int i = 0; i < 36; ++i) {  // the slide and a little after
            const double ms = frame();
            if (render3d::Renderer3D::Instance().lastFrame().shadowCasters > 0) ++shadowRedraws;
            if (ms > slowest) {
                slowest = ms;
                slowestAt = i;
            }
            if (lastCpuMs > heaviestCpu) {
                heaviestCpu = lastCpuMs;
                heaviestMainCpu = lastMainCpuMs;
                heaviestAt = i;
            }
            total += ms;
            totalCpu += lastCpuMs;
            ++frames;
        }
        state.PauseTiming();
        game::GUIManager::HideAllPanels();
        for (int i = 0; i < 36; ++i) frame();
        state.ResumeTiming();
    }
    state.counters["slowest_frame_ms"] = slowest;
    state.counters["shadow_redraws"] = static_cast<double>(shadowRedraws);
    state.counters["slowest_frame_index"] = static_cast<double>(slowestAt);  // 0: the frame of the tap
    state.counters["mean_frame_ms"] = frames ? total / static_cast<double>(frames) : 0;
    state.counters["heaviest_frame_cpu_ms"] = heaviestCpu;
    state.counters["heaviest_frame_index"] = static_cast<double>(heaviestAt);
    state.counters["heaviest_frame_main_cpu_ms"] = heaviestMainCpu;  // of it, the program's own thread
    state.counters["mean_frame_cpu_ms"] = frames ? totalCpu / static_cast<double>(frames) : 0;
    render3d::Renderer3D::shadowsEnabled = shadowsBefore;
    ui::RemoveRenderHooks();
    Tweens::KillAll();
    Runtime::Shutdown();
    Clocks::UseReal();
    Time::Reset();
    Prefs::UseMemory();
}
void OpenHousePanel() { game::BuildingPanelRequests::RequestHouse(100); }
void OpenResearch() {
    if (game::UpgradesPanel::Instance) game::UpgradesPanel::Instance->Show();
}
void OpenMap() {
    if (game::IslandMap::Instance) game::IslandMap::Instance->Show();
}
void BM_BuildingPanelOpening(benchmark::State& state) { PanelOpening(state, true, OpenHousePanel); }
void BM_BuildingPanelOpeningNoShadows(benchmark::State& state) { PanelOpening(state, false, OpenHousePanel); }
void BM_ResearchScreenOpening(benchmark::State& state) { PanelOpening(state, true, OpenResearch); }
void BM_ResearchScreenOpeningNoShadows(benchmark::State& state) { PanelOpening(state, false, OpenResearch); }
void BM_IslandMapOpeningNoShadows(benchmark::State& state) { PanelOpening(state, false, OpenMap); }
BENCHMARK(BM_IslandMapOpeningNoShadows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_BuildingPanelOpening)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_BuildingPanelOpeningNoShadows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ResearchScreenOpening)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ResearchScreenOpeningNoShadows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
