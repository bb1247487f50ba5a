// The tree walks of drawing and hit testing: placements from each root canvas down.
#include "engine/ui/ui.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {
namespace {

// What the walks need to know of one object, found with one cast per component (casts are most
// of a walk's cost).
struct Node {
    static constexpr size_t kMaxGraphics = 8;  // more than anyone puts on one object

    const UIRect* rect = nullptr;
    const CanvasGroup* group = nullptr;
    const Canvas* canvas = nullptr;
    bool clips = false;
    Graphic* graphics[kMaxGraphics] = {};  // active ones, in component order
    size_t graphicCount = 0;
};

Node Gather(const SceneObject& o) {
    Node n;
    for (size_t i = 0; i < o.componentCount(); ++i) {
        Component* ub = o.component(i);
        if (ub->isDestroyed()) continue;
        switch (ub->role()) {
            case ComponentRole::UIRect:
                if (!n.rect) n.rect = static_cast<const UIRect*>(ub);
                break;
            case ComponentRole::UIGroup:
                if (!n.group && ub->isActiveAndEnabled()) n.group = static_cast<const CanvasGroup*>(ub);
                break;
            case ComponentRole::UIClip: n.clips = n.clips || ub->isActiveAndEnabled(); break;
            case ComponentRole::UICanvas: n.canvas = static_cast<const Canvas*>(ub); break;
            case ComponentRole::UIGraphic:
                if (ub->isActiveAndEnabled() && n.graphicCount < Node::kMaxGraphics)
                    n.graphics[n.graphicCount++] = static_cast<Graphic*>(ub);
                break;
            case ComponentRole::Other:
            case ComponentRole::UISelectable: break;
        }
    }
    return n;
}

Rect Intersect(const Rect& a, const Rect& b) {
    return Rect::MinMax(std::max(a.xMin(), b.xMin()), std::max(a.yMin(), b.yMin()), std::min(a.xMax(), b.xMax()),
                        std::min(a.yMax(), b.yMax()));
}

// `root`: the placement of a root canvas's own object, which covers the screen whatever its rectangle says.
void DrawNode(render::Batch2D& batch, const SceneObject& o, const Placement& parent, const Placement* root) {
    if (!o.activeInHierarchy() || o.isDestroyed()) return;  // going at the end of the frame
    const Node n = Gather(o);
    if (n.canvas && !root && !n.canvas->isActiveAndEnabled()) return;  // a nested canvas switched off
    const Placement place = root ? *root : parent.Child(n.rect);
    bool pushedAlpha = false;
    if (n.group) {
        const float alpha = n.group->alpha;
        if (!(alpha > 0)) return;
        if (alpha < 1) {
            batch.PushAlpha(alpha);
            pushedAlpha = true;
        }
    }
    // A turn about the view axis (wobbles, sunbursts) turns the node and its children about its pivot.
    // Only drawing turns: touches still hit the unturned rectangle, which is close enough for a wobble.
    const glm::quat turn = o.transform().localRotation();
    const bool turned = !root && (turn.z != 0.0f || turn.x != 0.0f || turn.y != 0.0f);
    if (turned) {
        const glm::vec2 pivot = n.rect ? n.rect->pivot : glm::vec2(0.5f);
        const float degrees = o.transform().localEulerAngles().z;
        // The transform's angles count counter-clockwise with y up; the screen's y points down.
        batch.PushRotation(place.ToScreen(pivot * place.size), -glm::radians(degrees));
    }
    for (size_t i = 0; i < n.graphicCount; ++i) n.graphics[i]->Draw(batch, place);
    if (n.clips) batch.PushClip(place.screenRect());
    for (size_t i = 0; i < o.childCount(); ++i) DrawNode(batch, *o.child(i), place, nullptr);
    if (n.clips) batch.PopClip();
    if (turned) batch.PopRotation();
    if (pushedAlpha) batch.PopAlpha();
}

struct RaycastWalk {
    glm::vec2 point;
    Canvas* canvas;
    RaycastHit hit;

    void Visit(const SceneObject& o, const Placement& parent, const Placement* root, const Rect* clip) {
        if (!o.activeInHierarchy() || o.isDestroyed()) return;  // going at the end of the frame
        const Node n = Gather(o);
        if (n.canvas && !root && !n.canvas->isActiveAndEnabled()) return;
        if (n.group && !n.group->blocksRaycasts) return;
        const Placement place = root ? *root : parent.Child(n.rect);
        const Rect r = place.screenRect();
        if (n.graphicCount > 0 && (!clip || clip->Contains(point)) && r.Contains(point)) {
            for (size_t i = 0; i < n.graphicCount; ++i) {
                if (n.graphics[i]->raycastTarget) hit = RaycastHit{n.graphics[i], canvas, r};
            }
        }
        Rect inner;
        if (n.clips) {
            inner = clip ? Intersect(*clip, r) : r;
            if (!inner.Contains(point)) return;  // nothing below can be hit
            clip = &inner;
        }
        for (size_t i = 0; i < o.childCount(); ++i) Visit(*o.child(i), place, nullptr, clip);
    }
};

}  // namespace

SceneObject* RaycastHit::object() const { return graphic ? &graphic->object() : nullptr; }

void UI::Draw(render::Batch2D& batch) {
    for (const Canvas* canvas : Canvas::Ordered()) DrawCanvas(batch, *canvas);
}

void UI::DrawCanvas(render::Batch2D& batch, const Canvas& canvas) {
    const Placement root = canvas.rootPlacement();
    DrawNode(batch, canvas.object(), root, &root);
}

RaycastHit UI::Raycast(glm::vec2 screenPoint) {
    RaycastHit best;
    // Canvases in drawing order: a hit on a later canvas is above every earlier one.
    for (Canvas* canvas : Canvas::Ordered()) {
        RaycastWalk walk{screenPoint, canvas, {}};
        const Placement root = canvas->rootPlacement();
        walk.Visit(canvas->object(), root, &root, nullptr);
        if (walk.hit) best = walk.hit;
    }
    return best;
}

}  // namespace engine::ui
