// The column of round HUD buttons down the right side: it stacks its visible buttons from the top, in order.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/component.h"

namespace engine {
class SceneObject;
namespace ui {
class UIRect;
}
}  // namespace engine

namespace game {

// The buttons are added top to bottom where they were built; a hidden one gives its place to the ones
// under it (each row keeps its own height to the next), and takes it back when it shows again. Runs
// after every frame's updates, so a button that shows or hides moves in the frame it changes.
class ButtonColumn : public engine::Component {
public:
    // A button of the column: `shown` is the object switched on and off to hide it, `moved` the objects
    // placed with it (the button or its holder, and its shadow when that is a sibling). `beside`: it sits
    // left of the previous button in that button's row; a row's visible buttons close up from the right.
    void Add(engine::SceneObject& shown, std::vector<engine::SceneObject*> moved, bool beside = false);
    // Places every button now.
    void Layout();

protected:
    void lateUpdate() override { Layout(); }

private:
    struct Button {
        engine::SceneObject* shown = nullptr;
        std::vector<engine::SceneObject*> moved;
        std::vector<glm::vec2> built;  // where each moved object was built
        std::vector<engine::ui::UIRect*> rects;  // each moved object's rectangle, found once
    };
    // The buttons side by side at one height, right first.
    std::vector<std::vector<Button>> rows_;
};

}  // namespace game
