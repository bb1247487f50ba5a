// Runs the tarnvale program as a child process for end-to-end tests.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testing_support {

struct ProgramRun {
    int exitCode = -1;
    std::string output;       // stdout and stderr together
    nlohmann::json state;     // the --dump-state document, when one was asked for and written
};

// A fresh temporary folder, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// For the runs that open a window: SDL's offscreen driver and a silent audio device, no frame-rate
// overlay in the screenshots, and no leak checker in sanitizer builds (the GL driver, loaded and
// unloaded at run time, keeps a small allocation that it reports without a stack it could match).
void UseOffscreenWindow();

// Runs `tarnvale args...`. When `script` is not empty it is written to a file and passed with
// --script; when `dumpState` is set, the dump is read back into ProgramRun::state. The first city's
// tutorial stays off (--no-tutorial) unless `args` name --tutorial.
ProgramRun RunTarnvale(std::vector<std::string> args, const std::string& script = {}, bool dumpState = true);

// The same, started in the background: Wait() reaps it and reads what RunTarnvale would.
class StartedTarnvale {
public:
    StartedTarnvale(std::vector<std::string> args, const std::string& script = {}, bool dumpState = true);
    ~StartedTarnvale();  // kills it when it was never waited for
    StartedTarnvale(const StartedTarnvale&) = delete;
    StartedTarnvale& operator=(const StartedTarnvale&) = delete;
    bool started() const { return pid_ > 0; }
    int pid() const { return pid_; }
    ProgramRun Wait();

private:
    TempDir work_;
    int pid_ = -1;
    bool dumpState_;
};

}  // namespace testing_support
