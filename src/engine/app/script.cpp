// Parsing and running scripts.
#include "engine/app/script.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/datetime.h"
#include "engine/core/log.h"
#include "engine/time/clocks.h"

namespace engine {
namespace {
// Parses the whole string or fails: the end check refuses trailing text such as "5x", and an empty
// string fails inside from_chars. The plus sign is skipped by hand because from_chars does not
// accept one. from_chars does read "inf" and "nan", so isfinite turns those away.
bool parseNumber(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    const char* begin = s.data();
    if (begin != end && *begin == '+') ++begin;
    auto [p, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

// An unclosed quote is no error here: the rest of the line, blanks included, joins the last word.
// The line log "a b" c gives the three words log, a b and c.
std::vector<std::string> splitWords(const std::string& line) {
    // Words are separated by blanks; "double quotes" keep blanks inside a word.
    std::vector<std::string> words;
    std::string cur;
    bool quoted = false, any = false;
    for (char c : line) {
        // Setting any here makes an empty pair of quotes count as a word of its own, although no
        // character is added to cur.
        if (c == '"') { quoted = !quoted; any = true; continue; }
        if (!quoted && (c == ' ' || c == '\t')) {
            if (any) words.push_back(cur);
            cur.clear();
            any = false;
            continue;
        }
        cur += c;
        any = true;
    }
    if (any) words.push_back(cur);
    return words;
}

struct VerbShape {
    const char* verb;
    size_t minArgs, maxArgs;
};
// The counts leave out the verb itself. Parse enforces them, which is why runStep and checkDump
// index args without checking the size; lowering a minimum here means guarding those accesses.
constexpr VerbShape kVerbs[] = {
    {"wait", 1, 1},   {"frames", 1, 1}, {"wall", 1, 1},   {"uptime", 1, 1},   {"restart", 0, 2},
    {"pause", 0, 0},  {"resume", 0, 0}, {"quit", 0, 0},   {"tap", 2, 2},      {"hold", 3, 3},
    {"drag", 4, 5},   {"action", 1, 64}, {"assert", 3, 4}, {"screenshot", 1, 1}, {"log", 0, 64},
    {"until", 3, 4},  {"tap-at", 1, 16},
};

// The longest an `until` (default) and a `tap-at` let the game run for their condition, in game seconds.
constexpr double kUntilDefaultSeconds = 600;
constexpr double kTapAtSeconds = 60;

// A window pixel in a dump value: {"X": x, "Y": y} or [x, y].
std::optional<std::pair<float, float>> PointIn(const nlohmann::json& v) {
    // The number checks come first because get<float> throws on a value of another type.
    if (v.is_object() && v.contains("X") && v.contains("Y") && v["X"].is_number() && v["Y"].is_number())
        return std::pair{v["X"].get<float>(), v["Y"].get<float>()};
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) return std::pair{v[0].get<float>(), v[1].get<float>()};
    return std::nullopt;
}

std::string describe(const nlohmann::json& v) { return v.dump(); }
}  // namespace

// The last character picks the unit and a bare number is in seconds: "1.5m" becomes 1.5 * 60 = 90.
// A lone "s" leaves an empty number and fails. Negative results are allowed, so callers that need
// a duration of zero or more check that themselves.
std::optional<double> ParseDuration(const std::string& text) {
    if (text.empty()) return std::nullopt;
    double unit = 1.0;
    std::string number = text;
    switch (text.back()) {
        case 's': unit = 1; number.pop_back(); break;
        case 'm': unit = 60; number.pop_back(); break;
        case 'h': unit = 3600; number.pop_back(); break;
        case 'd': unit = 86400; number.pop_back(); break;
        default: break;
    }
    double v = 0;
    if (!parseNumber(number, v)) return std::nullopt;
    // A finite number times its unit can still overflow (1e306d).
    if (!std::isfinite(v * unit)) return std::nullopt;
    return v * unit;
}

// Walks one level per dotted part: "Houses.0.People" takes the member Houses, its element 0, then
// the member People. An empty path yields the document itself. The result points into doc, so the
// caller must keep doc alive while using it.
const nlohmann::json* FindByPath(const nlohmann::json& doc, const std::string& path) {
    const nlohmann::json* cur = &doc;
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '.')) {
        if (cur->is_object()) {
            auto it = cur->find(part);
            if (it == cur->end()) return nullptr;
            cur = &*it;
        } else if (cur->is_array()) {
            // An array index must be digits to the end of the part and inside the array. "-1"
            // fails because the target type is unsigned, and "1x" fails the end check.
            size_t index = 0;
            auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), index);
            if (ec != std::errc() || p != part.data() + part.size() || index >= cur->size()) return nullptr;
            cur = &(*cur)[index];
        } else {
            // Path parts remain but the value here is a plain number, text, boolean or null, so
            // there is nothing to descend into.
            return nullptr;
        }
    }
    return cur;
}

