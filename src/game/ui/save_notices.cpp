// The save notices on the info banner.
#include "game/ui/save_notices.h"

#include "engine/l10n/localization.h"
#include "engine/prefs/prefs.h"
#include "engine/sched/waits.h"
#include "engine/time/game_time.h"
#include "engine/ui/builder.h"
#include "game/ui/info_text.h"

namespace game {

// Puts the state of the save store on the info banner. The awake method starts Watch, which calls
// Check on each slow step. Check raises the cannot-save notice while the store is failing, and
// otherwise announces a recovery and acknowledges it. CannotSaveShown and DumpState recognise the
// two notices by the banner's current priority.
SaveNotices& SaveNotices::Create(engine::ui::UIBuilder& hud) { return hud.Add<SaveNotices>(); }

void SaveNotices::awake() {
    // The HUD outlives the city scenes, and so must the watch.
    StartRoutine(Watch(), engine::RoutineOptions{engine::Segment::SlowUpdate, "", true});
}

void SaveNotices::Check() {
    InfoText* banner = InfoText::Instance;
    if (!banner) return;
    engine::PrefsStore& store = engine::Prefs::Current();
    if (store.Failing()) {
        // Check runs again and again, so without this test the same notice would be shown anew on
        // each step.
        if (banner->currentPriority() < kCannotSavePriority)
            banner->Show(engine::Term("Save_CannotSave"), engine::Term("Save_CannotSaveDesc"), InfoType::Warning,
                         [] { return !engine::Prefs::Current().Failing(); }, kCannotSavePriority);
        // A recovery found while the store is failing stays unacknowledged, and is announced once
        // saving works again.
        return;
    }
    if (store.Recovery() == engine::PrefsRecovery::None) return;
    const bool salvaged = store.Recovery() == engine::PrefsRecovery::Salvaged;
    // The end is fixed here and captured by value: shown at 100 s of real time, the notice may go
    // at 108 s.
    const double until = engine::Time::realtimeSinceStartup() + kRecoveredSeconds;
    banner->Show(engine::Term("Save_Salvaged"), engine::Term(salvaged ? "Save_SalvagedDesc" : "Save_StartedAfresh"),
                 InfoType::Warning, [until] { return engine::Time::realtimeSinceStartup() >= until; }, kRecoveredPriority);
    // Reached only when a banner exists; without one, Check returns early and the recovery waits
    // for a later step.
    store.AcknowledgeRecovery();
}

bool SaveNotices::CannotSaveShown() const {
    const InfoText* banner = InfoText::Instance;
    return banner && banner->infoActive() && banner->currentPriority() == kCannotSavePriority;
}

void SaveNotices::DumpState(nlohmann::json& out) const {
    const InfoText* banner = InfoText::Instance;
    const bool recovered = banner && banner->infoActive() && banner->currentPriority() == kRecoveredPriority;
    out["SaveNotices"] = {{"Failing", engine::Prefs::Current().Failing()},
                          {"CannotSaveShown", CannotSaveShown()},
                          {"RecoveredShown", recovered},
                          {"SalvagedEntries", engine::Prefs::Current().SalvagedEntries()}};
}

engine::Routine SaveNotices::Watch() {
    for (;;) {
        Check();
        co_await engine::NextFrame();  // one slow step
    }
}

}  // namespace game
