// Tweens: the per-frame update cost of 1,000 running tweens (plain values, transforms with a target,
// and punches), and of a frame of the gesture recogniser with two fingers down.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/input/gestures.h"
#include "engine/input/pointer.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/clocks.h"
#include "engine/time/game_time.h"
#include "engine/tween/tweens.h"

namespace {

constexpr int kTweens = 1000;

void StartClocks() {
    engine::Clocks::UseVirtual(engine::DateTime(2026, 1, 1), 1000);
    engine::Time::Reset();
}

// One frame's clock step, then the tween update (the part measured).
void TweenFrame() {
    engine::Time::BeginFrame(1.0 / 60.0);
    engine::Tweens::Update();
}

}  // namespace

// Floats moving back and forth without end: the tween machinery alone.
static void BM_Update1000FloatTweens(benchmark::State& state) {
    StartClocks();
    std::vector<float> values(kTweens, 0.0f);
    for (float& v : values) {
        engine::Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 1.5f)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    for (auto _ : state) {
        TweenFrame();
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["tweens"] = static_cast<double>(engine::Tweens::ActiveCount());
    engine::Tweens::KillAll();
}
BENCHMARK(BM_Update1000FloatTweens);

// Transform moves bound to their objects (the target check runs every frame).
static void BM_Update1000TransformMoves(benchmark::State& state) {
    StartClocks();
    engine::Runtime::Shutdown();
    engine::Scene& scene = engine::SceneManager::PersistentScene();
    for (int i = 0; i < kTweens; ++i) {
        engine::SceneObject& o = scene.CreateObject("Cone");
        engine::Tweens::LocalMoveTo(o.transform(), {0, 2, 0}, 1.5f)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    for (auto _ : state) TweenFrame();
    state.counters["tweens"] = static_cast<double>(engine::Tweens::ActiveCount());
    engine::Tweens::KillAll();
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_Update1000TransformMoves);

// Scale punches, restarted without end (the coin pulse and button feedback kind).
static void BM_Update1000PunchScales(benchmark::State& state) {
    StartClocks();
    engine::Runtime::Shutdown();
    engine::Scene& scene = engine::SceneManager::PersistentScene();
    for (int i = 0; i < kTweens; ++i) {
        engine::SceneObject& o = scene.CreateObject("Coin");
        engine::Tweens::PunchScale(o.transform(), glm::vec3(0.2f), 0.5f).SetLoops(-1);
    }
    for (auto _ : state) TweenFrame();
    engine::Tweens::KillAll();
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_Update1000PunchScales);

// The recogniser's frame with a two-finger pinch under way and one handler per event.
static void BM_GestureFrameTwoFingers(benchmark::State& state) {
    StartClocks();
    engine::Gestures::Reset();
    float sum = 0;
    engine::ScopedSubscription down = engine::Gestures::OnTouchDown.SubscribeScoped(
        [&](const engine::TouchInfo& t) { sum += t.delta.x; });
    engine::ScopedSubscription pinch = engine::Gestures::OnPinch.SubscribeScoped(
        [&](const engine::PinchInfo& p) { sum += p.delta; });
    engine::PointerInput::Push({engine::PointerPhase::Down, 0, 100, 100});
    engine::PointerInput::Push({engine::PointerPhase::Down, 1, 200, 100});
    float x = 200;
    for (auto _ : state) {
        x += 1;
        engine::PointerInput::Push({engine::PointerPhase::Move, 1, x, 100});
        engine::Gestures::Update();
    }
    benchmark::DoNotOptimize(sum);
    engine::Gestures::Reset();
}
BENCHMARK(BM_GestureFrameTwoFingers);
