// Static event dispatch cost with one and with ten listeners.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/event.h"

// Times Invoke with zero, one or ten listeners that add into one shared sum; the subscriptions,
// declared last, are destroyed before the event and the sum they refer to.
static void BM_EventDispatch(benchmark::State& state) {
    engine::Event<double> event;
    double sum = 0;
    std::vector<engine::ScopedSubscription> subscriptions;
    for (int i = 0; i < state.range(0); ++i) subscriptions.push_back(event.SubscribeScoped([&sum](double v) { sum += v; }));
    for (auto _ : state) {
        event.Invoke(1.0);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_EventDispatch)->Arg(0)->Arg(1)->Arg(10);
