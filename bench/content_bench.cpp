// What checking the content at start-up costs: every city's layout read and checked once (the
// tables are read at start anyway), against the one layout a start opens.
#include <benchmark/benchmark.h>

#include "game/core/economy_tables.h"
#include "game/world/city_layout.h"

namespace {

void BM_ReadEveryCityLayout(benchmark::State& state) {
    const auto& cities = game::GetEconomyTables().Cities;
    for (auto _ : state)
        for (const game::City& city : cities) benchmark::DoNotOptimize(game::LoadCityLayout(city.ID));
    state.counters["cities"] = static_cast<double>(cities.size());
}
BENCHMARK(BM_ReadEveryCityLayout)->Unit(benchmark::kMillisecond);

void BM_ReadOneCityLayout(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(game::LoadCityLayout(0));
}
BENCHMARK(BM_ReadOneCityLayout)->Unit(benchmark::kMillisecond);

}  // namespace
