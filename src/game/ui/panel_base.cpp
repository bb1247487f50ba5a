// Sliding panels: the one-at-a-time rule through the panel events, taps outside, and instant hides.
#include "game/ui/panel_base.h"

#include "engine/core/log.h"
#include "engine/input/gestures.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "game/platform/sfx_manager.h"
#include "game/ui/animations_manager.h"
#include "game/ui/gui_manager.h"

namespace game {

bool PanelBase::Active() const {
    if (_hideCanvas) return _canvas && _canvas->enabled();
    return _panel && _panel->activeSelf();
}

// The resting place is taken once, while the panel still sits where it was laid out (it moves only
// by the slides): a resting place of (0, 0) is an ordinary anchored position, not a sign that none
// was taken.
void PanelBase::CaptureStart() {
    if (startCaptured_ || !_panel) return;
    const glm::vec3 p = _panel->transform().localPosition();
    _startPosition = {p.x, p.y};
    startCaptured_ = true;
}

void PanelBase::onEnable() {
    CaptureStart();
    ListenWhileEnabled(GUIManager::OnPanelShow, [this] { Hide(); });
    ListenWhileEnabled(engine::Gestures::OnSimpleTap, [this](const engine::TouchInfo& t) { OnTap(t); });
}

void PanelBase::onDestroy() {
    if (_panel) engine::Tweens::Kill(_panel->transform());
}

void PanelBase::OnTap(const engine::TouchInfo& touch) {
    if (!_hidden && !touch.overUI) Hide();
}

void PanelBase::Show() {
    if (!_panel) return;
    CaptureStart();
    if (Active()) {
        engine::Log("Show -> Hide");
        Hide();
        return;
    }
    GUIManager::FireOnPanelShow();
    _hidden = false;
    if (_hideCanvas && _canvas) {
        engine::Log("Canvas show");
        AnimationsManager::ShowPanelFromLeft(*_canvas, *_panel, _startPosition);
    } else {
        engine::Log("panel show");
        AnimationsManager::ShowPanelFromLeft(*_panel, _startPosition);
    }
    GUIManager::FireOnPanelActive();
}

void PanelBase::Hide() {
    if (_hidden) return;
    _hidden = true;
    GUIManager::FireOnPanelHide();
    if (_panel) {
        if (_hideCanvas && _canvas) AnimationsManager::HidePanelToRight(*_canvas, *_panel, _startPosition);
        else AnimationsManager::HidePanelToRight(*_panel, _startPosition);
    }
    SfxManager::Play("UIPanelOutAnimation");
}

void PanelBase::InstantHide() {
    CaptureStart();
    _hidden = true;
    if (_hideCanvas && _canvas) _canvas->setEnabled(false);
    else if (_panel) _panel->SetActive(false);
    if (_panel) engine::Tweens::Kill(_panel->transform());
    GUIManager::FireOnPanelHide();
}

void MenuPanel::Show() {
    if (_arModeButton) _arModeButton->SetActive(true);
    PanelBase::Show();
}

}  // namespace game
