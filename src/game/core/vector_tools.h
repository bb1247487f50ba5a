// Small vector and rectangle helpers (camera bounds, gestures).
#pragma once

#include <glm/glm.hpp>

#include "engine/core/math.h"

namespace game {

class VectorTools {
public:
    VectorTools() = delete;

    // True when the squared length is below 9.999999e-9 (single precision).
    static bool AlmostZero(glm::vec2 v) { return v.x * v.x + v.y * v.y < 9.999999e-9f; }

    // The rectangle grown by `delta` on every side.
    static engine::Rect Inflated(engine::Rect r, glm::vec2 delta) {
        return engine::Rect{r.xMin() - delta.x, r.yMin() - delta.y, r.width + 2 * delta.x, r.height + 2 * delta.y};
    }
};

}  // namespace game
