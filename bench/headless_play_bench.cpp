// An hour of headless play of the real game (every scene the program builds, the HUD included, at 60
// frames a second): a new player's first city, and the last city with everything bought and every
// house full. Only the hour is timed, not the start-up or the script that gets there.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/app.h"
#include "game/boot/boot.h"
#include "last_city_script.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Runs the program headless with `prelude`, then times one simulated hour; seconds of wall time.
double TimedHour(const std::string& prelude, const fs::path& folder, std::string& error) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path scriptFile = folder / "play.script";
    std::ofstream(scriptFile) << prelude << "action bench-start\nwait 1h\naction bench-stop\nquit\n";
    engine::AppOptions options;
    options.headless = true;
    options.dataDir = (folder / "data").string();
    options.scriptFile = scriptFile.string();
    options.seed = 7;
    Clock::time_point start{}, stop{};
    engine::App app(options);
    const int exitCode = app.Run({.start = [&](engine::App& a) {
        game::Boot(a);
        a.RegisterAction("bench-start", [&](const std::vector<std::string>&) {
            start = Clock::now();
            return std::string();
        });
        a.RegisterAction("bench-stop", [&](const std::vector<std::string>&) {
            stop = Clock::now();
            return std::string();
        });
    }});
    fs::remove_all(folder);
    if (exitCode != engine::kExitOk || stop == Clock::time_point{}) {
        error = "the run failed (exit code " + std::to_string(exitCode) + ")";
        return 0;
    }
    return std::chrono::duration<double>(stop - start).count();
}

void HeadlessHour(benchmark::State& state, const std::string& prelude) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path folder = fs::temp_directory_path() / ("tarnvale-headless-bench-" + std::to_string(getpid()));
    for (auto _ : state) {
        std::string error;
        const double seconds = TimedHour(prelude, folder, error);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["frames"] = 3600 * 60;
}

void BM_HeadlessHourFirstCity(benchmark::State& state) { HeadlessHour(state, "frames 30\n"); }
void BM_HeadlessHourLastCityFullyBuilt(benchmark::State& state) { HeadlessHour(state, bench_support::ToLastCityFullyBuilt()); }
BENCHMARK(BM_HeadlessHourFirstCity)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_HeadlessHourLastCityFullyBuilt)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);

}  // namespace
