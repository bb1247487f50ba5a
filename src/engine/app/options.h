// The program's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/datetime.h"

namespace engine {

struct AppOptions {
    bool headless = false;
    double fixedDt = 1.0 / 60.0;            // headless frame length in simulated seconds
    bool fixedDtGiven = false;              // --fixed-dt given: a window then runs fixed frames on the virtual clock
    std::optional<double> runFor;           // quit after this many simulated seconds
    std::string dataDir;                    // where the preferences store lives
    std::optional<uint64_t> seed;
    std::string logFile;
    std::string scriptFile;
    std::string dumpStateFile;
    std::string screenshotFile;             // a PNG of the last frame, at exit
    int width = 540;
    int height = 960;
    bool showFrameRate = false;             // --fps: the frame-rate readout from the start
    bool tutorial = true;                   // --no-tutorial: the first city's tutorial does not run
    // Virtual clock start (headless, or a window with --fixed-dt): wall clock, uptime and boot identity.
    std::optional<DateTime> wallClock;
    std::optional<double> uptime;
    std::string bootId;
    bool showHelp = false;
};

// Parses argv. On a bad flag returns nullopt and sets `error` to one clear line.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error);

// The usage text printed by --help.
const char* UsageText();

// $XDG_DATA_HOME/tarnvale, else ~/.local/share/tarnvale.
std::string DefaultDataDir();

}  // namespace engine
