// Anchored rectangle arithmetic and the walk from the root canvas down to a rectangle.
#include "engine/ui/ui_rect.h"

#include <algorithm>
#include <vector>

#include "engine/scene/object.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

glm::vec2 Placement::ToLocal(glm::vec2 screen) const {
    const glm::vec2 d = screen - offset;
    return {scale.x != 0 ? d.x / scale.x : 0.0f, scale.y != 0 ? d.y / scale.y : 0.0f};
}

Rect Placement::screenRect() const {
    const glm::vec2 a = offset, b = offset + scale * size;
    return Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

Placement Placement::Child(const UIRect* rect) const {
    if (!rect) return Placement{offset, scale, size};
    const glm::vec2 childSize = (rect->anchorMax - rect->anchorMin) * size + rect->sizeDelta;
    const glm::vec3 p = rect->transform().localPosition();
    const glm::vec3 s = rect->transform().localScale();
    const glm::vec2 localScale(s.x, s.y);
    // The pivot's point in the parent; the rectangle scales about it.
    const glm::vec2 pivotAt = glm::mix(rect->anchorMin, rect->anchorMax, rect->pivot) * size + glm::vec2(p.x, p.y);
    const glm::vec2 topLeft = pivotAt - localScale * rect->pivot * childSize;
    return Placement{offset + scale * topLeft, scale * localScale, childSize};
}

glm::vec2 UIRect::anchoredPosition() const {
    const glm::vec3 p = transform().localPosition();
    return {p.x, p.y};
}

void UIRect::setAnchoredPosition(glm::vec2 position) {
    const glm::vec3 p = transform().localPosition();
    transform().setLocalPosition({position.x, position.y, p.z});
}

UIRect& UIRect::SetAnchor(Anchor preset) {
    // Per preset: anchorMin, anchorMax; the pivot follows (centre of a stretched axis).
    struct Preset {
        float x0, y0, x1, y1;
    };
    static constexpr Preset kPresets[] = {
        {0, 0, 0, 0},     {0.5f, 0, 0.5f, 0},     {1, 0, 1, 0},          // top row
        {0, 0.5f, 0, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}, {1, 0.5f, 1, 0.5f},  // middle row
        {0, 1, 0, 1},     {0.5f, 1, 0.5f, 1},     {1, 1, 1, 1},          // bottom row
        {0, 0, 1, 0},     {0, 0.5f, 1, 0.5f},     {0, 1, 1, 1},          // full width
        {0, 0, 0, 1},     {0.5f, 0, 0.5f, 1},     {1, 0, 1, 1},          // full height
        {0, 0, 1, 1},                                                    // both
    };
    const Preset& p = kPresets[static_cast<int>(preset)];
    anchorMin = {p.x0, p.y0};
    anchorMax = {p.x1, p.y1};
    pivot = {p.x0 == p.x1 ? p.x0 : 0.5f, p.y0 == p.y1 ? p.y0 : 0.5f};
    return *this;
}

UIRect& UIRect::SetStretch(float left, float top, float right, float bottom) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {-(left + right), -(top + bottom)};
    // The pivot sits at the parent's centre; the margins move it by half their difference.
    setAnchoredPosition({(left - right) * 0.5f, (top - bottom) * 0.5f});
    return *this;
}

void UIRect::setSize(glm::vec2 size) {
    // The anchors' share of the size stays; only sizeDelta makes up the difference.
    sizeDelta += size - placement().size;
}

Placement UIRect::placement() const { return PlacementOf(object()); }

Placement UIRect::PlacementOf(const SceneObject& object) {
    // The chain from the root canvas (or the top object) down to this one.
    std::vector<const SceneObject*> chain;
    const SceneObject* top = nullptr;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        chain.push_back(o);
        if (o->GetComponent<Canvas>()) top = o;
    }
    if (!top) top = chain.back();  // under no canvas: the root stands on the screen
    // Drop the ancestors above the root canvas: they do not take part.
    while (!chain.empty() && chain.back() != top) chain.pop_back();
    if (chain.empty()) return Placement{};

    Placement place;
    if (const Canvas* c = top->GetComponent<Canvas>()) {
        place = c->rootPlacement();
    } else {
        const Placement screen{glm::vec2(0.0f), glm::vec2(1.0f), Canvas::screenSize()};
        place = screen.Child(top->GetComponent<UIRect>());
    }
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) place = place.Child((*it)->GetComponent<UIRect>());
    return place;
}

Canvas* UIRect::canvas() const {
    Canvas* found = nullptr;
    for (const SceneObject* o = &object(); o; o = o->parent()) {
        if (Canvas* c = o->GetComponent<Canvas>()) found = c;
    }
    return found;
}

}  // namespace engine::ui
