// Selectable state: pressed, inside, interactable, and the look it gives its target graphic.
#include "engine/ui/selectable.h"

#include "engine/scene/object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

namespace engine::ui {

// Pointer events and setInteractable change a few flags, and each path that changes them ends in
// ApplyState, which works out the look afresh from the flags and IsInteractable. A press starts
// only in OnPointerDown; holds just follow whether the pointer is still over the widget. A hold
// that finds the widget no longer interactable drops the press, and it stays dropped until the
// next OnPointerDown.
void Selectable::setInteractable(bool interactable) {
    if (interactable == interactable_) return;
    interactable_ = interactable;
    if (!interactable) pressed_ = inside_ = false;
    ApplyState();
}

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(object());
}

Graphic* Selectable::graphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::ApplyState() {
    Graphic* g = graphic();
    if (!g) return;
    const bool disabled = !IsInteractable();
    const bool pressed = !disabled && isPressed();
    // Disabled wins over pressed. Other transitions pass a default Color, which replaces any tint
    // an earlier ColorTint left.
    g->setStateTint(transition == Transition::ColorTint
                        ? (disabled ? disabledColor : pressed ? pressedColor : normalColor)
                        : render::Color{});
    if (transition != Transition::SpriteSwap) return;
    if (auto* image = dynamic_cast<Image*>(g)) {
        const std::optional<render::Sprite>* swap = disabled ? &disabledSprite : pressed ? &pressedSprite : nullptr;
        // In the normal state nullopt takes the override off; an unset pressedSprite or
        // disabledSprite does the same.
        image->overrideSprite = swap ? *swap : std::nullopt;
    }
}

void Selectable::OnPointerDown(const PointerEventData& e) {
    if (!IsInteractable()) return;
    pressed_ = true;
    inside_ = e.inside;
    ApplyState();
}

void Selectable::OnPointerHold(const PointerEventData& e) {
    if (!pressed_) return;
    if (!IsInteractable()) {
        pressed_ = inside_ = false;
    } else {
        inside_ = e.inside;
    }
    ApplyState();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    pressed_ = inside_ = false;
    ApplyState();
}

void Selectable::onDisable() {
    pressed_ = inside_ = false;
    ApplyState();
}

}  // namespace engine::ui
