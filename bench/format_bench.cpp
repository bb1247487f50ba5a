// Cost of the formatters that displays call several times a second.
#include <benchmark/benchmark.h>

#include <array>

#include "engine/core/format.h"
#include "game/core/numbers_tools.h"

namespace {

// Amounts from coins to the end of the suffix list, as a city's life goes through them.
constexpr std::array<double, 12> kAmounts = {0.5,    7,      1234.5, 999999.99, 1234567, 123456789,
                                              2.5e18, 4.2e27, 1e33,   7.77e45,   1e60,    3.3e69};

void BM_FormatShort(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::NumbersTools::FormatShort(kAmounts[i]));
        i = (i + 1) % kAmounts.size();
    }
}
BENCHMARK(BM_FormatShort);

void BM_FormatShortAtMagnitude(benchmark::State& state) {
    const double value = kAmounts[static_cast<size_t>(state.range(0))];
    for (auto _ : state) benchmark::DoNotOptimize(game::NumbersTools::FormatShort(value));
    state.SetLabel(game::NumbersTools::FormatShort(value));
}
BENCHMARK(BM_FormatShortAtMagnitude)->DenseRange(0, static_cast<int>(kAmounts.size()) - 1);

void BM_FormatTermWithNumbers(benchmark::State& state) {
    const std::string term = "Earn {0} per second, {1:P0} more than before";
    for (auto _ : state) benchmark::DoNotOptimize(engine::Format(term, "<sprite=3>1.23m", 0.25));
}
BENCHMARK(BM_FormatTermWithNumbers);

}  // namespace
