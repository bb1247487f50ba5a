// Building low-poly solids face by face, and merging transformed parts into one mesh.
#include "engine/render3d/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::render3d {

namespace {

// Generates solids with their base at y = 0, and combines or trims finished meshes. The Make
// functions compute corner points and hand them to a SolidBuilder, which turns faces outward, adds
// normals and uvs, and gives up its data in Build. Flat faces get their own vertices, while smooth
// sides use vertices with curved-surface normals. MergeMeshes and WithoutFacesTurnedFrom read
// existing meshes and return new ones, leaving their sources unchanged.
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Collects faces of a convex solid. Each face is oriented away from `inside`, a point inside the
// solid, so the builders below need not get the order of every polygon right by hand.
class SolidBuilder {
public:
    // The inside point must lie strictly within the solid, since the direction from it to a face's
    // centre decides which way the face looks.
    SolidBuilder(glm::vec3 inside, glm::vec4 color) : inside_(inside), color_(color) {}

    // A flat convex polygon, its corners in order around it (either way round).
    void Face(std::vector<glm::vec3> corners) {
        glm::vec3 n = PolygonNormal(corners);
        const float len = glm::length(n);
        // Written as a negated comparison so that a NaN length is rejected along with zero.
        if (!(len > 0.0f)) return;  // degenerate
        n /= len;
        glm::vec3 centre(0.0f);
        for (const glm::vec3& c : corners) centre += c;
        centre /= static_cast<float>(corners.size());
        // On a convex solid an outward normal points away from the interior. A negative dot means
        // the corners ran the other way, so order and normal are turned together.
        if (glm::dot(n, centre - inside_) < 0.0f) {
            std::reverse(corners.begin(), corners.end());
            n = -n;
        }
        // uvs: the face's own axes, the first edge along u, scaled to 0..1 over the face.
        const glm::vec3 u = glm::normalize(corners[1] - corners[0]);
        const glm::vec3 v = glm::cross(n, u);
        // Starting from opposite extremes lets the first corner set both limits.
        glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        for (const glm::vec3& c : corners) {
            const glm::vec2 p(glm::dot(c, u), glm::dot(c, v));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        // The floor keeps the division below from hitting zero on a very thin face.
        const glm::vec2 span = glm::max(hi - lo, glm::vec2(1e-6f));
        const auto first = static_cast<uint32_t>(vertices_.size());
        for (const glm::vec3& c : corners) {
            const glm::vec2 p(glm::dot(c, u), glm::dot(c, v));
            // Vertices are not shared between faces, so each face keeps one normal and looks flat.
            vertices_.push_back({c, n, color_, (p - lo) / span});
        }
        // A fan around the first corner, which works because the polygon is convex: four corners
        // give (0, 1, 2) and (0, 2, 3).
        for (uint32_t i = 1; i + 1 < corners.size(); ++i) AddTriangle(first, first + i, first + i + 1, n);
    }

    uint32_t AddVertex(const Vertex& v) {
        vertices_.push_back(v);
        return static_cast<uint32_t>(vertices_.size() - 1);
    }
    // A triangle of existing vertices, turned to face along `outward`.
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c, glm::vec3 outward) {
        const glm::vec3 n = glm::cross(vertices_[b].position - vertices_[a].position, vertices_[c].position - vertices_[a].position);
        // Swapping two corners reverses the winding and so the side the triangle faces.
        if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
        indices_.insert(indices_.end(), {a, b, c});
    }

    glm::vec4 color() const { return color_; }
    // Moves the vertices and indices out, so a builder is used for one mesh. The Mesh constructor
    // checks the indices through SetData.
    Mesh Build() { return Mesh(std::move(vertices_), std::move(indices_)); }

private:

    glm::vec3 inside_;
    glm::vec4 color_;
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
};

// Angle 0 lies on +X and a quarter turn on +Z: radius 2 at a quarter turn gives about (0, y, 2).
glm::vec3 OnCircle(float radius, float angle, float y) { return {radius * std::cos(angle), y, radius * std::sin(angle)}; }

}  // namespace

