// Panels that slide in from the left of the screen and out to the right, one at a time, and the
// first one (the menu).
#pragma once

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/scene/component.h"

namespace engine {
class SceneObject;
struct TouchInfo;
namespace ui {
class Canvas;
}
}  // namespace engine

namespace game {

// Sits on an object that stays active (a full-screen holder) with the panel's root `_panel` below
// it. Showing a panel raises GUIManager::OnPanelShow, which every enabled panel answers with Hide,
// so at most one panel is open. A tap on the city (not over the interface) closes the open panel.
class PanelBase : public engine::Component {
public:
    engine::SceneObject* _panel = nullptr;
    // With `_hideCanvas` the panel is shown and hidden by enabling `_canvas` instead of activating `_panel`.
    bool _hideCanvas = false;
    engine::ui::Canvas* _canvas = nullptr;

    virtual void Show();
    virtual void Hide();
    // Leaves to the right, as Hide does.
    virtual void HideToLeft() { Hide(); }
    // Gone at once, without the slide.
    virtual void InstantHide();

    // Visible (possibly still sliding).
    bool Active() const;
    bool hidden() const { return _hidden; }
    glm::vec2 startPosition() const { return _startPosition; }

protected:
    void onEnable() override;
    void onDestroy() override;

private:
    void OnTap(const engine::TouchInfo& touch);
    void CaptureStart();

    glm::vec2 _startPosition{0.0f};
    bool startCaptured_ = false;
    bool _hidden = true;
};

class MenuPanel final : public PanelBase {
public:
    engine::SceneObject* _arModeButton = nullptr;
    void Show() override;
};

}  // namespace game