// Stops at the first bad line and returns no partial script. The checks here are what let
// CheckFinishes and runStep dereference ParseDuration results without testing them again, so a new
// verb with arguments needs its check here too.
std::optional<Script> Script::Parse(const std::string& text, const std::string& fileName, std::string& error) {
    Script script;
    script.fileName_ = fileName;
    std::stringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted as well, so the number in a message matches the line
        // in the file.
        ++number;
        // getline leaves the carriage return of a CRLF line ending, which would otherwise become
        // part of the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        // A # starts a comment only as the first non-blank character; later in a line it is an
        // ordinary character.
        if (first == std::string::npos || line[first] == '#') continue;
        std::vector<std::string> words = splitWords(line.substr(first));
        // words[0] exists because the line has a non-blank character at this point, and splitWords
        // makes at least one word from that.
        ScriptStep step{number, words[0], {words.begin() + 1, words.end()}};
        const VerbShape* shape = nullptr;
        for (const VerbShape& v : kVerbs)
            if (step.verb == v.verb) shape = &v;
        auto bad = [&](const std::string& msg) {
            error = fileName + ":" + std::to_string(number) + ": " + msg;
            return std::nullopt;
        };
        // This has to come before the argument count check, which reads through shape.
        if (!shape) return bad("unknown step '" + step.verb + "'");
        if (step.args.size() < shape->minArgs || step.args.size() > shape->maxArgs)
            return bad("'" + step.verb + "' takes " + std::to_string(shape->minArgs) +
                       (shape->maxArgs != shape->minArgs ? " to " + std::to_string(shape->maxArgs) : std::string()) +
                       " arguments");
        // Check the arguments now so a typo fails before the run starts.
        auto needDuration = [&](size_t i) { return i >= step.args.size() || ParseDuration(step.args[i]).has_value(); };
        // Like needDuration, this accepts an index past the end, so optional arguments can be
        // checked without first asking whether they were given.
        auto needNumber = [&](size_t i) { double d; return i >= step.args.size() || parseNumber(step.args[i], d); };
        if (step.verb == "wait" && (!needDuration(0) || *ParseDuration(step.args[0]) < 0))
            return bad("'wait' needs a duration >= 0 like 10, 1.5s, 5m, 2h or 1d");
        if ((step.verb == "uptime" || step.verb == "restart") && !(needDuration(0) && needDuration(1)))
            return bad("'" + step.verb + "' needs durations like 10, 5m, 2h or 1d");
        if (step.verb == "wall" && !ParseDuration(step.args[0]) && !DateTime::ParseIso(step.args[0]))
            return bad("'wall' needs a duration (+1d, -2h) or a UTC date (2026-01-01T00:00:00Z)");
        if (step.verb == "frames") {
            double n = 0;
            if (!parseNumber(step.args[0], n) || n < 0 || n != std::floor(n) || n > 1e9)
                return bad("'frames' needs a whole number");
        }
        if (step.verb == "tap" || step.verb == "drag" || step.verb == "hold") {
            // The index after the coordinates is where a duration may stand: 2 for hold, 4 for
            // drag. A tap has exactly two arguments and so never reaches the duration check.
            const size_t coords = step.verb == "drag" ? 4 : 2;
            for (size_t i = 0; i < coords; ++i)
                if (!needNumber(i)) return bad("'" + step.verb + "' needs screen coordinates in pixels");
            if (step.args.size() > coords && !needDuration(coords)) return bad("'" + step.verb + "' needs a duration");
        }
        if (step.verb == "until") {
            // The list has no ~= because until takes its fourth argument as a time limit, while
            // assert takes it as a tolerance.
            static const char* ops[] = {"==", "!=", "<", "<=", ">", ">="};
            bool ok = false;
            for (const char* op : ops) ok = ok || step.args[1] == op;
            if (!ok) return bad("unknown comparison '" + step.args[1] + "' (use == != < <= > >=)");
            if (step.args.size() == 4 && (!needDuration(3) || *ParseDuration(step.args[3]) < 0))
                return bad("the longest wait of 'until' must be a duration");
        }
        if (step.verb == "assert") {
            static const char* ops[] = {"==", "!=", "<", "<=", ">", ">=", "~="};
            bool ok = false;
            for (const char* op : ops) ok = ok || step.args[1] == op;
            if (!ok) return bad("unknown comparison '" + step.args[1] + "' (use == != < <= > >= ~=)");
            if (step.args.size() == 4 && !needNumber(3)) return bad("the tolerance of 'assert' must be a number");
        }
        script.steps_.push_back(std::move(step));
    }
    return script;
}

