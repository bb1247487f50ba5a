// The shared motion of the panels: in from the left of the screen, out to the right.
#pragma once

#include <glm/glm.hpp>

namespace engine {
class SceneObject;
namespace ui {
class Canvas;
}
}  // namespace engine

namespace game {

class AnimationsManager {
public:
    AnimationsManager() = delete;

    static constexpr float kSlideSeconds = 0.4f;

    // Places `panel` one screen width left of `restingPosition` (its anchored position) and slides it
    // there with out-quad, activating it as the slide starts. False, and nothing done, when it is
    // already active.
    static bool ShowPanelFromLeft(engine::SceneObject& panel, glm::vec2 restingPosition);
    // The same for a panel shown by enabling its own canvas.
    static bool ShowPanelFromLeft(engine::ui::Canvas& canvas, engine::SceneObject& panel, glm::vec2 restingPosition);
    // Slides an active `panel` one screen width right of `restingPosition` with in-quad, then
    // deactivates it. Nothing when it is inactive.
    static void HidePanelToRight(engine::SceneObject& panel, glm::vec2 restingPosition);
    static void HidePanelToRight(engine::ui::Canvas& canvas, engine::SceneObject& panel, glm::vec2 restingPosition);

    // Places `banner` 0.7 screen heights below `restingPosition` (its anchored position) and slides it
    // up there in 0.4 s with out-quad, active from the start. False, and nothing done, when it is
    // already active.
    static bool ShowFromBottom(engine::SceneObject& banner, glm::vec2 restingPosition);

    // The width and height of the screen in the panel's own units (reference pixels of its canvas).
    static float ScreenWidth(const engine::SceneObject& panel);
    static float ScreenHeight(const engine::SceneObject& panel);
};

}  // namespace game
