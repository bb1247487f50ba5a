// Drawing every canvas and hitting the pointer against the interface.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/math.h"
#include "engine/render/batch2d.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

class Canvas;
class Graphic;

struct RaycastHit {
    Graphic* graphic = nullptr;  // the top-most raycast target under the point
    Canvas* canvas = nullptr;    // its root canvas
    Rect rect;                   // its screen rectangle
    SceneObject* object() const;
    explicit operator bool() const { return graphic != nullptr; }
};

class UI {
public:
    UI() = delete;

    // Draws every enabled root canvas in order into a batch that has begun (the renderer's 2D layer).
    // Per object: its canvas group's alpha (pushed), its graphics in component order, then its
    // children, clipped to its rectangle when it has a RectMask or a ScrollView.
    static void Draw(render::Batch2D& batch);
    static void DrawCanvas(render::Batch2D& batch, const Canvas& canvas);

    // The graphic with raycastTarget drawn last under the point (screen pixels), within the clips
    // above it and below no group that stops raycasts. Empty when the point is over no interface.
    static RaycastHit Raycast(glm::vec2 screenPoint);
    static bool IsOverUI(glm::vec2 screenPoint) { return static_cast<bool>(Raycast(screenPoint)); }
};

}  // namespace engine::ui