// Kept apart from Parse because the frame length is not known there. With frames of 1/60 s, "wait
// 1d" needs 86400 * 60 = 5,184,000 frames and passes, while "wait 2d" needs 10,368,000 and is
// refused against the limit of 10,000,000.
bool Script::CheckFinishes(double frameSeconds, std::string& error) const {
    bool paused = false;  // pause and resume steps are the only way a script goes to the background
    for (const ScriptStep& step : steps_) {
        auto bad = [&](const std::string& msg) {
            error = fileName_ + ":" + std::to_string(step.line) + ": " + msg;
            return false;
        };
        auto frames = [&](double seconds) { return seconds / frameSeconds; };
        const std::string limit = "more than " + std::to_string(static_cast<long long>(kMaxStepFrames)) + " frames of " +
                                  std::to_string(frameSeconds) + " s";
        if (step.verb == "pause") paused = true;
        if (step.verb == "resume") paused = false;
        if (step.verb == "wait") {
            const double d = *ParseDuration(step.args[0]);
            // A background wait is handed to the clocks in one call and uses no frames, so it has
            // a limit in seconds instead of frames.
            if (paused && d > kMaxBackgroundWaitSeconds) return bad("'wait' in the background of more than a century cannot be told to the clocks");
            if (!paused && frames(d) > kMaxStepFrames) return bad("'wait " + step.args[0] + "' cannot finish: it needs " + limit);
        }
        if (step.verb == "frames" && std::stod(step.args[0]) > kMaxStepFrames)
            return bad("'frames " + step.args[0] + "' cannot finish: it asks for " + limit);
        if (step.verb == "until" && step.args.size() == 4 && frames(*ParseDuration(step.args[3])) > kMaxStepFrames)
            return bad("'until' cannot finish: it may need " + limit);
        if ((step.verb == "hold" && frames(*ParseDuration(step.args[2])) > kMaxStepFrames) ||
            (step.verb == "drag" && step.args.size() > 4 && frames(*ParseDuration(step.args[4])) > kMaxStepFrames))
            return bad("'" + step.verb + "' cannot finish: it needs " + limit);
    }
    return true;
}

// A file that can be opened but is empty gives a script without steps, which finishes on the first
// Advance.
std::optional<Script> Script::Load(const std::string& path, std::string& error) {
    std::error_code ec;
    // Opening a folder as a stream can succeed on Linux and then read nothing, which would pass
    // for an empty script. The error_code form does not throw, so a missing path falls through to
    // the open check below.
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot read the script " + path + ": it is a folder";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + path;
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path, error);
}