Mesh MakeBox(glm::vec3 size, glm::vec4 color) {
    // Centred on x and z, standing on y = 0: size (2, 3, 4) spans (-1, 0, -2) to (1, 3, 2).
    const glm::vec3 lo(-size.x * 0.5f, 0.0f, -size.z * 0.5f), hi(size.x * 0.5f, size.y, size.z * 0.5f);
    SolidBuilder b((lo + hi) * 0.5f, color);
    for (int axis = 0; axis < 3; ++axis) {
        // The two axes the face extends along; for axis 1 (y) they are 2 (z) and 0 (x).
        const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
        for (const float side : {lo[axis], hi[axis]}) {
            std::vector<glm::vec3> quad(4);
            // Paired up, these walk round the rectangle: (lo, lo), (hi, lo), (hi, hi), (lo, hi).
            // Another order could cross over itself and spoil the normal.
            const float s1[4] = {lo[a1], hi[a1], hi[a1], lo[a1]}, s2[4] = {lo[a2], lo[a2], hi[a2], hi[a2]};
            for (int i = 0; i < 4; ++i) {
                quad[i][axis] = side;
                quad[i][a1] = s1[i];
                quad[i][a2] = s2[i];
            }
            b.Face(std::move(quad));
        }
    }
    return b.Build();
}

Mesh MakePlane(glm::vec2 size, glm::vec4 color) {
    // The second component of the size is the extent along Z.
    const float x = size.x * 0.5f, z = size.y * 0.5f;
    SolidBuilder b(glm::vec3(0.0f, -1.0f, 0.0f), color);  // "inside" below: the face looks up
    b.Face({{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}});
    return b.Build();
}

Mesh MakeCylinder(float radius, float height, int sides, glm::vec4 color, bool smooth) {
    // Fewer than three sides would enclose no volume.
    sides = std::max(3, sides);
    SolidBuilder b(glm::vec3(0.0f, height * 0.5f, 0.0f), color);
    std::vector<glm::vec3> bottom, top;
    for (int i = 0; i < sides; ++i) {
        const float angle = kTau * static_cast<float>(i) / static_cast<float>(sides);
        bottom.push_back(OnCircle(radius, angle, 0.0f));
        top.push_back(OnCircle(radius, angle, height));
    }
    // Passed by copy, as the rings are needed again for the sides.
    b.Face(bottom);
    b.Face(top);
    for (int i = 0; i < sides; ++i) {
        // Wraps round, so the last side closes on the first corner.
        const int j = (i + 1) % sides;
        if (!smooth) {
            b.Face({bottom[i], bottom[j], top[j], top[i]});
            continue;
        }
        // Shared-looking but separate columns of vertices per side, with radial normals and a u
        // running once around.
        const float u0 = static_cast<float>(i) / static_cast<float>(sides), u1 = static_cast<float>(i + 1) / static_cast<float>(sides);
        auto radial = [&](const glm::vec3& p) { return glm::normalize(glm::vec3(p.x, 0.0f, p.z)); };
        const uint32_t a = b.AddVertex({bottom[i], radial(bottom[i]), color, {u0, 0}});
        const uint32_t c = b.AddVertex({bottom[j], radial(bottom[j]), color, {u1, 0}});
        const uint32_t d = b.AddVertex({top[j], radial(top[j]), color, {u1, 1}});
        const uint32_t e = b.AddVertex({top[i], radial(top[i]), color, {u0, 1}});
        // The sum of the two corners points to the middle of the side, which gives both triangles
        // one outward direction.
        const glm::vec3 out = radial(bottom[i] + bottom[j]);
        b.AddTriangle(a, c, d, out);
        b.AddTriangle(a, d, e, out);
    }
    return b.Build();
}

Mesh MakePyramid(glm::vec2 base, float height, glm::vec4 color) {
    const float x = base.x * 0.5f, z = base.y * 0.5f;
    // A quarter of the way up the axis is inside the pyramid for any positive base and height.
    SolidBuilder b(glm::vec3(0.0f, height * 0.25f, 0.0f), color);
    const glm::vec3 c[4] = {{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}};
    const glm::vec3 apex(0.0f, height, 0.0f);
    b.Face({c[0], c[1], c[2], c[3]});
    for (int i = 0; i < 4; ++i) b.Face({c[i], c[(i + 1) % 4], apex});
    return b.Build();
}

