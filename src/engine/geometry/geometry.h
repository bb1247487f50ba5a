// World-space geometry shared by rendering and picking: axis-aligned bounds, rays, view frustums.
#pragma once

#include <array>
#include <limits>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// An axis-aligned box. A default one is empty (min > max) and grows with Encapsulate.
struct Bounds {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{std::numeric_limits<float>::lowest()};

    static Bounds FromCenterSize(glm::vec3 center, glm::vec3 size) { return {center - size * 0.5f, center + size * 0.5f}; }

    bool empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return empty() ? glm::vec3(0.0f) : max - min; }
    void Encapsulate(glm::vec3 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void Encapsulate(const Bounds& b) {
        if (b.empty()) return;
        min = glm::min(min, b.min);
        max = glm::max(max, b.max);
    }
    bool Contains(glm::vec3 p) const { return glm::all(glm::greaterThanEqual(p, min)) && glm::all(glm::lessThanEqual(p, max)); }
    std::array<glm::vec3, 8> Corners() const;
    // The bounds of this box after `m` (an affine matrix): still axis-aligned, so possibly larger.
    Bounds Transformed(const glm::mat4& m) const;
};

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length for distances in world units
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Where a ray enters an axis-aligned box: the distance along the ray (in units of its direction)
// and the face normal there. A ray that starts inside the box, or points away from it, misses it:
// picking sees boxes from outside.
struct BoxEntry {
    float distance = 0;
    glm::vec3 normal{0.0f};
};
std::optional<BoxEntry> IntersectRayBox(const Ray& ray, const Bounds& box);

// The six planes of a view-projection matrix (OpenGL clip space), normals pointing inwards.
class Frustum {
public:
    explicit Frustum(const glm::mat4& viewProjection);
    // False only when the box lies wholly outside one plane (so large boxes near a corner may pass).
    bool Intersects(const Bounds& box) const;
    // The corners of the part of `box` inside the frustum (empty when none is): its faces clipped
    // by the six planes, and the frustum's own corners inside the box. Their bounds in any space are tight around what the view can show of it.
    std::vector<glm::vec3> Clip(const Bounds& box) const;

private:
    std::array<glm::vec4, 6> planes_;
    std::array<glm::vec3, 8> corners_;
};

}  // namespace engine
