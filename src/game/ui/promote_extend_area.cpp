// The promote button's enlarged touch area.
#include "game/ui/promote_extend_area.h"

#include "engine/scene/object.h"
#include "engine/sched/waits.h"
#include "engine/time/game_time.h"
#include "engine/ui/builder.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "game/ui/gui_manager.h"
#include "game/ui/hud_style.h"

namespace game {

using namespace hud;

// Lays an invisible, larger press area over the promote button and switches it on for a short
// while after each press. The start method builds the area once and routes its presses, and the
// button's own, to OnPromoteButtonPress, which switches the area on and records the time. The
// Watch routine compares that time with the clock on each frame and switches the area off when it
// has run out.
PromoteButtonExtendArea& PromoteButtonExtendArea::AddTo(GUIManager& hud) {
    return hud.object().AddComponent<PromoteButtonExtendArea>();
}

void PromoteButtonExtendArea::start() {
    GUIManager* hud = GUIManager::Instance;
    if (!_extendImage && hud && hud->promoteButton) {
        engine::SceneObject& button = hud->promoteButton->object();
        // Over the button, invisible, larger; it does what the button does.
        UIBuilder area = UIBuilder(button).Child("ExtendArea").Stretch(-kExtraSize / 2, -kExtraSize / 2, -kExtraSize / 2, -kExtraSize / 2)
                             .WithImage(kClear).WithButton();
        _extendImage = &area.image();
        area.button().OnPress.Subscribe([this] {
            OnPromoteButtonPress();
            if (GUIManager::Instance) GUIManager::Instance->TapPromoteButton();
        });
        area.button().OnHold.Subscribe([](float) {
            if (GUIManager::Instance) GUIManager::Instance->HoldPromoteButton();
        });
        area.button().OnRelease.Subscribe([] {
            if (GUIManager::Instance) GUIManager::Instance->ReleasePromoteButton();
        });
        hud->promoteButton->OnPress.Subscribe([this] { OnPromoteButtonPress(); });
    }
    if (_extendImage) _extendImage->setEnabled(false);
    _extendImageEnabled = false;
    StartRoutine(Watch());
}

void PromoteButtonExtendArea::onEnable() {
    // While the area is not built yet nothing is launched here, because start launches Watch
    // itself.
    if (_extendImage) StartRoutine(Watch());
}

void PromoteButtonExtendArea::OnPromoteButtonPress() {
    SetExtend(true);
    _lastClicked = engine::Time::time();
}

void PromoteButtonExtendArea::SetExtend(bool on) {
    // Watch calls this on every frame, so the image is touched only when the state changes.
    if (on == _extendImageEnabled) return;
    _extendImageEnabled = on;
    if (_extendImage) _extendImage->setEnabled(on);
}

engine::Routine PromoteButtonExtendArea::Watch() {
    while (true) {
        // A press at 10.0 keeps the area on while the time is below 10.5, and each further press
        // moves that limit. The initial −0.5 puts the limit at 0, so the area stays off until the
        // first press.
        SetExtend(engine::Time::time() < _lastClicked + ExtendEnabledTime);
        co_await engine::NextFrame{};
    }
}

void PromoteButtonExtendArea::DumpState(nlohmann::json& out) const {
    out["PromoteButtonExtendArea"]["Enabled"] = _extendImageEnabled;
}

}  // namespace game
