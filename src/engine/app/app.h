// The application: the frame loop shared by the window and the headless runner, the
// background/foreground switch, quitting, scripts and the state dump.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "engine/app/letterbox.h"
#include "engine/app/options.h"
#include "engine/app/script.h"

namespace engine {

class Window;

class App final : public ScriptHost {
public:
    // A named action scripts can call ("action NAME ARGS..."); returns an error text, empty on success.
    using Action = std::function<std::string(const std::vector<std::string>& args)>;

    struct Hooks {
        std::function<void(App&)> start;  // registers the scenes and loads the first one
        std::function<void()> stop;       // after the scenes are gone, before SDL closes: what start opened
    };

    explicit App(AppOptions options);
    ~App() override;

    // Runs until quit; returns the process exit code.
    int Run(const Hooks& hooks);
    static App* Current() { return current_; }
    // A stop signal (SIGINT, SIGTERM, SIGHUP) has arrived: long steps inside one frame end early.
    static bool StopSignalled();

    const AppOptions& options() const { return options_; }
    bool headless() const { return options_.headless; }
    // Where the portrait canvas lies in the window (drawable pixels); the interface and the camera see
    // its pixels, a touch and a screenshot the window's.
    const CanvasArea& canvasArea() const { return area_; }
    // A canvas pixel as a window pixel (where a script taps): the same without a running app.
    static glm::vec2 CanvasToWindow(glm::vec2 canvasPixel);
    // Simulated seconds run so far (frames × their length).
    double simulatedSeconds() const { return simulated_; }

    void RegisterAction(const std::string& name, Action action) { actions_[name] = std::move(action); }
    void SetBackgroundColour(float r, float g, float b) { clear_[0] = r, clear_[1] = g, clear_[2] = b; }

    // ScriptHost, also used by window events and signals.
    void Quit() override { quitRequested_ = true; }
    void Pause() override;
    void Resume() override;
    bool IsPaused() const override { return paused_; }
    nlohmann::json StateDump() override;
    std::string RunAction(const std::string& name, const std::vector<std::string>& args) override;
    std::string Screenshot(const std::string& path) override;
    void Pointer(PointerPhase phase, float x, float y) override;

    // Runs one frame of `dt` seconds (the loop's body; tests and benchmarks may call it).
    void Frame(double dt);

private:
    int startUp(const Hooks& hooks);
    int loop();
    int shutDown(const Hooks& hooks, int exitCode);
    void handleWindowEvents();
    void drawFrame();
    // A pointer event at drawable pixel (x, y), passed on in the canvas's pixels.
    void pushPointer(PointerPhase phase, int finger, float x, float y);
    void showAlreadyRunning();

    AppOptions options_;
    std::unique_ptr<Window> window_;
    CanvasArea area_;              // where the portrait canvas lies in the window
    Letterbox letterbox_;          // its target, when the window is wider than the canvas
    std::set<int> barTouches_;     // fingers that went down on a bar beside the canvas
    std::optional<Script> script_;
    std::map<std::string, Action> actions_;
    std::vector<std::string> pendingScreenshots_;
    float clear_[3] = {0.53f, 0.78f, 0.92f};
    bool quitRequested_ = false;
    bool paused_ = false;
    int exitCode_ = 0;
    double simulated_ = 0;
    static inline App* current_ = nullptr;
};

// Exit codes of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitScriptFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitStartupFailed = 3;
inline constexpr int kExitAlreadyRunning = 4;   // another instance holds the data folder
inline constexpr int kExitSaveFailed = 5;       // the last save at quit could not be written

}  // namespace engine
