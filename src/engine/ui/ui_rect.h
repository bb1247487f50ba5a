// Anchored rectangles: anchors, pivot, position and size relative to the parent's rectangle, and the
// screen rectangle they resolve to through the canvas.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/math.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

class Canvas;
class UIRect;

// Where a node's own space lies on the screen: screen = offset + scale * local. `size` is the node's
// rectangle in its own units (reference pixels); its children are placed inside it.
struct Placement {
    glm::vec2 offset{0.0f};
    glm::vec2 scale{1.0f};
    glm::vec2 size{0.0f};

    glm::vec2 ToScreen(glm::vec2 local) const { return offset + scale * local; }
    // Screen pixels to the node's units; an axis of scale 0 gives 0.
    glm::vec2 ToLocal(glm::vec2 screen) const;
    // The node's rectangle in screen pixels, with a positive size even under a negative scale.
    Rect screenRect() const;

    // A child's placement inside this one. A child without a UIRect covers its parent exactly.
    Placement Child(const UIRect* rect) const;
};

// Anchor presets. Corners and edge midpoints set both anchors to that point; the stretch presets
// span the parent along one axis (at the top, middle or bottom; at the left, centre or right) or both.
enum class Anchor {
    TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight,
    StretchTop, StretchMiddle, StretchBottom,    // full width
    StretchLeft, StretchCenter, StretchRight,    // full height
    Stretch,                                     // both
};

// The rectangle of an interface object. Coordinates are reference pixels with y pointing down, and
// anchors 0..1 of the parent's rectangle from its top-left corner, so (0, 0) is the top left and
// (1, 1) the bottom right.
//
// The rectangle's size is (anchorMax − anchorMin) × parent size + sizeDelta; its pivot (0..1 of its
// own size) sits at the pivot's share of the anchor box, moved by anchoredPosition. The object's
// Transform carries the position and the scale: anchoredPosition is the local position (x, y), so the
// transform tweens (LocalMoveTo, PunchPosition) move panels, and the local scale (x, y) scales the
// rectangle and its children about the pivot (PunchScale on a button). Rotation is not drawn.
class UIRect final : public UIBehaviour {
public:
    UIRect() : UIBehaviour(ComponentRole::UIRect) {}

    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 sizeDelta{100.0f};

    glm::vec2 anchoredPosition() const;
    void setAnchoredPosition(glm::vec2 position);

    // Sets the anchors to the preset and the pivot to the matching point (centre along stretched axes).
    UIRect& SetAnchor(Anchor preset);
    // Spans the parent with these margins (reference pixels): anchors 0..1, pivot at the centre.
    UIRect& SetStretch(float left, float top, float right, float bottom);
    // The rectangle's size inside its parent as it is laid out now (reference pixels).
    glm::vec2 size() const { return placement().size; }
    // Changes sizeDelta so that the rectangle gets this size in its current parent.
    void setSize(glm::vec2 size);

    // Computed from the root canvas down (or from the screen, for an object under no canvas).
    Placement placement() const;
    // The same for any object, with or without a rectangle of its own.
    static Placement PlacementOf(const SceneObject& object);
    Rect screenRect() const { return placement().screenRect(); }
    bool ContainsScreenPoint(glm::vec2 point) const { return screenRect().Contains(point); }
    // The root canvas above (or on) this object; nullptr when there is none.
    Canvas* canvas() const;
};

}  // namespace engine::ui
