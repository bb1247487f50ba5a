// Launch time of the built program in a window (SDL's offscreen driver) with a fresh data folder: from
// the spawn to its "First frame presented" log line, read from its stderr as it is written. Shutting
// the program down afterwards is not timed; spawn to exit is reported as exit_ms for reference.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The program is built next to this benchmark (in the same build folder), unless the build says where.
std::string ProgramPath() {
#ifdef TARNVALE_BINARY
    return TARNVALE_BINARY;
#else
    std::error_code ec;
    return (fs::read_symlink("/proc/self/exe", ec).parent_path() / "tarnvale").string();
#endif
}

struct Launch {
    double firstFrameSeconds = -1;  // -1: the line never came
    double exitSeconds = -1;
    std::string output;
};

// Spawns the program, times its first present, then asks it to quit (SIGTERM quits as the app would).
Launch LaunchOnce(const std::string& program, const fs::path& dataDir) {
    Launch result;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return result;
    std::vector<std::string> args = {program, "--data-dir", dataDir.string(), "--size", "540x960"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);

    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        result.output = "cannot start " + program;
        return result;
    }
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    bool asked = false;
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 30'000) <= 0) {  // 30 s without a word: give up on this launch
            kill(pid, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;  // the program closed its output: it has exited
        result.output.append(buffer, static_cast<size_t>(n));
        if (!asked && result.output.find("First frame presented") != std::string::npos) {
            result.firstFrameSeconds = seconds();
            kill(pid, SIGTERM);
            asked = true;
        }
    }
    if (!asked) kill(pid, SIGKILL);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitSeconds = seconds();
    return result;
}

void BM_LaunchToFirstFrame(benchmark::State& state) {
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
        const Launch launch = LaunchOnce(program, data);
        if (launch.firstFrameSeconds < 0) {
            state.SkipWithError(("no first frame: " + launch.output.substr(0, 300)).c_str());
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
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
