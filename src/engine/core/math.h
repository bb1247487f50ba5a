// Small value types shared by the camera, the interface and the game helpers.
#pragma once

#include <glm/glm.hpp>

namespace engine {

// An axis-aligned rectangle given by its corner (x, y) and its size; a negative size is kept as given.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    glm::vec2 min() const { return {xMin(), yMin()}; }
    glm::vec2 max() const { return {xMax(), yMax()}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Borders count as inside.
    bool Contains(glm::vec2 p) const { return p.x >= xMin() && p.x <= xMax() && p.y >= yMin() && p.y <= yMax(); }

    static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
        return Rect{xMin, yMin, xMax - xMin, yMax - yMin};
    }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
