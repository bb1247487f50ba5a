// The living city at its busiest: the largest city fully built, every car driving and a crowd of
// newcomers always running (topped up as they arrive). Headless, the frame's whole simulation with
// no crowd and with 300 citizens (their difference is what the crowd costs); in a 540 × 960 window
// with shadows, the frames per second (run pinned to two cores with scripts/bench-hud Living).
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include "bench_window.h"
#include "engine/app/frame.h"
#include "engine/core/random.h"
#include "engine/l10n/localization.h"
#include "engine/prefs/prefs.h"
#include "engine/render/renderer2d.h"
#include "engine/render3d/components.h"
#include "engine/render3d/renderer3d.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "engine/time/clocks.h"
#include "engine/time/game_time.h"
#include "engine/tween/tweens.h"
#include "game/camera/zeb_cam.h"
#include "game/core/businesses_manager.h"
#include "game/core/city_manager.h"
#include "game/core/city_world.h"
#include "game/core/economy_tables.h"
#include "game/core/game_manager.h"
#include "game/core/houses_manager.h"
#include "game/core/vehicles_manager.h"
#include "game/persistence/save_manager.h"
#include "game/persistence/zeb_time.h"
#include "game/world/buildings.h"
#include "game/world/citizens.h"
#include "game/world/city_layout.h"
#include "game/world/city_scene.h"
#include "game/world/person_pool.h"
#include "game/world/vehicle_object.h"

namespace {

using namespace game;
// Both benchmarks open the same city through OpenBusiestCity, then run frames in which TopUp
// refills the crowd before StepFrame moves the simulation on, and end with CloseCity. The
// managers, clocks, preferences and random generator they use are global, so opening resets them
// first and closing hands them on to the next benchmark. One benchmark steps the simulation alone;
// the other makes the shared window's GL context current and draws inside the step.
constexpr double kFrame = 1.0 / 60.0;
constexpr int kW = bench_support::kWindowWidth, kH = bench_support::kWindowHeight;

// The save system and clock, the citizens' pool, then the largest city with everything bought and
// every car out of its garage.
bool OpenBusiestCity() {
    // Google Benchmark may call a benchmark function several times while it settles the iteration
    // count, so each opening starts again from a cleared runtime, a virtual clock, preferences in
    // memory and the same random seed.
    engine::Runtime::Shutdown();
    engine::Clocks::UseVirtual(engine::DateTime(2026, 1, 1), 1000);
    engine::Time::Reset();
    engine::Prefs::UseMemory();
    engine::Localization::Load();
    engine::Random::Seed(5);
    const int largest = GetEconomyTables().Cities.back().ID;
    engine::SceneManager::Register(0, "Boot", [](engine::Scene& s) {
        engine::SceneObject& o = s.CreateObject("SaveManager");
        o.AddComponent<SaveManager>();
        o.AddComponent<ZEBTime>();
        engine::DontDestroyOnLoad(o);
        BuildCharactersScene(s);
    });
    const int scene = CityManager::CitySceneOffset + largest;
    // The builder runs later, inside LoadScene, so it holds its own copy of the city's ID.
    engine::SceneManager::Register(scene, "City", [largest](engine::Scene& s) {
        BuildCityWorld(s);
        BuildCityScene(s, LoadCityLayout(largest));
    });
    // The boot scene comes first because the save below needs SaveManager's instance;
    // DontDestroyOnLoad carries that object through the second Single load. The city ID is saved
    // before the city's own scene loads.
    engine::SceneManager::LoadScene(0, engine::LoadMode::Single);
    SaveManager::Instance->Save({{"CurrentCityID", engine::serial::Value(int32_t{largest}), SAVE_PRESTIGE}});
    engine::SceneManager::LoadScene(scene, engine::LoadMode::Single);
    engine::render3d::Camera::SetScreenSize(kW, kH);
    engine::StepFrame(kFrame);
    // Set before the purchases and close to a double's upper limit of about 1.8e308, so that the
    // balance does not hold them back.
    GameManager::instance->Money = 1e300;
    HousesManager& houses = *HousesManager::Instance;
    for (const HouseBuilding* b : BuildingsManager::Instance->HouseBuildings) houses.BuildHouse(b->BuildingId);
    for (const BusinessBuilding* b : BuildingsManager::Instance->BusinessBuildings) BusinessesManager::Instance->BuildBusiness(b->BuildingId);
    for (const VehicleObject* v : BuildingsManager::Instance->VehiclesObjects) VehiclesManager::Instance->BuildVehicle(v->BuildingId);
    // A second pass, so that every purchase has been requested before the first car sets off.
    for (VehicleObject* v : BuildingsManager::Instance->VehiclesObjects) v->Drive();
    // 120 frames of 1/60 s let the city run for two simulated seconds before anything is timed.
    for (int i = 0; i < 120; ++i) engine::StepFrame(kFrame);
    // The result speaks for the houses alone: a store or car that was not bought does not make it
    // false.
    return houses.HousesBuilt() == static_cast<int32_t>(houses.Houses.size());
}

void CloseCity() {
    engine::Tweens::KillAll();
    engine::Runtime::Shutdown();
    engine::Clocks::UseReal();
    engine::Prefs::UseMemory();
    engine::Time::Reset();
}

// Keeps `crowd` newcomers on their way: a new one for each that walked in.
void TopUp(int crowd) {
    PersonPool& pool = *PersonPool::Instance;
    int running = 0;
    // A pooled person counts as running while its object is active; the bool adds 0 or 1.
    for (const PersonObject* p : pool.PeoplePool) running += p->object().activeSelf();
    const std::vector<HouseData>& houses = HousesManager::Instance->Houses;
    // With a crowd of 300 and 297 active, three spawns are requested; with a crowd of 0, none. The
    // counter rises per request without reading the pool again, so the loop always ends. The house
    // is drawn at random, which needs a list that is not empty.
    for (; running < crowd; ++running)
        pool.SpawnPerson(houses[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(houses.size())))].ID);
}

