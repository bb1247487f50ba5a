// Scroll view dragging, bounds and inertia.
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/object.h"
#include "engine/time/game_time.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {
namespace {

// Placement of the content's parent: the space its anchored position lives in.
Placement ParentPlacement(const UIRect& content) {
    const SceneObject* parent = content.object().parent();
    return parent ? UIRect::PlacementOf(*parent) : Placement{};
}

float Scale(float s) { return s != 0 ? s : 1.0f; }

}  // namespace

glm::vec2 ScrollView::normalizedPosition() const {
    const UIRect* c = content.get();
    if (!c) return glm::vec2(0.0f);
    const Rect view = UIRect::PlacementOf(object()).screenRect();
    const Rect r = c->screenRect();
    glm::vec2 out(0.0f);
    const float rangeX = r.width - view.width, rangeY = r.height - view.height;
    if (rangeX > 0) out.x = std::clamp((view.x - r.x) / rangeX, 0.0f, 1.0f);
    if (rangeY > 0) out.y = std::clamp((view.y - r.y) / rangeY, 0.0f, 1.0f);
    return out;
}

void ScrollView::setNormalizedPosition(glm::vec2 position) {
    UIRect* c = content.get();
    if (!c) return;
    const Rect view = UIRect::PlacementOf(object()).screenRect();
    const Rect r = c->screenRect();
    const Placement parent = ParentPlacement(*c);
    glm::vec2 pos = c->anchoredPosition();
    const float rangeX = r.width - view.width, rangeY = r.height - view.height;
    // The content's edge moves to `view − n × range`; the anchored position by the same amount, in local units.
    if (rangeX > 0) pos.x += (view.x - std::clamp(position.x, 0.0f, 1.0f) * rangeX - r.x) / Scale(parent.scale.x);
    if (rangeY > 0) pos.y += (view.y - std::clamp(position.y, 0.0f, 1.0f) * rangeY - r.y) / Scale(parent.scale.y);
    c->setAnchoredPosition(pos);
    MoveContent(pos);
    NotifyIfMoved();
}

glm::bvec2 ScrollView::MoveContent(glm::vec2 position) {
    UIRect* c = content.get();
    if (!c) return glm::bvec2(false);
    const glm::vec2 old = c->anchoredPosition();
    glm::vec2 pos(horizontal ? position.x : old.x, vertical ? position.y : old.y);
    c->setAnchoredPosition(pos);

    // Screen pixels the content must move to lie within the viewport.
    const Rect view = UIRect::PlacementOf(object()).screenRect();
    const Rect r = c->screenRect();
    // Below a thousandth of a pixel it is rounding, not a stop at an edge.
    auto correction = [](float cMin, float cSize, float vMin, float vSize) {
        float d = 0;
        if (cSize <= vSize || cMin > vMin) d = vMin - cMin;                      // rests at the start edge
        else if (cMin + cSize < vMin + vSize) d = (vMin + vSize) - (cMin + cSize);  // past the end edge
        return std::abs(d) < 1e-3f ? 0.0f : d;
    };
    const Placement parent = ParentPlacement(*c);
    glm::bvec2 stopped(false);
    if (horizontal) {
        const float dx = correction(r.x, r.width, view.x, view.width);
        if (dx != 0) pos.x += dx / Scale(parent.scale.x), stopped.x = true;
    }
    if (vertical) {
        const float dy = correction(r.y, r.height, view.y, view.height);
        if (dy != 0) pos.y += dy / Scale(parent.scale.y), stopped.y = true;
    }
    c->setAnchoredPosition(pos);
    return stopped;
}

void ScrollView::NotifyIfMoved() {
    const glm::vec2 n = normalizedPosition();
    if (n == notified_) return;
    notified_ = n;
    OnValueChanged.Invoke(n);
}

void ScrollView::OnPotentialDrag(const PointerEventData&) { StopMovement(); }

void ScrollView::OnBeginDrag(const PointerEventData& e) {
    const UIRect* c = content.get();
    if (!c) return;
    dragging_ = true;
    velocity_ = glm::vec2(0.0f);
    dragStartContent_ = previous_ = c->anchoredPosition();
    // From the press, not from where the drag was recognised: the content stays under the finger.
    dragStartPointer_ = e.pressPosition;
}

void ScrollView::OnDrag(const PointerEventData& e) {
    const UIRect* c = content.get();
    if (!dragging_ || !c) return;
    const Placement parent = ParentPlacement(*c);
    const glm::vec2 moved = e.position - dragStartPointer_;
    MoveContent(dragStartContent_ + glm::vec2(moved.x / Scale(parent.scale.x), moved.y / Scale(parent.scale.y)));
    NotifyIfMoved();
}

void ScrollView::ScrollBy(glm::vec2 screenPixels) {
    const UIRect* c = content.get();
    if (!c || dragging_) return;
    velocity_ = glm::vec2(0.0f);
    const Placement parent = ParentPlacement(*c);
    MoveContent(c->anchoredPosition() + glm::vec2(screenPixels.x / Scale(parent.scale.x), screenPixels.y / Scale(parent.scale.y)));
    NotifyIfMoved();
}

void ScrollView::OnEndDrag(const PointerEventData&) {
    dragging_ = false;
    if (!inertia) velocity_ = glm::vec2(0.0f);
}

void ScrollView::onDisable() {
    dragging_ = false;
    velocity_ = glm::vec2(0.0f);
}

void ScrollView::update() {
    const UIRect* c = content.get();
    const float dt = static_cast<float>(Time::unscaledDeltaTime());
    if (!c || !(dt > 0)) return;
    if (dragging_) {
        // The speed the finger gives, smoothed over about a tenth of a second.
        const glm::vec2 pos = c->anchoredPosition();
        velocity_ = glm::mix(velocity_, (pos - previous_) / dt, std::min(dt * 10.0f, 1.0f));
        previous_ = pos;
        return;
    }
    glm::vec2 pos = c->anchoredPosition();
    if (inertia && velocity_ != glm::vec2(0.0f)) {
        velocity_ *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_.x) < 1) velocity_.x = 0;
        if (std::abs(velocity_.y) < 1) velocity_.y = 0;
        pos += velocity_ * dt;
    }
    // Also holds the content within bounds when its size or the viewport changes.
    const glm::bvec2 stopped = MoveContent(pos);
    if (stopped.x) velocity_.x = 0;
    if (stopped.y) velocity_.y = 0;
    if (!horizontal) velocity_.x = 0;
    if (!vertical) velocity_.y = 0;
    NotifyIfMoved();
}

}  // namespace engine::ui