Mesh MakeGableRoof(glm::vec2 base, float height, glm::vec4 color) {
    const float x = base.x * 0.5f, z = base.y * 0.5f;
    SolidBuilder b(glm::vec3(0.0f, height * 0.3f, 0.0f), color);
    // The ridge runs along X over the full length of the base, so the gables stand upright: base
    // (4, 2) and height 1 put it from (-2, 1, 0) to (2, 1, 0).
    const glm::vec3 ridge0(-x, height, 0.0f), ridge1(x, height, 0.0f);
    b.Face({{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}});      // floor
    b.Face({{-x, 0, -z}, {x, 0, -z}, ridge1, ridge0});             // slope facing -Z
    b.Face({{-x, 0, z}, {x, 0, z}, ridge1, ridge0});               // slope facing +Z
    b.Face({{-x, 0, -z}, {-x, 0, z}, ridge0});                     // gable at -X
    b.Face({{x, 0, -z}, {x, 0, z}, ridge1});                       // gable at +X
    return b.Build();
}

Mesh MakeSphere(float radius, int segments, int rings, glm::vec4 color, bool smooth) {
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    // Raised by the radius, so the sphere rests on y = 0 and its top is at twice the radius.
    const glm::vec3 centre(0.0f, radius, 0.0f);
    SolidBuilder b(centre, color);
    auto point = [&](int ring, int seg) {
        // Ring 0 is the top pole and the last ring the bottom one.
        const float polar = std::numbers::pi_v<float> * static_cast<float>(ring) / static_cast<float>(rings);
        const float azimuth = kTau * static_cast<float>(seg) / static_cast<float>(segments);
        return centre + radius * glm::vec3(std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth));
    };
    if (!smooth) {
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < segments; ++s) {
                const glm::vec3 a = point(r, s), c = point(r, s + 1), d = point(r + 1, s + 1), e = point(r + 1, s);
                // At a pole the ring shrinks to a point, so a quad would have two corners in one
                // place. Here a and c coincide, which would leave the first edge without a
                // direction.
                if (r == 0) b.Face({a, d, e});                  // the top cap's triangles
                else if (r == rings - 1) b.Face({a, c, e});     // the bottom cap's
                else b.Face({a, c, d, e});
            }
        return b.Build();
    }
    // Smooth: one grid of vertices (a seam column repeated for the uvs), normals from the centre.
    std::vector<uint32_t> grid;
    // Both loops include their end value: 4 rings and 8 segments make 5 × 9 = 45 vertices.
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            const glm::vec3 p = point(r, s);
            grid.push_back(b.AddVertex({p, glm::normalize(p - centre), color,
                                        {static_cast<float>(s) / static_cast<float>(segments),
                                         1.0f - static_cast<float>(r) / static_cast<float>(rings)}}));
        }
    // Row by row: with 8 segments, ring 1 and segment 2 is entry 1 × 9 + 2 = 11.
    auto at = [&](int r, int s) { return grid[static_cast<size_t>(r * (segments + 1) + s)]; };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // Adds the offsets of two opposite corners from the centre, giving a direction out
            // through the middle of the cell.
            const glm::vec3 out = glm::normalize(point(r, s) + point(r + 1, s + 1) - 2.0f * centre);
            // Each cell is two triangles, but the one with two corners at a pole has no area and
            // is skipped: 4 rings and 8 segments give 48 triangles.
            if (r != rings - 1) b.AddTriangle(at(r, s), at(r + 1, s + 1), at(r + 1, s), out);
            if (r != 0) b.AddTriangle(at(r, s), at(r, s + 1), at(r + 1, s + 1), out);
        }
    return b.Build();
}

glm::mat4 PartTransform(glm::vec3 position, glm::vec3 eulerDegrees, glm::vec3 scale) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
    // Each step multiplies on the right, so points are scaled first, then rotated, then moved.
    // With scale 2, no rotation and position (5, 0, 0), the point (1, 0, 0) lands on (7, 0, 0).
    // The angles turn about X first, then Y, then Z.
    m *= glm::mat4_cast(glm::quat(glm::radians(eulerDegrees)));
    return glm::scale(m, scale);
}