void LivingCityStep(benchmark::State& state) {
    const int crowd = static_cast<int>(state.range(0));
    if (!OpenBusiestCity()) {
        state.SkipWithError("the largest city did not open fully built");
        return;
    }
    for (auto _ : state) {
        // The top-up is timed along with the step. With a crowd of 0 it still walks the whole
        // pool, so that scan is in both results and drops out of their difference.
        TopUp(crowd);
        engine::StepFrame(kFrame);
    }
    // Counted once after the last step and before CloseCity takes the objects away; citizens who
    // arrived in that step are not replaced, so the label can show fewer than the crowd asked for.
    int driving = 0, running = 0;
    for (const VehicleObject* v : BuildingsManager::Instance->VehiclesObjects) driving += v->Driving;
    for (const PersonObject* p : PersonPool::Instance->PeoplePool) running += p->object().activeSelf();
    state.SetLabel(std::to_string(running) + " citizens out, " + std::to_string(driving) + " cars driving");
    CloseCity();
}
BENCHMARK(LivingCityStep)->Name("BM_LivingCitySimulation")->Arg(0)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_LivingCityFrameShadows(benchmark::State& state) {
    bench_support::GlWindow& w = bench_support::SharedWindow();
    if (!w.window) {
        state.SkipWithError(("no GL context: " + w.error).c_str());
        return;
    }
    w.MakeCurrent();
    if (!OpenBusiestCity()) {
        state.SkipWithError("the largest city did not open fully built");
        return;
    }
    // The switch is static and shared with other benchmarks, so its old value is kept and put back
    // at the end.
    const bool shadowsBefore = engine::render3d::Renderer3D::shadowsEnabled;
    engine::render3d::Renderer3D::shadowsEnabled = true;
    auto frame = [&w] {
        TopUp(300);
        engine::StepFrame(kFrame, [&w] {
            const engine::render3d::Camera* camera = engine::render3d::Camera::main();
            w.window->BeginFrame(camera->clearColor.r, camera->clearColor.g, camera->clearColor.b);
            // The city is drawn first and the 2D pass second, so the interface lies on top.
            engine::render3d::Renderer3D::Instance().DrawFrame(kW, kH);
            engine::render::Renderer2D::Instance().DrawFrame(kW, kH);
            w.window->EndFrame();
            glFinish();  // the software rasteriser's work belongs to the frame
        });
    };
    // Ten untimed frames keep first-use work, such as uploads, out of the measurement.
    for (int i = 0; i < 10; ++i) frame();
    for (auto _ : state) frame();
    // These figures describe the last frame only, not a mean over the run.
    const engine::render3d::FrameStats& stats = engine::render3d::Renderer3D::Instance().lastFrame();
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(std::to_string(stats.drawCalls) + " draws, " + std::to_string(stats.triangles) + " triangles" +
                   (stats.shadowPass ? ", " + std::to_string(stats.shadowCasters) + " shadow casters redrawn" : ""));
    engine::render3d::Renderer3D::shadowsEnabled = shadowsBefore;
    CloseCity();
}
// Wall time is used because the main thread's processor time would miss work the rasteriser does
// on other threads; the frames_per_s rate is divided by the same time.
BENCHMARK(BM_LivingCityFrameShadows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
