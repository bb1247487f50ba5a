// Runs the built program as a child process for the benchmarks that time or measure it from outside:
// its output read line by line as it is written (each line stamped with the time it arrived), and
// its peak resident size once it has exited.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace bench_support {

using Clock = std::chrono::steady_clock;

// The program is built next to the benchmarks (in the same build folder), unless the build says
// where; TARNVALE_PROGRAM names another build of it (to compare two in one session).
inline std::string ProgramPath() {
    if (const char* other = std::getenv("TARNVALE_PROGRAM"); other && *other) return other;
#ifdef TARNVALE_BINARY
    return TARNVALE_BINARY;
#else
    std::error_code ec;
    return (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "tarnvale").string();
#endif
}

struct ProgramRun {
    bool started = false;
    bool exited = false;       // on its own or after being asked, within the time allowed
    int exitCode = -1;         // when it exited normally
    double exitSeconds = -1;   // from the spawn
    long peakResidentKb = 0;   // the child's maximum resident set size
    std::string output;        // stdout and stderr together
};

// The processor time (user and system, all threads) a running process has used so far, in seconds;
// -1 when it cannot be read. On a busy machine it measures a frame better than the wall clock does.
inline double ProcessCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');  // the name may hold spaces
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Spawns `args` (args[0] is the program). `onLine` sees every whole line with the seconds since the
// spawn and the child's process id; returning true asks the program to quit (SIGTERM, which quits as
// the app would). A program silent for `silenceLimit` seconds is killed.
inline ProgramRun RunProgram(std::vector<std::string> args,
                             const std::function<bool(const std::string&, double, pid_t)>& onLine, double silenceLimit = 60) {
    ProgramRun result;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return result;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        result.output = "cannot start " + args[0];
        return result;
    }
    result.started = true;
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    bool asked = false, silent = false;
    size_t lineStart = 0;
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(silenceLimit * 1000)) <= 0) {
            silent = true;
            break;
        }
        char buffer[4096];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;  // the program closed its output: it has exited
        const double now = seconds();
        result.output.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = result.output.find('\n', lineStart)) != std::string::npos; lineStart = end + 1) {
            if (!asked && onLine(result.output.substr(lineStart, end - lineStart), now, pid)) {
                kill(pid, SIGTERM);
                asked = true;
            }
        }
    }
    if (silent) kill(pid, SIGKILL);
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    result.exitSeconds = seconds();
    result.exited = !silent;
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.peakResidentKb = usage.ru_maxrss;
    return result;
}

}  // namespace bench_support