// A non-empty failure_ is lasting: Advance tests it first and returns Failed on every later call.
Script::Status Script::fail(const ScriptStep& step, const std::string& message) {
    failure_ = fileName_ + ":" + std::to_string(step.line) + ": " + message;
    return Status::Failed;
}

// Plays one frame of a gesture. A drag of 0.25 s from x 100 to 300 with frames of 0.125 s sends
// Down at 100 on the first call, Move to 200 on the second, then Move to 300 and Up on the third.
// A tap has duration 0, so its Down and Up still fall in separate frames.
void Script::advancePointer(ScriptHost& host, double dt) {
    PointerMotion& m = pointer_;
    // The frame of the press does not count towards the duration: elapsed starts to grow on the
    // next call.
    if (!m.downSent) {
        host.Pointer(PointerPhase::Down, m.x0, m.y0);
        m.downSent = true;
        return;
    }
    m.elapsed += dt;
    // A duration of zero or less ends at once, which also avoids dividing by zero.
    const double t = m.duration > 0 ? std::min(1.0, m.elapsed / m.duration) : 1.0;
    const float x = m.x0 + static_cast<float>(t) * (m.x1 - m.x0);
    const float y = m.y0 + static_cast<float>(t) * (m.y1 - m.y0);
    if (t < 1.0 || m.elapsed + 1e-9 < m.duration) {
        if (m.x0 != m.x1 || m.y0 != m.y1) host.Pointer(PointerPhase::Move, x, y);
        return;
    }
    // The last move uses the exact end point rather than the interpolated one, so the pointer
    // arrives there before it is released.
    if (m.x0 != m.x1 || m.y0 != m.y1) host.Pointer(PointerPhase::Move, m.x1, m.y1);
    host.Pointer(PointerPhase::Up, m.x1, m.y1);
    m.active = false;
}

// Each pass of the loop first serves whatever is still in progress, in the order gesture, wait,
// frame count, pending condition, and starts a new step only when none is left. Running hands the
// frame to the game; continue goes on within the same frame. runStep merely sets the counters that
// these branches use up.
Script::Status Script::Advance(ScriptHost& host, double frameDt) {
    if (!failure_.empty()) return Status::Failed;
    for (;;) {
        if (pointer_.active) {
            advancePointer(host, frameDt);
            if (pointer_.active) return Status::Running;
            continue;
        }
        // The small threshold absorbs what rounding leaves after many subtractions, which could
        // otherwise cost one more frame. "wait 1" with frames of 0.25 s returns Running four
        // times, and the fifth call starts the next step.
        if (waitRemaining_ > 1e-9) {
            waitRemaining_ -= frameDt;
            return Status::Running;
        }
        if (framesRemaining_ > 0) {
            --framesRemaining_;
            return Status::Running;
        }
        if (pending_) {
            const ScriptStep& step = *pending_;
            std::string failure;
            // The condition is tested before the time limit, so a limit of 0 still gets one test.
            // With a limit of 0.5 s and frames of 0.25 s it is tested at 0.5, 0.25 and 0 s
            // remaining, and then the step fails.
            if (step.verb == "until" ? checkDump(host, step, &failure) : startTapAt(host, step)) {
                // After a tap-at, the next pass finds the gesture active and sends its Down within
                // this same call.
                pending_ = nullptr;
                continue;
            }
            if (pendingRemaining_ <= 0) {
                // checkDump words its failures for assert; the prefix is cut off here and
                // replaced. The two texts have to stay in step.
                if (step.verb == "until") return fail(step, "until " + failure.substr(std::string("assert ").size()));
                return fail(step, "tap-at: none of the places is in the state within " + std::to_string(static_cast<int>(kTapAtSeconds)) + " s");
            }
            pendingRemaining_ -= frameDt;
            return Status::Running;
        }
        if (next_ >= steps_.size()) return Status::Finished;
        const ScriptStep& step = steps_[next_++];
        if (!runStep(host, step)) return Status::Failed;
        if (step.verb == "quit") return Status::Finished;
        // The picture is of this moment: the steps after it wait for the frame that takes it.
        if (step.verb == "screenshot") return Status::Running;
    }
}

