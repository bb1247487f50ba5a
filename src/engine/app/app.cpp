// The frame loop, start-up and shut-down of the program.
#include "engine/app/app.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/app/frame.h"
#include "engine/app/frame_pacer.h"
#include "engine/app/state_dump.h"
#include "engine/app/window.h"
#include "engine/assets/content_error.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/gestures.h"
#include "engine/input/pointer.h"
#include "engine/l10n/localization.h"
#include "engine/prefs/prefs.h"
#include "engine/render/fps_overlay.h"
#include "engine/render/icon_sheet.h"
#include "engine/render/renderer2d.h"
#include "engine/render3d/components.h"
#include "engine/render3d/renderer3d.h"
#include "engine/scene/find.h"
#include "engine/scene/runtime.h"
#include "engine/time/clocks.h"
#include "engine/time/game_time.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_layer.h"

namespace engine {
namespace {
volatile std::sig_atomic_t g_stopSignal = 0;
extern "C" void onStopSignal(int) { g_stopSignal = 1; }
}  // namespace

bool App::StopSignalled() { return g_stopSignal != 0; }

App::App(AppOptions options) : options_(std::move(options)) {
    current_ = this;
    // For crash tests: dies at once, as a phone kills an app, with nothing saved on the way out.
    RegisterAction("crash", [](const std::vector<std::string>&) -> std::string {
        std::raise(SIGKILL);
        return "still alive";
    });
}

App::~App() {
    if (current_ == this) current_ = nullptr;
}

int App::Run(const Hooks& hooks) {
    const int started = startUp(hooks);
    if (started != kExitOk) return shutDown(hooks, started);
    return shutDown(hooks, loop());
}

int App::startUp(const Hooks& hooks) {
    if (!options_.logFile.empty() && !SetLogFile(options_.logFile)) {
        std::fprintf(stderr, "tarnvale: cannot write the log file %s\n", options_.logFile.c_str());
        return kExitUsage;
    }
    if (!options_.scriptFile.empty()) {
        std::string error;
        script_ = Script::Load(options_.scriptFile, error);
        if (!script_ || !script_->CheckFinishes(options_.fixedDt, error)) {
            std::fprintf(stderr, "tarnvale: %s\n", error.c_str());
            return kExitUsage;
        }
    }
    if (options_.seed) Random::Seed(*options_.seed);

    // Headless runs, and windows given --fixed-dt, drive every clock from the virtual clock.
    if (options_.headless || options_.fixedDtGiven) {
        Clocks::UseReal();
        const DateTime wall = options_.wallClock.value_or(Clocks::UtcNow());
        const double uptime = options_.uptime.value_or(Clocks::UptimeSeconds());
        const std::string boot = options_.bootId.empty() ? Clocks::BootId() : options_.bootId;
        Clocks::UseVirtual(wall, uptime);
        Clocks::SetBootId(boot);
    }
    Time::Reset();
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    std::signal(SIGHUP, onStopSignal);  // a closed terminal or a logout saves and quits too

    std::string error;
    PrefsOpenFailure failure = PrefsOpenFailure::None;
    if (!Prefs::OpenFile(options_.dataDir, error, &failure)) {
        std::fprintf(stderr, "tarnvale: %s\n", error.c_str());
        if (failure != PrefsOpenFailure::Locked) return kExitStartupFailed;
        if (!options_.headless) showAlreadyRunning();
        return kExitAlreadyRunning;
    }
    try {
        Localization::Load();
        if (!options_.headless) {
            window_ = std::make_unique<Window>();
            if (!window_->Open("Tarnvale", options_.width, options_.height, error)) {
                std::fprintf(stderr, "tarnvale: %s\n", error.c_str());
                window_.reset();
                return kExitStartupFailed;
            }
            // A fixed-step run is not held back by the display's refresh.
            window_->SetVsync(!options_.fixedDtGiven);
            if (options_.showFrameRate) render::FpsOverlay::SetShown(true);
            // The interface draws as a 2D layer, its labels with the icon sheet's inline sprites.
            ui::InstallRenderHooks(render::IconSheet::Default());
        }
        if (hooks.start) hooks.start(*this);
    } catch (const ContentError& e) {
        std::fprintf(stderr, "tarnvale: %s\n", e.what());
        return kExitStartupFailed;
    }
    return kExitOk;
}

void App::showAlreadyRunning() {
    // A window run may have no terminal: the player reads it in a box before the program exits.
    try {
        Localization::Load();
    } catch (const ContentError&) {
    }
    const std::string title = Localization::Get("Save_AlreadyRunningTitle");
    const std::string text = Localization::Get("Save_AlreadyRunning");
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), text.c_str(), nullptr) != 0)
        Log(std::string("The message box cannot be shown: ") + SDL_GetError());
}

