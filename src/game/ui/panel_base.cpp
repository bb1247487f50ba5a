// Sliding panels: the one-at-a-time rule, the slide tweens and the panel events.
#include "game/ui/panel_base.h"

#include "engine/scene/object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_rect.h"

namespace game {

float PanelBase::Offset() const {
    auto* rect = GetComponent<engine::ui::UIRect>();
    return rect ? rect->anchoredPosition().y : 0.0f;
}

void PanelBase::SetOffset(float y) {
    if (auto* rect = GetComponent<engine::ui::UIRect>()) rect->setAnchoredPosition({rect->anchoredPosition().x, y});
}

void PanelBase::Show() {
    if (IsShown()) return;
    if (current_) current_->Hide();
    current_ = this;
    engine::Tweens::Kill(this);
    if (!object().activeSelf()) {
        SetOffset(hiddenOffset);  // a fresh slide from below
        object().SetActive(true);
    }
    OnPanelShow.Invoke(this);
    engine::Tweens::To([this] { return Offset(); }, [this](float y) { SetOffset(y); }, 0.0f, slideSeconds)
        .SetEase(engine::Ease::OutQuad)
        .SetUnscaledTime()
        .SetTarget(this)
        .OnComplete([this] { OnPanelActive.Invoke(this); });
}

void PanelBase::Hide() {
    if (!IsShown()) return;
    current_ = nullptr;
    engine::Tweens::Kill(this);
    OnPanelHide.Invoke(this);
    engine::Tweens::To([this] { return Offset(); }, [this](float y) { SetOffset(y); }, hiddenOffset, slideSeconds)
        .SetEase(engine::Ease::InQuad)
        .SetUnscaledTime()
        .SetTarget(this)
        .OnComplete([this] { object().SetActive(false); });
}

void PanelBase::InstantHide() {
    const bool wasShown = IsShown();
    if (wasShown) current_ = nullptr;
    engine::Tweens::Kill(this);
    SetOffset(hiddenOffset);
    object().SetActive(false);
    if (wasShown) OnPanelHide.Invoke(this);
}

void PanelBase::onDestroy() {
    engine::Tweens::Kill(this);
    if (current_ == this) current_ = nullptr;
}

}  // namespace game
