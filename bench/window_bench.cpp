// The real game in a window (SDL's offscreen driver, Mesa's software rasteriser) on the largest city
// with everything bought and every house full, the HUD over it: frames per second over a few hundred
// frames, with shadows and without, and the peak resident size of the whole run. The city is bought
// once by a headless run whose save every window run starts from. Run pinned to two cores with
// scripts/bench-hud Window. On a busy machine cpu_ms_per_frame is the steadier figure.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "last_city_script.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;
constexpr int kTimedFrames = 300;

// A folder of this benchmark process, removed when the process ends.
struct ScratchFolder {
    fs::path path = fs::temp_directory_path() / ("tarnvale-window-bench-" + std::to_string(getpid()));
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// A data folder holding a save of the last city fully built (made once per benchmark process).
const fs::path& LastCitySave(std::string& error) {
    static const ScratchFolder scratch;
    const fs::path& folder = scratch.path;
    static std::string madeError = [&folder] {
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
        const std::string script = bench_support::ToLastCityFullyBuilt() + "action save\nquit\n";
        std::ofstream(folder / "build.script") << script;
        const bench_support::ProgramRun run = bench_support::RunProgram(
            {bench_support::ProgramPath(), "--headless", "--seed", "7", "--data-dir", (folder / "data").string(), "--script",
             (folder / "build.script").string()},
            [](const std::string&, double, pid_t) { return false; });
        return run.exitCode == 0 ? std::string() : "the headless run that buys the city failed:\n" + run.output.substr(0, 400);
    }();
    error = madeError;
    return folder;
}

void RealGameLastCity(benchmark::State& state, bool shadows) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("TARNVALE_FPS", "0", 1);  // the frame alone, without the frame-rate readout
    std::string error;
    const fs::path& folder = LastCitySave(error);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::ofstream(folder / "frames.script") << "action shadows " << (shadows ? "on" : "off")
                                            << "\nframes 60\nlog bench-start\nframes " << kTimedFrames
                                            << "\nlog bench-stop\nquit\n";
    double framesPerSecond = 0, cpuPerFrame = 0;
    long peakKb = 0;
    int runs = 0;
    for (auto _ : state) {
        const fs::path data = folder / "run";
        fs::remove_all(data);
        fs::copy(folder / "data", data, fs::copy_options::recursive);
        double started = -1, stopped = -1, cpuStarted = -1, cpuStopped = -1;
        const bench_support::ProgramRun run = bench_support::RunProgram(
            {bench_support::ProgramPath(), "--size", "540x960", "--seed", "7", "--data-dir", data.string(), "--script",
             (folder / "frames.script").string()},
            [&](const std::string& line, double seconds, pid_t pid) {
                if (line == "bench-start") started = seconds, cpuStarted = bench_support::ProcessCpuSeconds(pid);
                if (line == "bench-stop") stopped = seconds, cpuStopped = bench_support::ProcessCpuSeconds(pid);
                return false;
            });
        if (run.exitCode != 0 || started < 0 || stopped <= started) {
            state.SkipWithError(("the window run failed:\n" + run.output.substr(0, 400)).c_str());
            return;
        }
        state.SetIterationTime(stopped - started);
        framesPerSecond += kTimedFrames / (stopped - started);
        cpuPerFrame += (cpuStopped - cpuStarted) / kTimedFrames;
        peakKb = std::max(peakKb, run.peakResidentKb);
        ++runs;
    }
    state.counters["frames_per_s"] = framesPerSecond / runs;
    // Processor time per frame, every thread of the program (the rasteriser's included).
    state.counters["cpu_ms_per_frame"] = 1000.0 * cpuPerFrame / runs;
    state.counters["peak_resident_MB"] = static_cast<double>(peakKb) / 1024.0;
}

void BM_WindowLastCityShadows(benchmark::State& state) { RealGameLastCity(state, true); }
void BM_WindowLastCityNoShadows(benchmark::State& state) { RealGameLastCity(state, false); }
BENCHMARK(BM_WindowLastCityShadows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_WindowLastCityNoShadows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

}  // namespace