void App::Frame(double dt) {
    // The interface, the camera and the touches see the portrait canvas, wherever it lies.
    area_ = window_ ? PortraitArea(window_->drawableWidth(), window_->drawableHeight())
                    : CanvasArea{0, 0, options_.width, options_.height};
    ui::Canvas::SetScreenSize(area_.width, area_.height);
    render3d::Camera::SetScreenSize(area_.width, area_.height);  // headless too: picking needs it
    // A hidden or minimised window draws nothing (the game still runs while only hidden).
    if (window_ && window_->Shown()) StepFrame(dt, [this] { drawFrame(); });
    else StepFrame(dt);
    simulated_ += dt;
}

void App::drawFrame() {
    const int drawableWidth = window_->drawableWidth(), drawableHeight = window_->drawableHeight();
    const int width = area_.width, height = area_.height;
    const bool letterboxed = !(area_ == CanvasArea{0, 0, drawableWidth, drawableHeight});
    // The world's camera, when there is one, decides the background behind the 3D pass.
    const render3d::Camera* camera = render3d::Camera::main();
    const float r = camera ? camera->clearColor.r : clear_[0], g = camera ? camera->clearColor.g : clear_[1],
                b = camera ? camera->clearColor.b : clear_[2];
    if (letterboxed) letterbox_.Begin(width, height, r, g, b);
    else window_->BeginFrame(r, g, b);
    render3d::Renderer3D::Instance().DrawFrame(width, height);
    render::Renderer2D::Instance().DrawFrame(width, height);
    if (letterboxed) letterbox_.Present(area_, drawableWidth, drawableHeight);
    for (const std::string& path : pendingScreenshots_) {
        std::string error;
        if (!window_->SaveScreenshot(path, error)) Log(error);
    }
    pendingScreenshots_.clear();
    window_->EndFrame();
    // Marks the end of the launch for whoever watches the log (the launch benchmark does).
    if (Time::frameCount() == 1) Log("First frame presented");
}

