// Canvas registry, drawing order and the reference-resolution scaler.
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/object.h"

namespace engine::ui {
namespace {

// Holds what all canvases share: the screen size and the list of enabled canvases, which onEnable
// and onDisable keep up to date. Scale factor, size and root placement are computed from the
// screen size on every query, so a new size applies at once. Ordered likewise rebuilds its result
// from the enabled list on each call.
struct CanvasState {
    glm::vec2 screen = CanvasScaler::kDefaultReference;
    std::vector<Canvas*> enabled;  // in the order they were enabled
    std::vector<Canvas*> ordered;
};

CanvasState& S() {
    static CanvasState state;
    return state;
}

}  // namespace

float CanvasScaler::ScaleFactor(glm::vec2 screen, glm::vec2 reference, float match) {
    // Written as a negation so that NaN sizes also give 1.
    if (!(screen.x > 0 && screen.y > 0 && reference.x > 0 && reference.y > 0)) return 1.0f;
    const float m = std::clamp(match == match ? match : 0.0f, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    // Blends in log space: screen 2160 × 1920 on reference 1080 × 1920 gives logs 1 and 0, so
    // match 0.5 yields 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * m);
}

float Canvas::scaleFactor() const {
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    return scaler && scaler->enabled() ? scaler->ScaleFactor(S().screen) : 1.0f;
}

glm::vec2 Canvas::size() const { return S().screen / scaleFactor(); }

Placement Canvas::rootPlacement() const {
    const float k = scaleFactor();
    return Placement{glm::vec2(0.0f), glm::vec2(k), S().screen / k};
}

bool Canvas::isRootCanvas() const {
    for (const SceneObject* o = object().parent(); o; o = o->parent()) {
        if (o->GetComponent<Canvas>()) return false;
    }
    return true;
}

void Canvas::SetScreenSize(int width, int height) {
    // At least one pixel each way, so a zero-sized window never leads to a zero scale factor.
    S().screen = {static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))};
}

glm::vec2 Canvas::screenSize() { return S().screen; }

const std::vector<Canvas*>& Canvas::Ordered() {
    CanvasState& s = S();
    s.ordered.clear();
    for (Canvas* c : s.enabled) {
        if (c->isRootCanvas()) s.ordered.push_back(c);
    }
    // Stability keeps canvases of equal sortOrder in the order they were enabled.
    std::stable_sort(s.ordered.begin(), s.ordered.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return s.ordered;
}

void Canvas::onEnable() { S().enabled.push_back(this); }

void Canvas::onDisable() { std::erase(S().enabled, this); }

}  // namespace engine::ui