// Steps that take no time do their work here. Timed steps only record what is to be waited for,
// and Advance spends it frame by frame. On failure the message is already stored through fail when
// false is returned.
bool Script::runStep(ScriptHost& host, const ScriptStep& step) {
    const std::string& v = step.verb;
    const auto& a = step.args;
    auto num = [&](size_t i) { double d = 0; parseNumber(a[i], d); return static_cast<float>(d); };
    if (v == "wait") {
        const double s = *ParseDuration(a[0]);
        if (host.IsPaused()) Clocks::Advance(s);  // in the background only the device's clocks move
        else waitRemaining_ = s;
    } else if (v == "frames") {
        // num goes through a float, which holds whole numbers exactly up to 16,777,216. That lies
        // above kMaxStepFrames, so a count that passed CheckFinishes arrives unrounded.
        framesRemaining_ = static_cast<long>(num(0));
    } else if (v == "wall") {
        // A duration moves the clock relative to now. A date is turned into such a jump by
        // subtracting the current time.
        if (auto d = ParseDuration(a[0])) Clocks::JumpWallClock(TimeSpan::FromSeconds(*d));
        else Clocks::JumpWallClock(*DateTime::ParseIso(a[0]) - Clocks::UtcNow());
    } else if (v == "uptime") {
        Clocks::JumpUptime(*ParseDuration(a[0]));
    } else if (v == "restart") {
        const double uptimeAfter = a.size() > 0 ? *ParseDuration(a[0]) : 0.0;
        const double downtime = a.size() > 1 ? *ParseDuration(a[1]) : 0.0;
        Clocks::RestartDevice(uptimeAfter, TimeSpan::FromSeconds(downtime));
    } else if (v == "pause") {
        host.Pause();
    } else if (v == "resume") {
        host.Resume();
    } else if (v == "quit") {
        host.Quit();
    } else if (v == "tap" || v == "hold" || v == "drag") {
        // A fresh motion clears downSent and elapsed from the gesture before; without that the new
        // one would start with no Down.
        pointer_ = PointerMotion{};
        pointer_.active = true;
        // The end equals the start unless a drag overwrites it below, and that equality is how
        // advancePointer knows to send no moves.
        pointer_.x0 = pointer_.x1 = num(0);
        pointer_.y0 = pointer_.y1 = num(1);
        if (v == "hold") pointer_.duration = *ParseDuration(a[2]);
        if (v == "drag") {
            pointer_.x1 = num(2);
            pointer_.y1 = num(3);
            pointer_.duration = a.size() > 4 ? *ParseDuration(a[4]) : 0.25;
        }
    } else if (v == "action") {
        const std::string err = host.RunAction(a[0], {a.begin() + 1, a.end()});
        // fail returns a Status, so the comma discards it and gives this function its false.
        if (!err.empty()) return fail(step, "action " + a[0] + ": " + err), false;
    } else if (v == "assert") {
        return runAssert(host, step);
    } else if (v == "until" || v == "tap-at") {
        // Points into steps_, which stays unchanged after Parse; adding or removing steps during a
        // run could leave it dangling.
        pending_ = &step;
        pendingRemaining_ = v == "tap-at" ? kTapAtSeconds : a.size() == 4 ? *ParseDuration(a[3]) : kUntilDefaultSeconds;
    } else if (v == "screenshot") {
        const std::string err = host.Screenshot(a[0]);
        if (!err.empty()) return fail(step, err), false;
    } else if (v == "log") {
        std::string text;
        for (const std::string& w : a) text += (text.empty() ? "" : " ") + w;
        Log(text);
    }
    return true;
}

bool Script::runAssert(ScriptHost& host, const ScriptStep& step) {
    std::string failure;
    if (checkDump(host, step, &failure)) return true;
    return fail(step, failure), false;
}

