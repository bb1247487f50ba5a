// Cost of a frame of the largest city with every building built, at 540 × 960 under SDL's offscreen
// driver (Mesa's software rasteriser), with shadows on and off; and of picking the building under a
// touch. Run the frames pinned to two cores with scripts/bench-hud City.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <string>

#include "bench_window.h"
#include "engine/app/frame.h"
#include "engine/render/renderer2d.h"
#include "engine/render3d/components.h"
#include "engine/render3d/picking.h"
#include "engine/render3d/renderer3d.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "engine/time/clocks.h"
#include "engine/time/game_time.h"
#include "engine/tween/tweens.h"
#include "game/camera/zeb_cam.h"
#include "game/core/economy_tables.h"
#include "game/world/buildings.h"
#include "game/world/city_layout.h"
#include "game/world/city_scene.h"

namespace {

using namespace engine;
constexpr int kW = bench_support::kWindowWidth, kH = bench_support::kWindowHeight;

// The largest city's scene, every building shown built.
void OpenLargestCity() {
    Runtime::Shutdown();
    Clocks::UseVirtual(DateTime(2026, 1, 1), 1000);
    Time::Reset();
    const int largest = game::GetEconomyTables().Cities.back().ID;
    static game::CityLayout layout;
    layout = game::LoadCityLayout(largest);
    SceneManager::Register(60, "City", [](Scene& s) { game::BuildCityScene(s, layout); });
    SceneManager::LoadScene(60, LoadMode::Single);
    render3d::Camera::SetScreenSize(kW, kH);
    StepFrame(1.0 / 60.0);
    const auto show = [](game::PlotBuilding* b) {
        b->notBuilt->SetActive(false);
        b->built->SetActive(true);
    };
    for (game::PlotBuilding* b : game::BuildingsManager::Instance->HouseBuildings) show(b);
    for (game::PlotBuilding* b : game::BuildingsManager::Instance->BusinessBuildings) show(b);
    if (game::BankBuilding* bank = game::BuildingsManager::Instance->bankBuilding) {
        bank->notBuilt->SetActive(false);
        bank->built->SetActive(true);
    }
}

void CloseCity() {
    Tweens::KillAll();
    Runtime::Shutdown();
    Clocks::UseReal();
    Time::Reset();
}

void CityFrame(benchmark::State& state, bool shadows) {
    bench_support::GlWindow& w = bench_support::SharedWindow();
    if (!w.window) {
        state.SkipWithError(("no GL context: " + w.error).c_str());
        return;
    }
    w.MakeCurrent();
    OpenLargestCity();
    const bool shadowsBefore = render3d::Renderer3D::shadowsEnabled;
    render3d::Renderer3D::shadowsEnabled = shadows;
    auto frame = [&w] {
        StepFrame(1.0 / 60.0, [&w] {
            const render3d::Camera* camera = render3d::Camera::main();
            w.window->BeginFrame(camera->clearColor.r, camera->clearColor.g, camera->clearColor.b);
            render3d::Renderer3D::Instance().DrawFrame(kW, kH);
            render::Renderer2D::Instance().DrawFrame(kW, kH);
            w.window->EndFrame();
            glFinish();  // the software rasteriser's work belongs to the frame
        });
    };
    for (int i = 0; i < 10; ++i) frame();  // meshes uploaded, shadow map made
    for (auto _ : state) frame();
    const render3d::FrameStats& stats = render3d::Renderer3D::Instance().lastFrame();
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(std::to_string(stats.drawCalls) + " draws, " + std::to_string(stats.triangles) + " triangles" +
                   (stats.shadowPass ? ", " + std::to_string(stats.shadowCasters) + " shadow casters" : ""));
    render3d::Renderer3D::shadowsEnabled = shadowsBefore;
    CloseCity();
}

void BM_CityFrameShadows(benchmark::State& state) { CityFrame(state, true); }
void BM_CityFrameNoShadows(benchmark::State& state) { CityFrame(state, false); }
BENCHMARK(BM_CityFrameShadows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CityFrameNoShadows)->Unit(benchmark::kMillisecond)->UseRealTime();

// A touch over a house of the largest city: the ray from the camera against every collider of the
// pickable layers.
void BM_CityPick(benchmark::State& state) {
    OpenLargestCity();
    game::PlotBuilding* house = game::BuildingsManager::Instance->HouseBuildings.back();
    const glm::vec3 at = house->transform().position();
    game::ZEBCam::Instance->transform().setPosition({at.x, 0, at.z});
    SceneObject* picked = nullptr;
    for (auto _ : state) {
        picked = render3d::PickObject({kW / 2.0f, kH / 2.0f}, game::TouchPickableLayers);
        benchmark::DoNotOptimize(picked);
    }
    state.SetLabel(picked ? picked->name() : "nothing picked");
    CloseCity();
}
BENCHMARK(BM_CityPick)->Unit(benchmark::kMicrosecond);

}  // namespace
