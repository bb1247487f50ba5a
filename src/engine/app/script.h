// Scripts of timed steps that drive the program for end-to-end tests and tools (see README).
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "engine/input/pointer.h"

namespace engine {

// What a script can do to the running program.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual void Quit() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual bool IsPaused() const = 0;
    virtual nlohmann::json StateDump() = 0;
    // Runs a named game action; returns an error text, empty on success.
    virtual std::string RunAction(const std::string& name, const std::vector<std::string>& args) = 0;
    // Saves a screenshot of the next frame; returns an error text, empty on success.
    virtual std::string Screenshot(const std::string& path) = 0;
    virtual void Pointer(PointerPhase phase, float x, float y) = 0;
};

struct ScriptStep {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
};

// Parses "90", "1.5s", "-2h", "5m", "1d" into seconds.
std::optional<double> ParseDuration(const std::string& text);
// Reads a value out of a JSON document by a dotted path ("ZEBTime.UTCNow", "Houses.0.People").
const nlohmann::json* FindByPath(const nlohmann::json& doc, const std::string& path);

class Script {
public:
    // Parses a script; on error returns nullopt with "FILE:LINE: message" in `error`.
    static std::optional<Script> Parse(const std::string& text, const std::string& fileName, std::string& error);
    static std::optional<Script> Load(const std::string& path, std::string& error);

    // No single step may need more frames than this: a run must end.
    static constexpr double kMaxStepFrames = 1e7;
    // A wait while in the background moves only the device's clocks, at most this far.
    static constexpr double kMaxBackgroundWaitSeconds = 100 * 365.25 * 86400;
    // Checks that every step can finish with frames of `frameSeconds`; otherwise false with
    // "FILE:LINE: message" in `error`.
    bool CheckFinishes(double frameSeconds, std::string& error) const;

    enum class Status { Running, Finished, Failed };

    // Called before every frame with that frame's length. Runs the steps that take no time and
    // returns once a step needs frames (the frame then runs) or the script ends.
    Status Advance(ScriptHost& host, double frameDt);
    const std::string& failure() const { return failure_; }
    bool finished() const { return next_ >= steps_.size() && !busy(); }

private:
    bool busy() const { return waitRemaining_ > 1e-9 || framesRemaining_ > 0 || pointer_.active || pending_; }
    Status fail(const ScriptStep& step, const std::string& message);
    bool runStep(ScriptHost& host, const ScriptStep& step);  // false on failure
    bool runAssert(ScriptHost& host, const ScriptStep& step);
    // Whether the comparison of an assert or until step holds now; otherwise why not in `failure`.
    bool checkDump(ScriptHost& host, const ScriptStep& step, std::string* failure);
    // Starts a tap at the first of a tap-at step's places that the state holds; false when none does.
    bool startTapAt(ScriptHost& host, const ScriptStep& step);
    void advancePointer(ScriptHost& host, double dt);

    std::string fileName_;
    std::vector<ScriptStep> steps_;
    size_t next_ = 0;
    double waitRemaining_ = 0;
    long framesRemaining_ = 0;
    // An until or tap-at step waiting for its condition, and the game time it may still take.
    const ScriptStep* pending_ = nullptr;
    double pendingRemaining_ = 0;
    struct PointerMotion {
        bool active = false;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        double duration = 0, elapsed = 0;
        bool downSent = false;
    } pointer_;
    std::string failure_;
};

}  // namespace engine
