// Cost of the offline money reckoning, which runs at every start and return of the game.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/progression/offline_reckoning.h"

namespace {

// `count` multipliers of factors 2, 4, 10 and 50 whose ends spread from before the save to after
// the absence, so every segment is paid and some entries are skipped.
std::vector<game::OfflineFactor> Factors(int count, engine::DateTime save) {
    static constexpr int kFactors[] = {2, 4, 10, 50};
    std::vector<game::OfflineFactor> out;
    for (int i = 0; i < count; ++i)
        out.push_back({kFactors[i % 4], save.AddMinutes(-10 + (i * 37) % 150)});
    return out;
}

void BM_OfflineMoney(benchmark::State& state) {
    const engine::DateTime save(2026, 6, 1, 8, 0, 0);
    const std::vector<game::OfflineFactor> factors = Factors(static_cast<int>(state.range(0)), save);
    game::OfflineMoneyInputs in{engine::TimeSpan::FromHours(2), save, factors, {2, save.AddMinutes(45)}, 1234.5, true, 0.2};
    for (auto _ : state) benchmark::DoNotOptimize(game::CalculateOfflineMoney(in));
}
BENCHMARK(BM_OfflineMoney)->Arg(0)->Arg(5)->Arg(50);

}  // namespace
