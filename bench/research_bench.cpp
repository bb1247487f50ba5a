// Recomputing the 32 research values from the levels, with every row of both research lists at its
// maximum level (the most work a level change can cause).
#include <benchmark/benchmark.h>

#include "game/progression/upgrades_manager.h"

namespace {

void BM_ResearchRecomputeAllAtMaximum(benchmark::State& state) {
    game::UpgradesManager research;
    research.OnSaveLoaded();  // the lists from the game's research tables
    for (game::Upgrade& u : research.Upgrades) u.SetLevel(u.MaxLevel);
    for (game::Upgrade& u : research.EpicUpgrades) u.SetLevel(u.MaxLevel);
    for (auto _ : state) {
        research.CalculateMultipliers();
        benchmark::DoNotOptimize(research.C_HousesCapacityIncreased->Value);
    }
    state.counters["rows"] = static_cast<double>(research.Upgrades.size() + research.EpicUpgrades.size());
}
BENCHMARK(BM_ResearchRecomputeAllAtMaximum)->Unit(benchmark::kMicrosecond);

}  // namespace
