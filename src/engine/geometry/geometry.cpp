// Bounds transforms, ray-box entry and frustum plane tests.
#include "engine/geometry/geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

std::array<glm::vec3, 8> Bounds::Corners() const {
    return {glm::vec3(min.x, min.y, min.z), glm::vec3(max.x, min.y, min.z), glm::vec3(min.x, max.y, min.z),
            glm::vec3(max.x, max.y, min.z), glm::vec3(min.x, min.y, max.z), glm::vec3(max.x, min.y, max.z),
            glm::vec3(min.x, max.y, max.z), glm::vec3(max.x, max.y, max.z)};
}

Bounds Bounds::Transformed(const glm::mat4& m) const {
    if (empty()) return {};
    // Each output axis is the translation plus the extreme contributions of every input axis.
    Bounds out{glm::vec3(m[3]), glm::vec3(m[3])};
    for (int col = 0; col < 3; ++col) {
        const glm::vec3 axis(m[col]);
        const glm::vec3 a = axis * min[col], b = axis * max[col];
        out.min += glm::min(a, b);
        out.max += glm::max(a, b);
    }
    return out;
}

std::optional<BoxEntry> IntersectRayBox(const Ray& ray, const Bounds& box) {
    if (box.empty()) return std::nullopt;
    float tEnter = std::numeric_limits<float>::lowest(), tExit = std::numeric_limits<float>::max();
    int enterAxis = -1;
    float enterSign = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = ray.origin[axis], d = ray.direction[axis];
        if (d == 0.0f) {
            // Parallel to this pair of faces: inside the slab or never.
            if (o < box.min[axis] || o > box.max[axis]) return std::nullopt;
            continue;
        }
        float t0 = (box.min[axis] - o) / d, t1 = (box.max[axis] - o) / d;
        float sign = -1.0f;  // entering through the min face
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1.0f;
        }
        if (t0 > tEnter) {
            tEnter = t0;
            enterAxis = axis;
            enterSign = sign;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) return std::nullopt;
    }
    // Starting inside (or on the entry face going in) counts from outside only when tEnter >= 0.
    if (enterAxis < 0 || tEnter < 0.0f || !std::isfinite(tEnter)) return std::nullopt;
    BoxEntry entry;
    entry.distance = tEnter;
    entry.normal[enterAxis] = enterSign;
    return entry;
}

Frustum::Frustum(const glm::mat4& m) {
    // Gribb and Hartmann: each plane is the fourth row of the matrix plus or minus another row.
    const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes_ = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    const glm::mat4 inverse = glm::inverse(m);
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 p = inverse * glm::vec4(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1, 1);
        corners_[static_cast<size_t>(i)] = glm::vec3(p) / p.w;
    }
}

bool Frustum::Intersects(const Bounds& box) const {
    if (box.empty()) return false;
    for (const glm::vec4& p : planes_) {
        // The corner farthest along the plane's normal: if even it is behind, the box is outside.
        const glm::vec3 n(p);
        const glm::vec3 far(n.x >= 0 ? box.max.x : box.min.x, n.y >= 0 ? box.max.y : box.min.y,
                            n.z >= 0 ? box.max.z : box.min.z);
        if (glm::dot(n, far) + p.w < 0.0f) return false;
    }
    return true;
}

std::vector<glm::vec3> Frustum::Clip(const Bounds& box) const {
    std::vector<glm::vec3> out;
    if (box.empty()) return out;
    const std::array<glm::vec3, 8> c = box.Corners();
    // Corner indices of the six faces (bit 0: x, bit 1: y, bit 2: z of Corners()).
    constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    std::vector<glm::vec3> polygon, next;
    for (const auto& face : kFaces) {
        polygon.assign({c[face[0]], c[face[1]], c[face[2]], c[face[3]]});
        // Sutherland-Hodgman: keep what is inside each plane in turn.
        for (const glm::vec4& p : planes_) {
            next.clear();
            for (size_t i = 0; i < polygon.size(); ++i) {
                const glm::vec3 &a = polygon[i], &b = polygon[(i + 1) % polygon.size()];
                const float da = glm::dot(glm::vec3(p), a) + p.w, db = glm::dot(glm::vec3(p), b) + p.w;
                if (da >= 0) next.push_back(a);
                if ((da >= 0) != (db >= 0)) next.push_back(a + (b - a) * (da / (da - db)));
            }
            polygon.swap(next);
            if (polygon.empty()) break;
        }
        out.insert(out.end(), polygon.begin(), polygon.end());
    }
    // Where the frustum ends inside the box, its corners bound the rest.
    for (const glm::vec3& corner : corners_)
        if (box.Contains(corner)) out.push_back(corner);
    return out;
}

}  // namespace engine