void App::handleWindowEvents() {
    // Touches are placed in drawable pixels, as the interface and the camera see the screen.
    const float sx = window_->pixelsPerPointX(), sy = window_->pixelsPerPointY();
    Gestures::SetDpiScale(sx);
    window_->PollEvents([this, sx, sy](const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: Quit(); break;
            case SDL_APP_WILLENTERBACKGROUND: Pause(); break;
            case SDL_APP_DIDENTERFOREGROUND: Resume(); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) Pause();
                else if (e.window.event == SDL_WINDOWEVENT_RESTORED) Resume();
                break;
            case SDL_MOUSEBUTTONDOWN:
                Gestures::SetPinchModifier((SDL_GetModState() & KMOD_CTRL) != 0);  // Ctrl+drag pinches
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    pushPointer(PointerPhase::Down, 0, float(e.button.x) * sx, float(e.button.y) * sy);
                break;
            case SDL_MOUSEMOTION:
                if ((e.motion.state & SDL_BUTTON_LMASK) && e.motion.which != SDL_TOUCH_MOUSEID)
                    pushPointer(PointerPhase::Move, 0, float(e.motion.x) * sx, float(e.motion.y) * sy);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    pushPointer(PointerPhase::Up, 0, float(e.button.x) * sx, float(e.button.y) * sy);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const int w = window_->drawableWidth(), h = window_->drawableHeight();
                const PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                           : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                                    : PointerPhase::Move;
                // +1 keeps touch fingers apart from the mouse, which is finger 0.
                pushPointer(phase, static_cast<int>(e.tfinger.fingerId & 0x7fffffff) + 1, e.tfinger.x * float(w),
                            e.tfinger.y * float(h));
                break;
            }
            case SDL_MOUSEWHEEL: {
                float y = e.wheel.preciseY;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
                // The pointer in the canvas's pixels, as a touch there would be: a wheel over a panel
                // belongs to the panel, not to the city behind it.
                const glm::vec2 at(float(e.wheel.mouseX) * sx - float(area_.x), float(e.wheel.mouseY) * sy - float(area_.y));
                const bool inCanvas = at.x >= 0 && at.y >= 0 && at.x < float(area_.width) && at.y < float(area_.height);
                Gestures::Wheel(y, inCanvas ? std::optional<glm::vec2>(at) : std::nullopt);
                break;
            }
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) Gestures::PressBack();
                if (e.key.keysym.sym == SDLK_F3 && !e.key.repeat) render::FpsOverlay::SetShown(!render::FpsOverlay::Shown());
                break;
            default: break;
        }
    });
}

int App::loop() {
    const bool hasScript = script_.has_value();
    double last = Clocks::MonotonicSeconds();
    double fpsSince = last;
    int fpsFrames = 0;
    // A window on the real clock draws no faster than the game's target frame rate (the display's
    // refresh, where the swap waits for it, may hold it back further); --fixed-dt runs and
    // benchmarks go as fast as they can.
    const bool paced = window_ && !options_.fixedDtGiven;
    FramePacer pacer;
    while (!quitRequested_) {
        if (g_stopSignal) Quit();
        double dt = options_.fixedDt;
        if (window_) {
            if (paced) {
                const double wait = pacer.WaitBeforeFrame(Clocks::MonotonicSeconds(), FramePacer::TargetFrameRate());
                if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            }
            handleWindowEvents();
            // With --fixed-dt a window steps fixed frames, so what it draws does not depend on how fast it draws.
            const double now = Clocks::MonotonicSeconds();
            if (!options_.fixedDtGiven) dt = now - last;
            last = now;
            if (++fpsFrames, now - fpsSince >= 0.5) {
                // The rate in the title only with the readout: a player sees a plain title.
                const std::string rate = std::to_string(static_cast<int>(fpsFrames / (now - fpsSince) + 0.5));
                window_->SetTitle(render::FpsOverlay::Shown() ? "Tarnvale - " + rate + " fps" : "Tarnvale");
                fpsFrames = 0;
                fpsSince = now;
            }
        }
        if (hasScript) {
            const Script::Status status = script_->Advance(*this, dt);
            if (status == Script::Status::Failed) {
                std::fprintf(stderr, "tarnvale: %s\n", script_->failure().c_str());
                Log(script_->failure());
                exitCode_ = kExitScriptFailed;
                break;
            }
            if (quitRequested_) break;
            if (status == Script::Status::Finished && options_.headless && !options_.runFor) break;
        }
        if (paused_) {
            // In the background nothing runs; a headless run with nothing left to resume it ends.
            if (options_.headless && (!hasScript || script_->finished())) break;
            if (window_) SDL_Delay(20);
            continue;
        }
        if (options_.runFor && simulated_ + 1e-9 >= *options_.runFor) break;
        Frame(dt);
    }
    return exitCode_;
}

