// Command-line parsing.
#include "engine/app/options.h"

#include "engine/app/script.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {
// Turns the program's arguments into an AppOptions, or into an error text when one of them cannot
// be used. ParseOptions walks the list once, checking each number through the strict parse helpers
// as it is met. Rules that span several options wait until the walk is over, so the order of
// arguments does not matter to them. The data folder is filled in last, from the environment, when
// no argument named one.
bool parseDouble(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

// The whole string must be the number: "12a" stops before the end and fails, and so do an empty
// string and a value too large for Int. With an unsigned Int a minus sign is refused too, so "-1"
// does not wrap round to a huge seed.
template <class Int>
bool parseInt(const std::string& s, Int& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}
}  // namespace

// A string literal, so the caller frees nothing. The defaults quoted in it are typed by hand and
// must be changed along with the real ones.
const char* UsageText() {
    return "usage: tarnvale [options]\n"
           "  --headless            no window and no audio; clocks are virtual\n"
           "  --fixed-dt S          simulated seconds per frame (headless default 1/60); a window\n"
           "                        then runs fixed frames on the virtual clock as headless runs do\n"
           "  --run-for S           run S simulated seconds, then quit as the app would\n"
           "  --data-dir DIR        where saves and settings live (default $XDG_DATA_HOME/tarnvale)\n"
           "  --seed N              seed of the random source\n"
           "  --log FILE            also write the debug log to FILE\n"
           "  --script FILE         run the timed steps of FILE (see README)\n"
           "  --dump-state FILE     write the game state as JSON at exit\n"
           "  --screenshot FILE     save a PNG of the last frame at exit (window only)\n"
           "  --size WxH            window size (default 540x960)\n"
           "  --fps                 show the frame-rate readout (F3 switches it at run time)\n"
           "  --tutorial            the first city's tutorial guides a new player (the default)\n"
           "  --no-tutorial         no tutorial: the whole HUD from the start (tests of other things)\n"
           "  --wall-clock ISO      virtual clock: the device's UTC time at start (e.g. 2026-01-01T00:00:00Z)\n"
           "  --uptime S            virtual clock: the device's uptime in seconds at start\n"
           "  --boot-id ID          virtual clock: the identity of the device's current boot\n"
           "  --help                this text\n";
}

// A variable that is set but empty counts as unset; otherwise the result would be "/tarnvale" at
// the root of the disk. With neither variable usable, the folder is relative to the working
// directory.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/tarnvale";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tarnvale";
    return ".tarnvale";
}

// Every nullopt return sets `error` first; on success `error` is left as it came. A repeated
// option overwrites the earlier one, so the last of --tutorial and --no-tutorial wins.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves `i` past it, so the loop does
        // not read it as an option. The value is taken whatever it looks like, even with leading
        // dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        // Names must match exactly: "--seed=5" is an unknown option. --help merely sets a flag, so
        // a bad argument after it still fails the parse.
        if (a == "--headless") o.headless = true;
        else if (a == "--fps") o.showFrameRate = true;
        else if (a == "--tutorial") o.tutorial = true;
        else if (a == "--no-tutorial") o.tutorial = false;
        else if (a == "--help" || a == "-h") o.showHelp = true;
        else if (a == "--fixed-dt") {
            if (!value(v)) return std::nullopt;
            // Below a ten-thousandth of a second no wait of a script would ever end.
            if (!parseDouble(v, o.fixedDt) || o.fixedDt < 1e-4 || o.fixedDt > 1) {
                error = "--fixed-dt needs a number of seconds from 0.0001 to 1, got '" + v + "'";
                return std::nullopt;
            }
            // Records that the option was present, since fixedDt alone cannot tell a typed value
            // from the default. The checks after the loop depend on it.
            o.fixedDtGiven = true;
        } else if (a == "--run-for") {
            if (!value(v)) return std::nullopt;
            double s = 0;
            if (!parseDouble(v, s) || s < 0) {
                error = "--run-for needs a number of seconds >= 0, got '" + v + "'";
                return std::nullopt;
            }
            o.runFor = s;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
            if (o.dataDir.empty()) { error = "--data-dir needs a folder"; return std::nullopt; }
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            uint64_t s = 0;
            if (!parseInt(v, s)) { error = "--seed needs a whole number >= 0, got '" + v + "'"; return std::nullopt; }
            o.seed = s;
        } else if (a == "--log") {
            if (!value(o.logFile)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(o.scriptFile)) return std::nullopt;
        } else if (a == "--dump-state") {
            if (!value(o.dumpStateFile)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshotFile)) return std::nullopt;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            const size_t x = v.find('x');
            // The npos test must come first, because x + 1 would wrap to 0 without an 'x'.
            // "540x960" splits at 3 into "540" and "960"; "540x960x2" fails on the leftover "x2".
            if (x == std::string::npos || !parseInt(v.substr(0, x), o.width) || !parseInt(v.substr(x + 1), o.height) ||
                o.width < 64 || o.height < 64 || o.width > 8192 || o.height > 8192) {
                error = "--size needs WIDTHxHEIGHT between 64 and 8192, got '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--wall-clock") {
            if (!value(v)) return std::nullopt;
            o.wallClock = DateTime::ParseIso(v);
            if (!o.wallClock) { error = "--wall-clock needs a UTC date like 2026-01-01T00:00:00Z, got '" + v + "'"; return std::nullopt; }
        } else if (a == "--uptime") {
            if (!value(v)) return std::nullopt;
            double s = 0;
            if (!parseDouble(v, s) || s < 0) { error = "--uptime needs a number of seconds >= 0, got '" + v + "'"; return std::nullopt; }
            o.uptime = s;
        } else if (a == "--boot-id") {
            if (!value(o.bootId)) return std::nullopt;
        } else {
            error = "unknown option '" + a + "' (see --help)";
            return std::nullopt;
        }
    }
    // A window on the real clocks cannot start them elsewhere; with --fixed-dt it runs on the virtual clock.
    if (!o.headless && !o.fixedDtGiven && (o.wallClock || o.uptime || !o.bootId.empty())) {
        error = "--wall-clock, --uptime and --boot-id need --headless or --fixed-dt (the window otherwise uses the real clocks)";
        return std::nullopt;
    }
    // A run on the virtual clock ends only after its frames: they must be countable.
    if (o.runFor && (o.headless || o.fixedDtGiven) && *o.runFor / o.fixedDt > Script::kMaxStepFrames) {
        error = "--run-for " + std::to_string(*o.runFor) + " cannot finish: it needs more than " +
                std::to_string(static_cast<long long>(Script::kMaxStepFrames)) + " frames";
        return std::nullopt;
    }
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
    return o;
}

}  // namespace engine
