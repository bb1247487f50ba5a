// The base of the widgets the pointer presses: interactivity and the pressed and disabled looks.
#pragma once

#include <optional>

#include "engine/core/ref.h"
#include "engine/render/batch2d.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_behaviour.h"

namespace engine::ui {

class Image;

// How a selectable shows its state on its target graphic.
enum class Transition : uint8_t { None, ColorTint, SpriteSwap };

// A widget is pressed while a pointer that went down on it stays down and over it. It interacts
// when it is interactable itself and every canvas group above lets it; otherwise it still takes the
// press (nothing behind it reacts) but does nothing, and shows its disabled look.
class Selectable : public UIBehaviour, public PointerHandler {
public:
    Selectable() : UIBehaviour(ComponentRole::UISelectable) {}

    Transition transition = Transition::ColorTint;
    render::Color normalColor{1, 1, 1, 1};
    render::Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    render::Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::optional<render::Sprite> pressedSprite;   // SpriteSwap; needs an Image as the target
    std::optional<render::Sprite> disabledSprite;
    // Tinted or swapped. Null: the first graphic on the same object.
    Ref<Graphic> targetGraphic;

    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable);
    // Interactable, enabled, and allowed by the canvas groups above.
    bool IsInteractable() const;
    // Held down by a pointer that is over it.
    bool isPressed() const { return pressed_ && inside_; }
    // Held down by a pointer (which may have slid off it).
    bool isHeld() const { return pressed_; }

    Graphic* graphic() const;
    // Brings the target graphic's look up to date. Done whenever something it depends on changes: a
    // pointer event, being enabled or disabled or started, `setInteractable`, and a canvas group above
    // changing its own (CanvasGroup::setInteractable, or the group enabled or disabled). Call it after
    // changing the looks or the target of a selectable that has started, or moving it under another group.
    void ApplyState();

    bool HandlesPress() const override { return true; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerHold(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

protected:
    void onEnable() override { ApplyState(); }
    // Builders set the looks after adding the component: the first frame shows the ones they set.
    void start() override { ApplyState(); }
    void onDisable() override;

private:
    bool interactable_ = true;
    bool pressed_ = false;
    bool inside_ = false;
};

}  // namespace engine::ui
