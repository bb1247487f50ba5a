// The backdrop's fades follow the panel events with short delays; its labels refresh on the slow steps.
#include "game/ui/curtain.h"

#include "engine/scene/object.h"
#include "engine/sched/waits.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/game_manager.h"
#include "game/core/numbers_tools.h"
#include "game/ui/gui_manager.h"

namespace game {

void Curtain::SetBackdrop(bool on) {
    if (!_curtain) return;
    _curtain->setEnabled(on);
    // The backdrop takes touches only for a tap callback; otherwise the HUD under it stays usable
    // and the catcher under the HUD takes the touches beside the panel.
    _curtain->raycastTarget = on && static_cast<bool>(OnTap);
}

// From the moment a panel opens the catcher takes every touch that is not on the interface, before
// the backdrop has even started to fade in: a tap there only closes the panel, and a drag moves
// nothing behind it. When the last panel closes, the city is free again at once.
void Curtain::CatchTouches(bool on) {
    if (_touchCatcher) _touchCatcher->setEnabled(on);
}

void Curtain::onEnable() {
    SetBackdrop(false);
    CatchTouches(GUIManager::SomePanelActive());
    if (_loading) _loading->setEnabled(false);
    if (_canvasGroup) _canvasGroup->alpha = 0;
    if (_text) _text->text.clear();
    ListenWhileEnabled(GUIManager::OnPanelActive, [this] {
        CatchTouches(true);
        Invoke([this] { CurtainOn(); }, kOnDelay);
    });
    ListenWhileEnabled(GUIManager::OnPanelHide, [this] {
        if (!GUIManager::SomePanelActive()) CatchTouches(false);
        Invoke([this] { CurtainOff(); }, kOffDelay);
    });
}

// The copy over the backdrop and the label it covers refresh at different rates: both showing
// through the dim would be two numbers with different digits, so only the copy is drawn.
void Curtain::ShowCoveredLabels(bool on) {
    for (engine::ui::Label* label : _coveredLabels) {
        if (label) label->setEnabled(on);
    }
}

void Curtain::onDisable() {
    ShowCoveredLabels(true);
    refreshRunning_ = false;  // deactivation ends the routine
}

void Curtain::CurtainOn() {
    if (_canvasGroup) {
        engine::ui::CanvasGroup* group = _canvasGroup;
        engine::Tweens::Kill(group);
        engine::Tweens::To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 1.0f, kFadeSeconds)
            .SetTarget(group)
            .SetUnscaledTime()
            .OnStart([this] {
                SetBackdrop(true);
                ShowCoveredLabels(false);
            });
    } else {
        SetBackdrop(true);
        ShowCoveredLabels(false);
    }
    if (!refreshRunning_) {
        refresh_ = StartRoutine(Refresh(), engine::Segment::SlowUpdate);
        refreshRunning_ = true;
    }
}

void Curtain::CurtainOff() {
    if (GUIManager::SomePanelActive()) return;
    if (_canvasGroup) {
        engine::ui::CanvasGroup* group = _canvasGroup;
        engine::Tweens::Kill(group);
        engine::Tweens::To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 0.0f, kFadeSeconds)
            .SetTarget(group)
            .SetUnscaledTime()
            .OnComplete([this] {
                SetBackdrop(false);
                ShowCoveredLabels(true);
            });
    } else {
        SetBackdrop(false);
        ShowCoveredLabels(true);
    }
    if (refreshRunning_) {
        StopRoutine(refresh_);
        refreshRunning_ = false;
    }
}

void Curtain::ShowCurtain(std::function<void()> onTap, bool loading) {
    OnTap = std::move(onTap);
    if (_loading) _loading->setEnabled(loading);
    CancelInvoke();
    CurtainOn();
}

void Curtain::HideCurtain() {
    OnTap = nullptr;
    if (_loading) _loading->setEnabled(false);
    CancelInvoke();
    CurtainOff();
}

void Curtain::CurtainTap() {
    if (OnTap) OnTap();
}

void Curtain::CatcherTap() {
    if (GUIManager::SomePanelActive()) GUIManager::HideAllPanels();
}

engine::Routine Curtain::Refresh() {
    for (;;) {
        if (_text) _text->text = NumbersTools::MoneyShort(GameManager::CurrentMoney());
        if (_moneysec && GUIManager::Instance) _moneysec->text = GUIManager::Instance->EarningsText();
        co_await engine::NextFrame();
    }
}

}  // namespace game