Mesh MergeMeshes(std::span<const MeshPart> parts) {
    // A first pass counts, so the vectors are allocated once. Parts without a mesh are skipped in
    // both passes.
    size_t vertexCount = 0, indexCount = 0;
    for (const MeshPart& part : parts) {
        if (!part.mesh) continue;
        vertexCount += part.mesh->vertices().size();
        indexCount += part.mesh->indices().size();
    }
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    vertices.reserve(vertexCount);
    indices.reserve(indexCount);
    for (const MeshPart& part : parts) {
        if (!part.mesh) continue;
        // Indices are shifted by the vertices already merged: after a part with 4 vertices, index
        // 2 of the next becomes 6.
        const auto base = static_cast<uint32_t>(vertices.size());
        // The inverse transpose keeps normals perpendicular to their surfaces under uneven scale,
        // where the plain matrix would tilt them.
        const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(part.transform));
        // Taken by value, so the source mesh, which several parts may share, is not altered.
        for (Vertex v : part.mesh->vertices()) {
            v.position = glm::vec3(part.transform * glm::vec4(v.position, 1.0f));
            const glm::vec3 n = normalMatrix * v.normal;
            const float len = glm::length(n);
            v.normal = len > 0.0f ? n / len : v.normal;
            v.color *= part.tint;
            vertices.push_back(v);
        }
        // A mirror turns triangles inside out: swapping two corners turns them back.
        const bool mirrored = glm::determinant(glm::mat3(part.transform)) < 0.0f;
        const std::vector<uint32_t>& src = part.mesh->indices();
        for (size_t i = 0; i + 2 < src.size(); i += 3) {
            indices.push_back(base + src[i]);
            indices.push_back(base + src[mirrored ? i + 2 : i + 1]);
            indices.push_back(base + src[mirrored ? i + 1 : i + 2]);
        }
    }
    return Mesh(std::move(vertices), std::move(indices));
}

// Sums over the edges (Newell's method), so no single corner has to give a good cross product. The
// length is twice the area: the unit square (0, 0), (1, 0), (1, 1), (0, 1) in the XY plane gives
// (0, 0, 2).
glm::vec3 PolygonNormal(std::span<const glm::vec3> p) {
    glm::vec3 n(0.0f);
    for (size_t i = 0; i < p.size(); ++i) {
        const glm::vec3& a = p[i];
        const glm::vec3& b = p[(i + 1) % p.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

Mesh WithoutFacesTurnedFrom(const Mesh& mesh, const glm::mat4& model, std::span<const glm::vec3> lookDirections) {
    const std::vector<Vertex>& v = mesh.vertices();
    const std::vector<uint32_t>& indices = mesh.indices();
    std::vector<uint32_t> kept;
    kept.reserve(indices.size());
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        // Corners go through the model matrix so that they share a space with the look directions;
        // the returned mesh keeps its own coordinates.
        const glm::vec3 a(model * glm::vec4(v[indices[i]].position, 1.0f));
        const glm::vec3 b(model * glm::vec4(v[indices[i + 1]].position, 1.0f));
        const glm::vec3 c(model * glm::vec4(v[indices[i + 2]].position, 1.0f));
        // The side a triangle faces (mesh.h); a viewer looking against it sees its front. Faces about
        // edge-on are kept, and degenerate ones left as they are.
        const glm::vec3 facing = glm::cross(b - a, c - a);
        const float length = glm::length(facing);
        bool seen = !(length > 0.0f);
        // Divided by the length, the dot is the cosine between facing and look. An upward triangle
        // seen looking down gives -1 and is kept; seen looking up it gives 1. One direction that
        // sees the front is enough, and with no directions just degenerate triangles remain.
        // Directions must be non-zero to be normalised.
        for (const glm::vec3& look : lookDirections) seen = seen || glm::dot(facing, glm::normalize(look)) < 1e-3f * length;
        if (seen) kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
    }
    // Passing the full vertex list keeps the old indices valid and the bounds unchanged, even when
    // some vertices are no longer used.
    return Mesh(v, std::move(kept));
}

}  // namespace engine::render3d
