// Child-process runs of the program.
#include "support/program.h"

#include <spawn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

// Runs the program as a child process and collects its exit code, output and state dump through
// files in a temporary folder. Spawn writes the script and starts the child; Reap waits, then
// reads the files back. RunTarnvale does both in one call, while StartedTarnvale holds the folder
// and pid between them.
extern char** environ;

namespace testing_support {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    // The process id separates test processes running at once, the counter separates folders
    // within one process.
    path_ = std::filesystem::temp_directory_path() /
            ("tarnvale-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // With an error code, a failed removal is reported without throwing, which a destructor must
    // not do.
    std::filesystem::remove_all(path_, ec);
}

namespace {
// Spawns the program with its output in work/output.txt; the pid, or -1.
pid_t Spawn(const TempDir& work, std::vector<std::string> args, const std::string& script, bool dumpState) {
    // The tutorial would hide half the HUD and cover a fresh game with its dialogs: only the runs that
    // test it ask for it.
    if (std::find(args.begin(), args.end(), "--tutorial") == args.end() &&
        std::find(args.begin(), args.end(), "--no-tutorial") == args.end())
        args.insert(args.begin(), "--no-tutorial");
    if (!script.empty()) {
        // The temporary stream closes at the end of this statement, so the script is written out
        // before the child starts.
        std::ofstream(work / "steps.script") << script;
        args.push_back("--script");
        args.push_back(work / "steps.script");
    }
    if (dumpState) {
        args.push_back("--dump-state");
        args.push_back(work / "state.json");
    }
    const std::string outputFile = work / "output.txt";
    std::vector<std::string> argvStrings;
    argvStrings.push_back(TARNVALE_BINARY);
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers refer into argvStrings, which must not change from here until the spawn.
    for (std::string& s : argvStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Runs after the open above, so stderr shares stdout's file and write position.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawn(&pid, TARNVALE_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

ProgramRun Reap(const TempDir& work, pid_t pid, bool dumpState) {
    ProgramRun run;
    if (pid > 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child ended by a signal gets 128 plus the signal number: SIGKILL, 9, gives 137.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    const std::string outputFile = work / "output.txt";
    std::stringstream out;
    out << std::ifstream(outputFile).rdbuf();
    run.output = out.str();
    if (dumpState) {
        std::ifstream in(work / "state.json");
        // With exceptions off, malformed JSON yields a discarded value instead of throwing.
        if (in) run.state = nlohmann::json::parse(in, nullptr, false);
    }
    return run;
}
}  // namespace

// Children inherit these through environ, so call this before starting one.
void UseOffscreenWindow() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("TARNVALE_FPS", "0", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
}

ProgramRun RunTarnvale(std::vector<std::string> args, const std::string& script, bool dumpState) {
    TempDir work;
    return Reap(work, Spawn(work, std::move(args), script, dumpState), dumpState);
}

StartedTarnvale::StartedTarnvale(std::vector<std::string> args, const std::string& script, bool dumpState)
    : dumpState_(dumpState) {
    pid_ = Spawn(work_, std::move(args), script, dumpState);
}

StartedTarnvale::~StartedTarnvale() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    // Reaps the killed child before work_ and its folder are destroyed.
    waitpid(pid_, nullptr, 0);
}

ProgramRun StartedTarnvale::Wait() {
    ProgramRun run = Reap(work_, pid_, dumpState_);
    // Keeps the destructor from killing a pid already reaped, which the system may reuse.
    pid_ = -1;
    return run;
}

}  // namespace testing_support