// Tries the places in the order written, all against a single dump. False is not an error here:
// Advance calls again next frame until the time is up.
bool Script::startTapAt(ScriptHost& host, const ScriptStep& step) {
    const nlohmann::json dump = host.StateDump();
    for (const std::string& path : step.args) {
        const nlohmann::json* found = FindByPath(dump, path);
        const std::optional<std::pair<float, float>> at = found ? PointIn(*found) : std::nullopt;
        // A path that is absent and a value that is not a point are treated alike, and the next
        // place gets its turn.
        if (!at) continue;
        pointer_ = PointerMotion{};
        pointer_.active = true;
        pointer_.x0 = pointer_.x1 = at->first;
        pointer_.y0 = pointer_.y1 = at->second;
        Log("tap-at " + path + " (" + std::to_string(at->first) + ", " + std::to_string(at->second) + ")");
        return true;
    }
    return false;
}

// Serves both assert and until. The dump is kept in a local variable because found points into it.
// Values are compared by the type in the dump, and a type that does not fit the expected text
// leaves ok false, so the comparison fails.
bool Script::checkDump(ScriptHost& host, const ScriptStep& step, std::string* failure) {
    const std::string& path = step.args[0];
    const std::string& op = step.args[1];
    const std::string& expectedText = step.args[2];
    const nlohmann::json dump = host.StateDump();
    const nlohmann::json* found = FindByPath(dump, path);
    const std::string shown = "assert " + path + " " + op + " " + expectedText;
    if (!found) return *failure = shown + " failed: the state has no value '" + path + "'", false;
    const nlohmann::json& actual = *found;

    // ~= accepts an absolute tolerance; without one, a relative 1e-6.
    const bool hasTolerance = step.verb == "assert" && step.args.size() == 4;
    double tolerance = 0;
    if (hasTolerance) parseNumber(step.args[3], tolerance);
    auto compare = [&](double x, double y) {
        if (op == "==") return x == y;
        if (op == "!=") return x != y;
        if (op == "<") return x < y;
        if (op == "<=") return x <= y;
        if (op == ">") return x > y;
        if (op == ">=") return x >= y;
        // Parse admits no other operator, so this is ~=. With 100 and a tolerance of 0.5 it
        // accepts 99.5 to 100.5. Without one, the allowance grows with the expected value: 5 for
        // 5,000,000, but never below 0.000001.
        return std::fabs(x - y) <= (hasTolerance ? tolerance : 1e-6 * std::max(1.0, std::fabs(y)));
    };

    bool ok = false;
    double expectedNumber = 0;
    if (actual.is_number() && parseNumber(expectedText, expectedNumber)) {
        ok = compare(actual.get<double>(), expectedNumber);
    } else if (actual.is_boolean() && (expectedText == "true" || expectedText == "false")) {
        const bool e = expectedText == "true";
        // Booleans and plain strings have no order here: operators other than == and != do not
        // hold for them.
        ok = op == "==" ? actual.get<bool>() == e : op == "!=" ? actual.get<bool>() != e : false;
    } else if (actual.is_string()) {
        const std::string s = actual.get<std::string>();
        // Both sides must read as dates for a comparison in time; otherwise the two are compared
        // as plain text.
        const auto da = DateTime::ParseIso(s), de = DateTime::ParseIso(expectedText);
        if (da && de) {
            // Dates compare as seconds; the tolerance of ~= is in seconds too.
            ok = compare(da->ToUnixSeconds(), de->ToUnixSeconds());
        } else {
            ok = op == "==" ? s == expectedText : op == "!=" ? s != expectedText : false;
        }
    } else if (actual.is_null()) {
        ok = (op == "==") == (expectedText == "null");
    }
    // The value is shown as JSON, so text appears in quotes and "5" can be told from the number 5.
    if (!ok) return *failure = shown + " failed: the value is " + describe(actual), false;
    return true;
}

}  // namespace engine
