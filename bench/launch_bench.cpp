// Launch time of the built program in a window (SDL's offscreen driver), a new player's and a returning
// one's (a data folder launched once before): from the spawn to its "First frame presented" log line,
// read from its stderr as it is written. Shutting
// the program down afterwards is not timed; spawn to exit is reported as exit_ms for reference.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using bench_support::ProgramPath;

struct Launch {
    double firstFrameSeconds = -1;  // -1: the line never came
    double exitSeconds = -1;
    std::string output;
};

// Spawns the program, times the log line `until` (by default its first present), then asks it to quit
// (SIGTERM quits as the app would).
Launch LaunchOnce(const std::string& program, const fs::path& dataDir, const char* until = "First frame presented") {
    Launch result;
    const bench_support::ProgramRun run = bench_support::RunProgram(
        {program, "--data-dir", dataDir.string(), "--size", "540x960"},
        [&](const std::string& line, double seconds, pid_t) {
            if (line.find(until) == std::string::npos) return false;
            result.firstFrameSeconds = seconds;
            return true;
        },
        30);
    result.exitSeconds = run.exitSeconds;
    result.output = run.output;
    return result;
}

// The first frame is the start-up screen's; "Start-up finished" is logged once the city scene is
// active and the loading scene gone: the first city frame that takes touches follows it.
// `returning`: the data folder has seen one launch already (untimed), so the store, the save and the
// "SFX" option are there and the start-up screen shows a hint instead of the title.
void LaunchBenchmark(benchmark::State& state, const char* until, bool returning = false) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string program = ProgramPath();
    if (!fs::exists(program)) {
        state.SkipWithError(("the program is not built: " + program).c_str());
        return;
    }
    const fs::path root = fs::temp_directory_path() / ("tarnvale-launch-bench-" + std::to_string(getpid()));
    double exitTotal = 0;
    int launches = 0;
    for (auto _ : state) {
        // A fresh data folder every time: the launch of a new player, the store created from nothing.
        const fs::path data = root / std::to_string(launches);
        fs::create_directories(data);
        if (returning) (void)LaunchOnce(program, data, "Start-up finished");
        const Launch launch = LaunchOnce(program, data, until);
        if (launch.firstFrameSeconds < 0) {
            state.SkipWithError(("never logged \"" + std::string(until) + "\": " + launch.output.substr(0, 300)).c_str());
            break;
        }
        state.SetIterationTime(launch.firstFrameSeconds);
        exitTotal += launch.exitSeconds;
        ++launches;
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    if (launches > 0) state.counters["exit_ms"] = 1000.0 * exitTotal / launches;
}
void BM_LaunchToFirstFrame(benchmark::State& state) { LaunchBenchmark(state, "First frame presented"); }
void BM_LaunchToInteractiveCity(benchmark::State& state) { LaunchBenchmark(state, "Start-up finished"); }
void BM_SecondLaunchToFirstFrame(benchmark::State& state) { LaunchBenchmark(state, "First frame presented", true); }
void BM_SecondLaunchToInteractiveCity(benchmark::State& state) { LaunchBenchmark(state, "Start-up finished", true); }
BENCHMARK(BM_LaunchToInteractiveCity)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_SecondLaunchToInteractiveCity)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_SecondLaunchToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
