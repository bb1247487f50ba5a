// The headless frame loop: the cost of one frame of an empty scene and of an hour of simulated time.
#include <benchmark/benchmark.h>

#include "engine/app/app.h"
#include "engine/scene/runtime.h"
#include "engine/time/clocks.h"
#include "engine/time/game_time.h"

namespace {
engine::App& headlessApp() {
    static engine::App app([] {
        engine::AppOptions o;
        o.headless = true;
        return o;
    }());
    return app;
}
}  // namespace

static void BM_HeadlessEmptyFrame(benchmark::State& state) {
    engine::Clocks::UseVirtual(engine::DateTime(2026, 1, 1), 1000);
    engine::Time::Reset();
    engine::App& app = headlessApp();
    for (auto _ : state) app.Frame(1.0 / 60.0);
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_HeadlessEmptyFrame);
