// The start-up settings and the low-performance probe.
#include "game/core/game_init.h"

#include <array>

#include "engine/app/frame_pacer.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/lifecycle.h"
#include "engine/sched/waits.h"
#include "engine/time/game_time.h"
#include "game/core/city_manager.h"
#include "game/core/game_manager.h"
#include "game/core/prestidge_manager.h"
#include "game/core/slot_purchase.h"

namespace game {
namespace {
// Applies the start-up settings and then measures a new player's frame rate, storing a
// low-performance flag if it is too low. awake publishes the instance, activates the shadow
// settings and starts CheckShadows, which waits for a game manager, decides whether to measure and
// walks through kChecks. The frame count and start time run on across the checks, so each average
// covers the whole span so far.
struct FrameRateCheck {
    double seconds;     // counted since the start of the measurement
    double minimumFps;  // below this average the device is slow
};
// Must stay in ascending seconds, since the spans overlap. The first check needs 90 frames in 5 s,
// the second 200 in 10 s, those 90 included.
constexpr std::array<FrameRateCheck, 4> kChecks = {{{5, 18}, {10, 20}, {20, 22}, {30, 25}}};
}  // namespace

void GameInit::awake() {
    Publish(Instance);
    engine::FramePacer::SetTargetFrameRate(kTargetFrameRate);
    Activate(_lwrpHardShadows);
    engine::DontDestroyOnLoad(object());
    StartRoutine(CheckShadows());
}

void GameInit::DumpState(nlohmann::json& out) const {
    out["GameInit"] = {{"RenderSettings", _activeRenderSettings}, {"TargetFrameRate", engine::FramePacer::TargetFrameRate()}};
}

void GameInit::Activate(const std::string& settings) {
    _activeRenderSettings = settings;
    // The name is recorded even with no callback set; a callback assigned later hears nothing
    // until the next switch.
    if (applyRenderSettings) applyRenderSettings(settings);
}

void GameInit::SetLowPerformance() { engine::Prefs::Current().SetInt(kLowPerformanceKey, 1); }

engine::Routine GameInit::CheckShadows() {
    // The income test below dereferences the instance, so the routine cannot go on before it is
    // published.
    co_await engine::Until([] { return GameManager::instance != nullptr; });
    // Only a brand-new player is measured: first city, never prestiged, hardly any income yet.
    const int32_t city = CurrentCity().ID;
    const int32_t prestiges = PrestidgeManager::instance ? PrestidgeManager::instance->Prestiges : 0;
    if (city != 0 || prestiges != 0 || GameManager::instance->MoneyPerSec() > 1) co_return;
    co_await engine::Seconds(1);

    const double start = engine::Time::time();
    long frames = 0;
    for (const FrameRateCheck& check : kChecks) {
        while (engine::Time::time() < start + check.seconds) {
            ++frames;
            co_await engine::NextFrame();
        }
        const double average = static_cast<double>(frames) / check.seconds;
        engine::Log(engine::Format("Frame rate over the first {0} s: {1:F1} fps", check.seconds, average));
        // The first average below its minimum settles the matter; later checks are not run.
        if (average < check.minimumFps) {
            SetLowPerformance();
            co_return;
        }
    }
}

}  // namespace game
