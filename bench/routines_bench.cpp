// Scheduler and scene-layer frame costs: idle routines on timers, and a frame of an empty scene.
#include <benchmark/benchmark.h>

#include "engine/app/frame.h"

#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/sched/routine.h"
#include "engine/sched/waits.h"
#include "engine/time/clocks.h"
#include "engine/time/game_time.h"

namespace {

class Host : public engine::Component {};

engine::Routine Sleeper() {
    for (;;) co_await engine::Seconds(1e9);
}


void Begin() {
    engine::Runtime::Shutdown();
    engine::Clocks::UseVirtual(engine::DateTime(2026, 1, 1), 1000);
    engine::Time::Reset();
}

void End() {
    engine::Runtime::Shutdown();
    engine::Clocks::UseReal();
}

}  // namespace

// 10,000 routines waiting on long timers, spread over 1,000 components: the heap keeps them at no cost.
static void BM_FrameWith10kSleepingRoutines(benchmark::State& state) {
    Begin();
    engine::Scene& scene = engine::SceneManager::PersistentScene();
    for (int c = 0; c < 1000; ++c) {
        Host& host = scene.CreateObject("Host").AddComponent<Host>();
        for (int r = 0; r < 10; ++r) host.StartRoutine(Sleeper(), r % 2 ? engine::Segment::SlowUpdate : engine::Segment::Update);
    }
    engine::StepFrame(1.0 / 60.0);
    for (auto _ : state) engine::StepFrame(1.0 / 60.0);
    state.counters["routines"] = 10000;
    End();
}
BENCHMARK(BM_FrameWith10kSleepingRoutines)->Unit(benchmark::kMicrosecond);

// An empty scene: BeginFrame, the fixed steps, Update and EndFrame.
static void BM_EmptySceneFrame(benchmark::State& state) {
    Begin();
    engine::SceneManager::Register(1, "Empty", [](engine::Scene&) {});
    engine::SceneManager::LoadScene(1, engine::LoadMode::Single);
    for (auto _ : state) engine::StepFrame(1.0 / 60.0);
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    End();
}
BENCHMARK(BM_EmptySceneFrame);

// A scene of 1,000 objects whose components override nothing: they must cost nothing per frame.
static void BM_FrameWith1kPassiveComponents(benchmark::State& state) {
    Begin();
    engine::Scene& scene = engine::SceneManager::PersistentScene();
    for (int c = 0; c < 1000; ++c) scene.CreateObject("Passive").AddComponent<Host>();
    engine::StepFrame(1.0 / 60.0);
    for (auto _ : state) engine::StepFrame(1.0 / 60.0);
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    End();
}
BENCHMARK(BM_FrameWith1kPassiveComponents);

// Starting a routine that waits once and ends: the cost of a short-lived routine.
static void BM_StartShortRoutine(benchmark::State& state) {
    Begin();
    Host& host = engine::SceneManager::PersistentScene().CreateObject("Host").AddComponent<Host>();
    for (auto _ : state) {
        engine::RoutineHandle h = host.StartRoutine(Sleeper());
        h.Stop();
    }
    End();
}
BENCHMARK(BM_StartShortRoutine);