int App::shutDown(const Hooks& hooks, int exitCode) {
    if (exitCode == kExitOk || exitCode == kExitScriptFailed) {
        // Quit as the app would: the quit calls save the game.
        Runtime::ApplicationQuit();
        if (!options_.dumpStateFile.empty()) {
            std::ofstream out(options_.dumpStateFile, std::ios::binary | std::ios::trunc);
            out << StateDump().dump(2) << '\n';
            if (!out) {
                std::fprintf(stderr, "tarnvale: cannot write the state dump %s\n", options_.dumpStateFile.c_str());
                if (exitCode == kExitOk) exitCode = kExitStartupFailed;
            }
        }
        if (!options_.screenshotFile.empty()) {
            if (window_) pendingScreenshots_.push_back(options_.screenshotFile);
            else Log("Screenshot skipped (no window): " + options_.screenshotFile);
        }
        // Screenshots asked for just before the end (a script's last step) are still taken.
        if (window_ && !pendingScreenshots_.empty()) drawFrame();
    }
    Tweens::KillAll();
    Runtime::Shutdown();
    if (hooks.stop) hooks.stop();
    letterbox_.Release();  // while the window's context is still there
    window_.reset();
    // The last commit is checked: progress that did not reach the disk must not pass for saved.
    if (!Prefs::Close() && exitCode != kExitAlreadyRunning) {
        std::fprintf(stderr, "tarnvale: the last save could not be written (see the log); progress since the last save is lost\n");
        if (exitCode == kExitOk) exitCode = kExitSaveFailed;
    }
    SDL_Quit();
    return exitCode;
}

void App::Pause() {
    if (paused_) return;
    paused_ = true;
    Gestures::CancelAll();
    Runtime::ApplicationPause(true);
    Time::EnterBackground();
}

void App::Resume() {
    if (!paused_) return;
    paused_ = false;
    Time::LeaveBackground();
    Runtime::ApplicationPause(false);
}

glm::vec2 App::CanvasToWindow(glm::vec2 canvasPixel) {
    if (!current_) return canvasPixel;
    return canvasPixel + glm::vec2(static_cast<float>(current_->area_.x), static_cast<float>(current_->area_.y));
}

nlohmann::json App::StateDump() {
    nlohmann::json out = nlohmann::json::object();
    out["App"] = {{"Frames", Time::frameCount()},
                  {"GameTime", Time::time()},
                  {"RealtimeSinceStartup", Time::realtimeSinceStartup()},
                  {"SimulatedSeconds", simulated_},
                  {"Paused", paused_},
                  {"WallClock", Clocks::UtcNow().ToIsoString()},
                  {"Uptime", Clocks::UptimeSeconds()}};
    for (IStateDump* dumper : FindObjectsOfType<IStateDump>()) dumper->DumpState(out);
    return out;
}

std::string App::RunAction(const std::string& name, const std::vector<std::string>& args) {
    auto it = actions_.find(name);
    if (it == actions_.end()) {
        std::string known;
        for (const auto& [n, _] : actions_) known += (known.empty() ? "" : ", ") + n;
        return "unknown action (known: " + (known.empty() ? std::string("none") : known) + ")";
    }
    return it->second(args);
}

std::string App::Screenshot(const std::string& path) {
    if (!window_) {
        Log("Screenshot skipped (no window): " + path);
        return {};
    }
    pendingScreenshots_.push_back(path);
    return {};
}

void App::Pointer(PointerPhase phase, float x, float y) { pushPointer(phase, 0, x, y); }

void App::pushPointer(PointerPhase phase, int finger, float x, float y) {
    // From drawable pixels to the canvas's; a touch that starts on a bar beside it is no touch.
    x -= static_cast<float>(area_.x);
    y -= static_cast<float>(area_.y);
    const bool outside = x < 0 || y < 0 || x >= static_cast<float>(area_.width) || y >= static_cast<float>(area_.height);
    if (phase == PointerPhase::Down) {
        if (outside) {
            barTouches_.insert(finger);
            return;
        }
        barTouches_.erase(finger);
    } else if (barTouches_.contains(finger)) {
        if (phase != PointerPhase::Move) barTouches_.erase(finger);
        return;
    }
    PointerInput::Push({phase, finger, x, y});
}

}  // namespace engine
