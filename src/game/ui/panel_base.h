// Panels that slide in from the bottom of the screen, one at a time, and the two first ones (menu, bank).
#pragma once

#include "engine/core/event.h"
#include "engine/scene/component.h"

namespace game {

// Sits on a panel's root object (a rectangle anchored to the bottom of the canvas). Show slides it up
// into view, Hide slides it back down and then deactivates the object. Showing a panel hides the one
// shown before, so at most one is shown at any time.
class PanelBase : public engine::Component {
public:
    // The panel starts sliding in / has finished sliding in / starts leaving (or vanished at once).
    static inline engine::Event<PanelBase*> OnPanelShow;
    static inline engine::Event<PanelBase*> OnPanelActive;
    static inline engine::Event<PanelBase*> OnPanelHide;

    // The panel being shown, if any.
    static PanelBase* Current() { return current_; }

    float slideSeconds = 0.3f;
    // How far below its resting place the panel waits when hidden (reference pixels).
    float hiddenOffset = 1400;

    void Show();
    void Hide();
    // Hidden with no slide, at once.
    void InstantHide();
    bool IsShown() const { return current_ == this; }

protected:
    void onDestroy() override;

private:
    void SetOffset(float y);
    float Offset() const;

    static inline PanelBase* current_ = nullptr;
};

// The game menu; its contents come later.
class MenuPanel final : public PanelBase {};
// The gold shop; its contents come later.
class BankPanel final : public PanelBase {};

}  // namespace game
