// The city's low-poly models, built on the CPU from a few shared unit solids (scaled, turned and
// tinted into place) plus hand-made faces, and merged into one mesh per model.
#include "game/world/models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <mutex>
#include <numbers>
#include <set>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/geometry/polygon.h"
#include "engine/render3d/mesh_builder.h"

namespace game {

namespace r3 = engine::render3d;
using r3::Mesh;
using r3::MeshPart;
using r3::Vertex;
using engine::ClipToConvex;
using engine::CleanOutline;
using engine::InsetUpTo;
using engine::OutwardNormal;
using engine::TriangulatePolygon;

namespace {

// Turns layout records into coloured low-poly meshes. The public model functions fill a Model with
// scaled unit solids and hand-made faces, and Build merges these into one mesh; PropsModel instead
// merges finished prop meshes. Builders of details work through the model's frame, which
// FrameScope changes and restores, so a wall, a stall or a parking bay is described in its own
// coordinates. Buildings are centred on the origin with their front towards +z, and Placement
// gives the transform into the world. The island, water and road functions work in layout
// coordinates directly and stack their flat layers by small steps in height.
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTau = 2.0f * kPi;
// Storey height of the houses, the cafe and the boutique. The mall has a storey of its own (3.5),
// and the tower puts a lobby of 3.5 under its upper floors.
constexpr float kFloorHeight = 3.0f;

// The colour constants of this file call this during static initialisation, so it must not lean on
// another object that needs initialising first. ColorFromRgb is plain arithmetic and meets that.
glm::vec4 Rgb(uint32_t rgb) { return ColorFromRgb(rgb); }
// Scales the colour's brightness (above 1 lightens), keeping it in range.
glm::vec4 Shade(glm::vec4 c, float f) { return {glm::clamp(glm::vec3(c) * f, 0.0f, 1.0f), c.a}; }
// t = 0 gives a, t = 1 gives b; alpha is mixed as well.
glm::vec4 Tint(glm::vec4 a, glm::vec4 b, float t) { return glm::mix(a, b, t); }

// The toy-town palette: pastel walls come from the layout; these are the shared materials.
const glm::vec4 kWhite = Rgb(0xFAF8F2);
const glm::vec4 kTrim = Rgb(0xF4EFE4);
const glm::vec4 kGlass = Rgb(0x4F7398);
const glm::vec4 kGlassBright = Rgb(0x7FB2D9);
const glm::vec4 kDarkGlass = Rgb(0x2E3D4F);
const glm::vec4 kWood = Rgb(0xA8703F);
const glm::vec4 kDarkWood = Rgb(0x7A4E2E);
const glm::vec4 kStone = Rgb(0xD9D3C7);
const glm::vec4 kConcrete = Rgb(0xC9C7C1);
const glm::vec4 kBrick = Rgb(0xB25B45);
const glm::vec4 kMetal = Rgb(0x59606B);
const glm::vec4 kDarkMetal = Rgb(0x3A3F47);
const glm::vec4 kTyre = Rgb(0x2B2D31);
const glm::vec4 kLawn = Rgb(0x90C665);
const glm::vec4 kLeaf = Rgb(0x5DB04A);
const glm::vec4 kLeafLight = Rgb(0x77C558);
const glm::vec4 kLeafDark = Rgb(0x4A9A40);
const glm::vec4 kGravel = Rgb(0xDCC9A2);
const glm::vec4 kDirt = Rgb(0xB98E62);
const glm::vec4 kGold = Rgb(0xFFC93C);
const glm::vec4 kGoldDark = Rgb(0xE29E1C);
const glm::vec4 kGoldLight = Rgb(0xFFE27A);
const glm::vec4 kOrange = Rgb(0xFF7A1F);
const glm::vec4 kRed = Rgb(0xE2483D);
const glm::vec4 kSignBlue = Rgb(0x2F7FD0);
const glm::vec4 kWater = Rgb(0x2FB0C0);
const glm::vec4 kShallow = Rgb(0x7DD8D2);
const glm::vec4 kGrass = Rgb(0x80B75A);
const glm::vec4 kSand = Rgb(0xE3CB92);
const glm::vec4 kWetSand = Rgb(0xC4A872);
const glm::vec4 kAsphalt = Rgb(0x6E7582);
const glm::vec4 kKerb = Rgb(0xE6E1D6);
const glm::vec4 kPavement = Rgb(0xDCD6CA);
const glm::vec4 kLine = Rgb(0xF8F4E6);
const glm::vec4 kRail = Rgb(0x8E929A);
const glm::vec4 kSleeper = Rgb(0x9A7556);
const glm::vec4 kBallast = Rgb(0xB8B0A3);

// --- shared unit solids, scaled into place (built once, read-only afterwards) ---

const Mesh& UnitBox() {  // 1 x 1 x 1 on y = 0
    // A function-local static is built on the first call, once, even when several threads ask
    // together. Model keeps just the address of a part's mesh, so the unit solids have to outlive
    // the models made from them, and a static does.
    static const Mesh mesh = r3::MakeBox(glm::vec3(1.0f));
    return mesh;
}
constexpr int kMaxSides = 24;
const Mesh& UnitCylinder(int sides) {  // radius 1, height 1
    // The first call builds the whole table, indexed by the number of sides. Entries 0 to 2 stay
    // empty meshes, because no prism has fewer than three sides.
    static const std::array<Mesh, kMaxSides + 1> meshes = [] {
        std::array<Mesh, kMaxSides + 1> all;
        for (int s = 3; s <= kMaxSides; ++s) all[static_cast<size_t>(s)] = r3::MakeCylinder(1.0f, 1.0f, s);
        return all;
    }();
    // Out-of-range requests go to the nearest prism there is: 2 sides gives the triangle, 40 gives
    // the one with 24.
    return meshes[static_cast<size_t>(std::clamp(sides, 3, kMaxSides))];
}
const Mesh& UnitGable() {  // base 1 x 1, ridge along x at height 1
    static const Mesh mesh = r3::MakeGableRoof(glm::vec2(1.0f), 1.0f);
    return mesh;
}
const Mesh& UnitPyramid() {
    static const Mesh mesh = r3::MakePyramid(glm::vec2(1.0f), 1.0f);
    return mesh;
}
// Balls 1 across on y = 0 in three levels of detail (0 is the roughest, for rocks).
const Mesh& UnitBall(int detail) {
    static const std::array<Mesh, 3> meshes = {r3::MakeSphere(0.5f, 6, 4), r3::MakeSphere(0.5f, 7, 5),
                                               r3::MakeSphere(0.5f, 10, 6)};
    // A detail below 0 takes the roughest ball and one above 2 the finest, so the index stays
    // inside the array.
    return meshes[static_cast<size_t>(std::clamp(detail, 0, 2))];
}

glm::mat4 Translate(glm::vec3 p) { return glm::translate(glm::mat4(1.0f), p); }
// Positive degrees turn +z towards +x: at 90, local z points along +x and local x along -z. WallOf
// and the turned roofs count on this direction.
glm::mat4 RotateY(float degrees) { return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), glm::vec3(0, 1, 0)); }



// The mesh without its faces that look straight down (the undersides of boxes, slabs and
// roofs): the camera always looks down on the city and the sun shines from above, so no picture
// and no shadow ever shows them, yet the vertex work of each would be paid every frame.
Mesh WithoutFacesDown(const Mesh& mesh) {
    const std::vector<Vertex>& vertices = mesh.vertices();
    const std::vector<uint32_t>& indices = mesh.indices();
    // Maps an old vertex index to its new one; UINT32_MAX marks a vertex not taken over yet.
    // Vertices are copied when the first kept triangle uses them, so those used by dropped faces
    // alone disappear, while vertices shared between kept triangles stay shared.
    std::vector<uint32_t> remap(vertices.size(), UINT32_MAX);
    std::vector<Vertex> keptVertices;
    std::vector<uint32_t> keptIndices;
    keptIndices.reserve(indices.size());
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const glm::vec3 a = vertices[indices[i]].position, b = vertices[indices[i + 1]].position, c = vertices[indices[i + 2]].position;
        // The length of n is twice the triangle's area, so comparing |n.y| with 0.999 of it
        // measures the tilt without normalising: up to about 2.6 degrees off level still counts as
        // level. A triangle without area has length 0 and is kept.
        const glm::vec3 n = glm::cross(b - a, c - a);
        const float length = glm::length(n);
        // Either winding: what counts is that the face lies level and its vertices' normals point down.
        if (length > 0.0f && std::abs(n.y) > 0.999f * length && vertices[indices[i]].normal.y < -0.999f) continue;
        for (size_t k = 0; k < 3; ++k) {
            uint32_t& to = remap[indices[i + k]];
            if (to == UINT32_MAX) {
                to = static_cast<uint32_t>(keptVertices.size());
                keptVertices.push_back(vertices[indices[i + k]]);
            }
            keptIndices.push_back(to);
        }
    }
    return Mesh(std::move(keptVertices), std::move(keptIndices));
}

// A model under construction: parts (unit solids with their transforms and colours) and faces
// made by hand, all moved by `frame`, the placement of the sub-assembly being built.
class Model {
public:
    // Part, Face and UpTriangle apply the frame at the moment they are called. Changing it later
    // does not move what was added before.
    glm::mat4 frame{1.0f};

    // Stores the address of the mesh, not a copy, so the mesh must live until Build has merged it.
    // The frame is multiplied in from the left: the part is first shaped by `local`, then carried
    // along with its sub-assembly.
    void Part(const Mesh& mesh, const glm::mat4& local, glm::vec4 color) { parts_.push_back({&mesh, frame * local, color}); }

    // A box of `size` whose bottom face is centred on `base`, turned `yaw` degrees about y.
    void Box(glm::vec3 base, glm::vec3 size, glm::vec4 color, float yaw = 0.0f) {
        // Sizes worked out from a small plot can come out at zero or less. Such a box is left out;
        // a negative scale would mirror the solid and turn its faces inside out.
        if (size.x <= 0.0f || size.y <= 0.0f || size.z <= 0.0f) return;
        Part(UnitBox(), r3::PartTransform(base, {0.0f, yaw, 0.0f}, size), color);
    }
    // A box between two corners.
    void Block(glm::vec3 lo, glm::vec3 hi, glm::vec4 color) {
        // The corners go low first, then high, on each axis. A swapped pair gives a negative size,
        // and Box then draws nothing.
        Box({(lo.x + hi.x) * 0.5f, lo.y, (lo.z + hi.z) * 0.5f}, hi - lo, color);
    }
    // A box whose middle line runs from a to b, `width` across (level, as far as the line allows)
    // and `thickness` the other way: planks, slopes of roofs, awning stripes, fronds.
    void Beam(glm::vec3 a, glm::vec3 b, float width, float thickness, glm::vec4 color) {
        const glm::vec3 d = b - a;
        const float length = glm::length(d);
        // Written as a negated test so that a length that is not a number is turned away along
        // with zero, before the division below.
        if (!(length > 0.0f)) return;
        const glm::vec3 z = d / length;
        // Crossing up with the line gives a level direction across it. For a beam along +x this is
        // -z, so `width` is measured along z, and y below comes out as straight up, so `thickness`
        // is measured vertically.
        glm::vec3 x = glm::cross(glm::vec3(0, 1, 0), z);
        // A vertical beam has no level direction of its own, because the cross product vanishes.
        // The world x axis then serves for the width, where normalising would divide by nearly
        // zero.
        x = glm::length(x) > 1e-4f ? glm::normalize(x) : glm::vec3(1, 0, 0);
        const glm::vec3 y = glm::cross(z, x);
        glm::mat4 m(1.0f);
        m[0] = glm::vec4(x * width, 0.0f);
        m[1] = glm::vec4(y * thickness, 0.0f);
        m[2] = glm::vec4(z * length, 0.0f);
        // The unit box reaches from 0 to 1 in y but from -0.5 to 0.5 in z. Its origin therefore
        // goes half a thickness below the line and half a length along it, which leaves the line
        // a..b running through the middle of the box.
        m[3] = glm::vec4(a - y * (thickness * 0.5f) + z * (length * 0.5f), 1.0f);
        Part(UnitBox(), m, color);
    }
    // A prism of `sides` from a to b (poles, trunks, wheels, axles).
    void Rod(glm::vec3 a, glm::vec3 b, float radius, int sides, glm::vec4 color) {
        const glm::vec3 d = b - a;
        const float length = glm::length(d);
        if (!(length > 0.0f)) return;
        const glm::vec3 y = d / length;
        glm::vec3 x = glm::cross(y, glm::vec3(0, 0, 1));
        // A rod along z makes the first cross product vanish, so the x axis is tried instead. One
        // direction cannot be parallel to both, so a sideways vector is found either way.
        if (glm::length(x) < 1e-4f) x = glm::cross(y, glm::vec3(1, 0, 0));
        x = glm::normalize(x);
        // x cross y in this order keeps the axes right-handed. A left-handed set would mirror the
        // cylinder and turn its faces inwards.
        const glm::vec3 z = glm::cross(x, y);
        glm::mat4 m(1.0f);
        m[0] = glm::vec4(x * radius, 0.0f);
        // The y column is the whole vector from a to b, not its unit direction, so the cylinder's
        // height of 1 spans the two points exactly. The other two columns carry the radius.
        m[1] = glm::vec4(d, 0.0f);
        m[2] = glm::vec4(z * radius, 0.0f);
        m[3] = glm::vec4(a, 1.0f);
        Part(UnitCylinder(sides), m, color);
    }
    void Cylinder(glm::vec3 base, float radius, float height, int sides, glm::vec4 color, float yaw = 0.0f) {
        Part(UnitCylinder(sides), r3::PartTransform(base, {0.0f, yaw, 0.0f}, {radius, height, radius}), color);
    }
    // A ball of `size` (its box) standing on `base`.
    void Ball(glm::vec3 base, glm::vec3 size, int detail, glm::vec4 color, float yaw = 0.0f) {
        Part(UnitBall(detail), r3::PartTransform(base, {0.0f, yaw, 0.0f}, size), color);
    }
    // A gable roof: `size` x across, y high, z deep, ridge along x.
    void Gable(glm::vec3 base, glm::vec3 size, glm::vec4 color, float yaw = 0.0f) {
        Part(UnitGable(), r3::PartTransform(base, {0.0f, yaw, 0.0f}, size), color);
    }
    void Pyramid(glm::vec3 base, glm::vec3 size, glm::vec4 color, float yaw = 0.0f) {
        Part(UnitPyramid(), r3::PartTransform(base, {0.0f, yaw, 0.0f}, size), color);
    }

    // A flat convex polygon, facing away from `inside` (corners in either order).
    void Face(std::initializer_list<glm::vec3> corners, glm::vec4 color, glm::vec3 inside) {
        Face(std::span<const glm::vec3>(corners.begin(), corners.size()), color, inside);
    }
    // Moves the corners and the reference point into model space, takes the polygon's normal and
    // turns the polygon round if that normal points towards `inside`. It then fans triangles out
    // from the first corner: four corners give 0 1 2 and 0 2 3. The fan is right for flat convex
    // polygons, so callers split bent quads into triangles first.
    void Face(std::span<const glm::vec3> corners, glm::vec4 color, glm::vec3 inside) {
        std::vector<glm::vec3> p;
        p.reserve(corners.size());
        for (const glm::vec3& c : corners) p.push_back(glm::vec3(frame * glm::vec4(c, 1.0f)));
        const glm::vec3 in = glm::vec3(frame * glm::vec4(inside, 1.0f));
        glm::vec3 n = engine::render3d::PolygonNormal(p);
        const float length = glm::length(n);
        // Corners that coincide or lie on one line give no usable normal, so they make no face.
        if (!(length > 1e-9f)) return;
        n /= length;
        glm::vec3 centre(0.0f);
        for (const glm::vec3& c : p) centre += c;
        centre /= static_cast<float>(p.size());
        // The normal should point from `inside` to the middle of the face. When it does not, the
        // order of the corners and the normal are flipped together, because winding and normal
        // have to agree.
        if (glm::dot(n, centre - in) < 0.0f) {
            std::reverse(p.begin(), p.end());
            n = -n;
        }
        const auto first = static_cast<uint32_t>(vertices_.size());
        // Every face gets vertices of its own with one common normal. Sharing them with
        // neighbouring faces would leave one normal for both and lose the hard edges.
        for (const glm::vec3& c : p) vertices_.push_back({c, n, color, glm::vec2(0.0f)});
        for (uint32_t i = 1; i + 1 < p.size(); ++i) indices_.insert(indices_.end(), {first, first + i, first + i + 1});
    }
    // A triangle facing up as far as it can (ground pieces: beaches, ribbons), flat-shaded.
    void UpTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 color) { UpTriangle(a, b, c, color, color, color); }
    void UpTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 ca, glm::vec4 cb, glm::vec4 cc) {
        a = glm::vec3(frame * glm::vec4(a, 1.0f));
        b = glm::vec3(frame * glm::vec4(b, 1.0f));
        c = glm::vec3(frame * glm::vec4(c, 1.0f));
        glm::vec3 n = glm::cross(b - a, c - a);
        const float length = glm::length(n);
        if (!(length > 1e-9f)) return;
        // Swapping two corners reverses the winding. Their colours are swapped with them, so a
        // shaded triangle, such as the shallows running into the sea, keeps each colour at its own
        // corner.
        if (n.y < 0.0f) {
            std::swap(b, c);
            std::swap(cb, cc);
            n = -n;
        }
        n /= length;
        const auto first = static_cast<uint32_t>(vertices_.size());
        vertices_.push_back({a, n, ca, glm::vec2(0.0f)});
        vertices_.push_back({b, n, cb, glm::vec2(0.0f)});
        vertices_.push_back({c, n, cc, glm::vec2(0.0f)});
        indices_.insert(indices_.end(), {first, first + 1, first + 2});
    }
    // A flat quad on the ground plane at height y (corners in order round it).
    void GroundQuad(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, float y, glm::vec4 color) {
        // The quad is split along the diagonal from a to c, so that diagonal has to lie inside it.
        // Corners given crosswise instead of round the edge would make two overlapping triangles.
        UpTriangle({a.x, y, a.y}, {b.x, y, b.y}, {c.x, y, c.y}, color);
        UpTriangle({a.x, y, a.y}, {c.x, y, c.y}, {d.x, y, d.y}, color);
    }
    // A level strip of `width` along the segment a..b at height y.
    void GroundStrip(glm::vec2 a, glm::vec2 b, float width, float y, glm::vec4 color) {
        const glm::vec2 d = b - a;
        const float length = glm::length(d);
        if (!(length > 1e-6f)) return;
        // A perpendicular half as long as the strip is wide. For a = (0, 0), b = (10, 0) and width
        // 5 it is (0, 2.5), and the quad covers -2.5 to 2.5 across. The ends stop exactly at a and
        // b, so callers that need overlap lengthen the segment themselves.
        const glm::vec2 side = glm::vec2(-d.y, d.x) / length * (width * 0.5f);
        GroundQuad(a + side, b + side, b - side, a - side, y, color);
    }
    // A flat polygon (may be concave) facing up at height y.
    void GroundPolygon(std::span<const glm::vec2> polygon, float y, glm::vec4 color) {
        const std::vector<uint32_t> tris = TriangulatePolygon(polygon);
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            const glm::vec2 a = polygon[tris[i]], b = polygon[tris[i + 1]], c = polygon[tris[i + 2]];
            UpTriangle({a.x, y, a.y}, {b.x, y, b.y}, {c.x, y, c.y}, color);
        }
    }
    // A disc of `sides` facing up.
    void GroundDisc(glm::vec2 centre, float radius, int sides, float y, glm::vec4 color) {
        for (int i = 0; i < sides; ++i) {
            const float a0 = kTau * static_cast<float>(i) / static_cast<float>(sides);
            const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(sides);
            UpTriangle({centre.x, y, centre.y}, {centre.x + radius * std::cos(a0), y, centre.y + radius * std::sin(a0)},
                       {centre.x + radius * std::cos(a1), y, centre.y + radius * std::sin(a1)}, color);
        }
    }

    // A prism of `sides` narrowing from radius r0 at the bottom to r1 at the top (cones, lamp
    // shades, umbrellas); r1 = 0 makes a point. Side faces take the colours in turn.
    void Frustum(glm::vec3 base, float r0, float r1, float height, int sides, std::initializer_list<glm::vec4> colors,
                 bool bottomCap = true) {
        // A point on the axis at 35 % of the height. It lies within the solid for blunt and
        // pointed tops alike, so Face turns the sides and both caps outwards from it.
        const glm::vec3 inside = base + glm::vec3(0.0f, height * 0.35f, 0.0f);
        std::vector<glm::vec3> bottom, top;
        for (int i = 0; i < sides; ++i) {
            // The half step puts corners on both sides of angle 0, so a flat side faces +x. With
            // 10 sides the first corner stands at 18 degrees and the last at 342.
            const float a = kTau * (static_cast<float>(i) + 0.5f) / static_cast<float>(sides);
            const glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
            bottom.push_back(base + dir * r0);
            top.push_back(base + dir * r1 + glm::vec3(0.0f, height, 0.0f));
        }
        const glm::vec4* palette = colors.begin();
        const size_t count = colors.size();
        for (int i = 0; i < sides; ++i) {
            const int j = (i + 1) % sides;
            // The colours repeat round the ring. Two colours on 8 sides alternate evenly, as on
            // the umbrellas; on an odd number of sides two equal ones would meet. The list must
            // not be empty, since its length is the divisor.
            const glm::vec4 color = palette[static_cast<size_t>(i) % count];
            // With r1 = 0 the top corners fall together in one point, so each side is a triangle
            // and there is no top cap to draw.
            if (r1 > 0.0f) Face({bottom[i], bottom[j], top[j], top[i]}, color, inside);
            else Face({bottom[i], bottom[j], top[i]}, color, inside);
        }
        // In an upright frame this cap faces straight down, and Build takes it out again; it stays
        // when the frame is tipped over.
        if (bottomCap) Face(bottom, palette[0], inside);
        if (r1 > 0.0f) Face(top, palette[0], inside);
    }
    // A convex profile in the (z, y) plane, extruded across x from x0 to x1 (car cabins, hulls).
    void Extrude(std::initializer_list<glm::vec2> profile, float x0, float x1, glm::vec4 color) {
        std::vector<glm::vec3> left, right;
        glm::vec3 inside(0.0f);
        for (const glm::vec2& p : profile) {
            // The profile's first number is z and its second is y, so a car is drawn from its side
            // with the front to the right.
            left.push_back({x0, p.y, p.x});
            right.push_back({x1, p.y, p.x});
            inside += glm::vec3((x0 + x1) * 0.5f, p.y, p.x);
        }
        // The average of the corners lies inside a convex profile, and that is what turns the
        // faces outwards. With a concave profile it could fall outside and some faces would turn
        // the wrong way.
        inside /= static_cast<float>(profile.size());
        Face(left, color, inside);
        Face(right, color, inside);
        for (size_t i = 0; i < left.size(); ++i) {
            const size_t j = (i + 1) % left.size();
            Face({left[i], left[j], right[j], right[i]}, color, inside);
        }
    }

    // The last call on a model: it moves the hand-made vertices out and empties the parts, so a
    // second call would not return the same mesh. The parts are cleared before `faces`, whose
    // address is among them, goes out of scope.
    Mesh Build() {
        const Mesh faces(std::move(vertices_), std::move(indices_));
        // Identity and white, because Face and UpTriangle have already put the frame and the
        // colour into these vertices.
        parts_.push_back({&faces, glm::mat4(1.0f), glm::vec4(1.0f)});
        Mesh merged = r3::MergeMeshes(parts_);
        parts_.clear();
        return WithoutFacesDown(merged);
    }

private:
    std::vector<MeshPart> parts_;
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
};

// Builds a sub-assembly in another frame (a wall, a stall, a table) and restores the old one.
class FrameScope {
public:
    // Scopes nest: the new frame is the saved one times `local`, so an inner scope works in the
    // coordinates of the outer one. Each has to end before the scope around it does, which plain
    // block scoping ensures.
    FrameScope(Model& model, const glm::mat4& local) : model_(model), saved_(model.frame) { model.frame = saved_ * local; }
    ~FrameScope() { model_.frame = saved_; }
    // A copy would restore the saved frame a second time, at the end of its own life.
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

private:
    Model& model_;
    glm::mat4 saved_;
};

// One outer wall of a box-shaped body: in its frame x runs along the wall, y up, z out of it, and
// the origin is the bottom middle of the wall's face.
struct Wall {
    glm::mat4 frame{1.0f};
    // Local x on the wall runs from -width / 2 to width / 2.
    float width = 0;
};
// The walls of a body `size` (x, z) standing on `base`: 0 front (+z), 1 right (+x), 2 back, 3 left.
Wall WallOf(glm::vec3 base, glm::vec2 size, int side) {
    switch (side) {
        case 0: return {Translate(base + glm::vec3(0, 0, size.y * 0.5f)), size.x};
        // Example for a body of size (4, 6): the wall's frame sits at x = 2 and local z points
        // along +x, out of the wall. Its width is 6, the body's depth, and local x runs towards
        // -z.
        case 1: return {Translate(base + glm::vec3(size.x * 0.5f, 0, 0)) * RotateY(90), size.y};
        case 2: return {Translate(base + glm::vec3(0, 0, -size.y * 0.5f)) * RotateY(180), size.x};
        // Values other than 0, 1 and 2 land here, so side 3 and anything out of range mean the
        // left wall.
        default: return {Translate(base + glm::vec3(-size.x * 0.5f, 0, 0)) * RotateY(270), size.y};
    }
}

struct WindowStyle {
    glm::vec4 glass = kGlass;
    glm::vec4 trim = kTrim;
    glm::vec4 shutters{0.0f};  // alpha 0: none
    glm::vec4 flowers{0.0f};   // alpha 0: no flower box
};
// A window in a wall's frame: dark glass just proud of the wall between a deeper sill and lintel,
// which reads as set into the wall from above.
void Window(Model& m, float x, float y, float w, float h, const WindowStyle& style) {
    // x is the middle of the window and y the bottom of the glass. The boxes are centred on the
    // wall's face, so half of each depth shows: 0.04 of the frame, 0.05 of the glass, 0.08 of the
    // lintel and 0.13 of the sill. These differences keep the layers from sharing a plane.
    m.Box({x, y - 0.02f, 0.0f}, {w + 0.1f, h + 0.04f, 0.08f}, Shade(style.trim, 0.92f));
    m.Box({x, y, 0.0f}, {w, h, 0.1f}, style.glass);
    m.Box({x, y - 0.14f, 0.0f}, {w + 0.3f, 0.14f, 0.26f}, style.trim);
    m.Box({x, y + h, 0.0f}, {w + 0.2f, 0.12f, 0.16f}, style.trim);
    if (style.shutters.a > 0.0f) {
        // Each shutter covers 0.04 to 0.40 beyond the edge of the glass. Windows with shutters
        // therefore need about 0.4 of free wall on either side.
        m.Box({x - w * 0.5f - 0.22f, y, 0.0f}, {0.36f, h, 0.12f}, style.shutters);
        m.Box({x + w * 0.5f + 0.22f, y, 0.0f}, {0.36f, h, 0.12f}, style.shutters);
    }
    if (style.flowers.a > 0.0f) {
        // The box ends at y - 0.15, right under the sill. The plants start at y - 0.2 and are 0.32
        // high, so they rise past the sill to y + 0.12 in front of the glass.
        m.Box({x, y - 0.45f, 0.02f}, {w + 0.1f, 0.3f, 0.34f}, kDarkWood);
        for (int i = 0; i < 3; ++i)
            m.Ball({x + (static_cast<float>(i) - 1.0f) * w * 0.32f, y - 0.2f, 0.05f}, glm::vec3(0.32f), 0,
                   i == 1 ? kLeaf : style.flowers);
    }
}
// A row of `count` windows spread evenly along a wall, skipping the middle slot when `skipMiddle`
// (where the door goes).
void WindowRow(Model& m, float wallWidth, int count, float y, float w, float h, const WindowStyle& style,
               float skipNear = 1e9f, float skipHalfWidth = 0.0f) {
    for (int i = 0; i < count; ++i) {
        // The wall is cut into `count` equal slots with a window in the middle of each: three
        // windows on a wall 6 wide stand at -2, 0 and 2.
        const float x = wallWidth * ((static_cast<float>(i) + 0.5f) / static_cast<float>(count) - 0.5f);
        // The default half width of 0 skips nothing. With skipNear = 0 and a half width of 0.5, a
        // row of three loses its middle window. A row of two has no window in the middle, so both
        // stay as long as they stand far enough apart.
        if (std::abs(x - skipNear) < skipHalfWidth) continue;
        Window(m, x, y, w, h, style);
    }
}
// A door in a wall's frame with its frame and a step.
void Door(Model& m, float x, float w, float h, glm::vec4 color, float sill = 0.0f) {
    // The frame shows 0.05 in front of the wall, the door 0.07 and the handle 0.1, so each lies
    // clearly over the one before.
    m.Box({x, sill, 0.0f}, {w + 0.24f, h + 0.12f, 0.1f}, kTrim);
    m.Box({x, sill, 0.0f}, {w, h, 0.14f}, color);
    m.Box({x + w * 0.32f, sill + h * 0.48f, 0.0f}, {0.1f, 0.1f, 0.2f}, kGold);
    // A raised door gets a step as high as its sill, running from the wall to 0.6 in front of it.
    // With a sill of 0 the door stands on the ground and needs none.
    if (sill > 0.0f) m.Box({x, 0.0f, 0.3f}, {w + 0.6f, sill, 0.6f}, kStone);
}

// The garden every built house stands in: a lawn over the whole plot and a path to the front.
void Garden(Model& m, glm::vec2 size, float doorX, float frontZ, glm::vec4 lawn = kLawn) {
    m.Box({0, 0, 0}, {size.x - 0.1f, 0.05f, size.y - 0.1f}, lawn);
    const float half = size.y * 0.5f - 0.05f;
    // The path lies 0.02 above the lawn so that the two surfaces do not coincide. When the house
    // front already reaches the edge of the lawn there is no room for a path and it is left out.
    if (frontZ < half) m.Block({doorX - 0.55f, 0.05f, frontZ}, {doorX + 0.55f, 0.07f, half}, kPavement);
}
void Bush(Model& m, glm::vec3 at, float size, glm::vec4 color = kLeaf) {
    m.Ball(at, {size, size * 0.8f, size}, 1, color);
    m.Ball(at + glm::vec3(size * 0.3f, 0, size * 0.15f), glm::vec3(size * 0.65f), 1, Shade(color, 1.12f));
}
void SmallTree(Model& m, glm::vec3 at, float height) {
    // Trunk and crown are shares of `height`. The upper ball ends at 0.62 + 0.36 = 0.98 of it, so
    // the tree stays within the height asked for.
    m.Rod(at, at + glm::vec3(0, height * 0.45f, 0), height * 0.06f, 6, kDarkWood);
    m.Ball(at + glm::vec3(0, height * 0.3f, 0), glm::vec3(height * 0.55f, height * 0.6f, height * 0.55f), 1, kLeaf);
    m.Ball(at + glm::vec3(height * 0.08f, height * 0.62f, -height * 0.05f), glm::vec3(height * 0.36f), 1, kLeafLight);
}

// A pitched roof over a body (w across x, d deep in z) whose walls reach `eaves`: two slabs meeting
// at a ridge along x, gable ends in the wall colour, overhanging `over` all round.
void PitchedRoof(Model& m, glm::vec3 base, float w, float d, float rise, float over, glm::vec4 roof, glm::vec4 wall) {
    const float top = base.y + rise;
    m.Gable(base, {w, rise, d}, wall);
    const float t = 0.16f;
    const float halfD = d * 0.5f + over;
    // With d = 4, rise = 2 and over = 0.4 the slope is 1 to 1, so the eaves reach 0.4 out and 0.4
    // down. Ending the slab at the wall's height instead would bend the roof away from the gable
    // under it.
    const float drop = over * rise / (d * 0.5f);  // the slope carried on past the walls
    for (const float side : {-1.0f, 1.0f}) {
        m.Beam({0.0f + base.x, base.y - drop + t * 0.5f, base.z + side * halfD}, {base.x, top + t * 0.7f, base.z},
               w + over * 2.0f, t, roof);
    }
    // The ridge cap covers the seam where the two slabs meet.
    m.Beam({base.x - w * 0.5f - over, top + t * 0.75f, base.z}, {base.x + w * 0.5f + over, top + t * 0.75f, base.z}, 0.28f,
           0.14f, Shade(roof, 0.8f));
}

// A striped awning along a wall's frame: from height y at the wall, out `depth` and down `drop`.
void Awning(Model& m, float x0, float x1, float y, float depth, float drop, glm::vec4 a, glm::vec4 b, int stripes) {
    const float step = (x1 - x0) / static_cast<float>(stripes);
    for (int i = 0; i < stripes; ++i) {
        const float x = x0 + step * (static_cast<float>(i) + 0.5f);
        const glm::vec4 color = i % 2 == 0 ? a : b;
        // The extra 0.002 makes neighbouring stripes overlap slightly, so rounding cannot open
        // gaps between them. The first stripe takes colour a, and colours alternate from there.
        m.Beam({x, y, 0.02f}, {x, y - drop, depth}, step + 0.002f, 0.07f, color);
        m.Box({x, y - drop - 0.28f, depth - 0.03f}, {step + 0.002f, 0.28f, 0.05f}, color);
    }
}

// A flat roof with a parapet round its edge.
void FlatRoof(Model& m, glm::vec3 base, float w, float d, glm::vec4 edge, glm::vec4 top) {
    // The slab is 0.12 thick. Apartment and Mall add 0.12 to the roof's height to stand huts, a
    // tank and a skylight on top of it.
    m.Box(base, {w + 0.2f, 0.12f, d + 0.2f}, top);
    const float t = 0.25f, h = 0.5f;
    // The parapet is 0.25 thick and flush with the slab's outer edge, 0.1 beyond the wall. It
    // therefore covers 0.15 of the roof inside the wall line and stands 0.38 above the slab.
    m.Block(base + glm::vec3(-w * 0.5f - 0.1f, 0, d * 0.5f - t + 0.1f), base + glm::vec3(w * 0.5f + 0.1f, h, d * 0.5f + 0.1f), edge);
    m.Block(base + glm::vec3(-w * 0.5f - 0.1f, 0, -d * 0.5f - 0.1f), base + glm::vec3(w * 0.5f + 0.1f, h, -d * 0.5f + t - 0.1f), edge);
    m.Block(base + glm::vec3(-w * 0.5f - 0.1f, 0, -d * 0.5f - 0.1f), base + glm::vec3(-w * 0.5f + t - 0.1f, h, d * 0.5f + 0.1f), edge);
    m.Block(base + glm::vec3(w * 0.5f - t + 0.1f, 0, -d * 0.5f - 0.1f), base + glm::vec3(w * 0.5f + 0.1f, h, d * 0.5f + 0.1f), edge);
}

// A sign post of a lot for sale: a white board with a red border on a wooden post, facing +z.
void SaleSign(Model& m, glm::vec3 at, float scale, bool coin) {
    m.Rod(at, at + glm::vec3(0, 1.9f * scale, 0), 0.07f * scale, 6, kDarkWood);
    const glm::vec3 board = at + glm::vec3(0, 1.0f * scale, 0.08f * scale);
    // The red board is larger than the white one by 0.11 on each side, and the white one stands
    // 0.03 further forward, all times `scale`. What stays visible of the red is the border.
    m.Box(board, glm::vec3(1.5f, 0.95f, 0.08f) * scale, kRed);
    m.Box(board + glm::vec3(0, 0.1f * scale, 0.03f * scale), glm::vec3(1.28f, 0.75f, 0.08f) * scale, kWhite);
    if (coin) {
        m.Rod(board + glm::vec3(0, 0.47f * scale, 0.06f * scale), board + glm::vec3(0, 0.47f * scale, 0.14f * scale),
              0.28f * scale, 12, kGold);
    } else {
        // A little house mark: a red roof over a square.
        m.Box(board + glm::vec3(0, 0.25f * scale, 0.08f * scale), glm::vec3(0.4f, 0.3f, 0.04f) * scale, kSignBlue);
        // The gable's ridge is just 0.04 long. The turn by 90 degrees points it out of the board
        // and lays the 0.6 across it, so a triangle faces the viewer.
        m.Gable(board + glm::vec3(0, 0.55f * scale, 0.08f * scale), glm::vec3(0.04f, 0.24f, 0.6f) * scale, kRed, 90.0f);
    }
}

// A gravel or lawn lot with a low fence (houses) or kerb (stores); the shared not-built look.
void EmptyLot(Model& m, glm::vec2 size, bool store, bool coinSign = false) {
    const float hx = size.x * 0.5f, hz = size.y * 0.5f;
    m.Box({0, 0, 0}, {size.x - 0.1f, 0.05f, size.y - 0.1f}, store ? kGravel : Shade(kLawn, 1.04f));
    if (store) {
        const float t = 0.3f, h = 0.18f;
        // The front kerb leaves a way in from -0.9 to 0.9. On a lot narrower than 1.8 the two
        // pieces get a negative width and Box leaves them out.
        m.Block({-hx, 0, hz - t}, {-0.9f, h, hz}, kConcrete);
        m.Block({0.9f, 0, hz - t}, {hx, h, hz}, kConcrete);
        // The side kerbs start where this one ends, so the pieces meet at the corners without
        // overlapping.
        m.Block({-hx, 0, -hz}, {hx, h, -hz + t}, kConcrete);
        m.Block({-hx, 0, -hz + t}, {-hx + t, h, hz - t}, kConcrete);
        m.Block({hx - t, 0, -hz + t}, {hx, h, hz - t}, kConcrete);
        // A heap of earth and a pallet of bricks: building is about to start.
        m.Ball({hx * 0.35f, 0.0f, -hz * 0.35f}, {2.2f, 0.9f, 1.8f}, 1, kDirt, 20.0f);
        m.Box({-hx * 0.45f, 0.05f, -hz * 0.4f}, {1.1f, 0.12f, 0.9f}, kWood);
        m.Box({-hx * 0.45f, 0.17f, -hz * 0.4f}, {1.0f, 0.45f, 0.8f}, kBrick);
    } else {
        // A white picket fence with a gap at the front for the way in.
        const float h = 0.6f, inset = 0.2f;
        const glm::vec2 corners[4] = {{-hx + inset, hz - inset}, {hx - inset, hz - inset}, {hx - inset, -hz + inset},
                                      {-hx + inset, -hz + inset}};
        for (int side = 0; side < 4; ++side) {
            const glm::vec2 a = corners[side], b = corners[(side + 1) % 4];
            const float length = glm::length(b - a);
            // Posts stand about 1 apart. On a lot 8 wide the side is 8 - 0.4 = 7.6 long, which
            // gives 8 gaps, 9 posts and 0.95 from one to the next. The minimum of 2 keeps the
            // division by posts - 1 valid on tiny lots.
            const int posts = std::max(2, static_cast<int>(std::round(length / 1.0f)) + 1);
            for (int i = 0; i < posts; ++i) {
                const glm::vec2 p = glm::mix(a, b, static_cast<float>(i) / static_cast<float>(posts - 1));
                // Side 0 is the front. The posts left out within 0.8 of its middle match the rails
                // below, which end at -0.8 and 0.8; both numbers have to change together.
                if (side == 0 && std::abs(p.x) < 0.8f) continue;
                m.Box({p.x, 0.0f, p.y}, {0.1f, h, 0.1f}, kWhite);
            }
            for (const float y : {0.22f, 0.46f}) {
                if (side == 0) {
                    m.Beam({a.x, y, a.y}, {-0.8f, y, a.y}, 0.05f, 0.08f, kWhite);
                    m.Beam({0.8f, y, a.y}, {b.x, y, b.y}, 0.05f, 0.08f, kWhite);
                } else {
                    m.Beam({a.x, y, a.y}, {b.x, y, b.y}, 0.05f, 0.08f, kWhite);
                }
            }
        }
        Bush(m, {-hx + 1.0f, 0.05f, -hz + 1.0f}, 0.9f, kLeaf);
        m.Ball({hx - 1.2f, 0.05f, -hz + 1.4f}, {0.7f, 0.4f, 0.6f}, 0, Rgb(0xAFAFA8), 30.0f);
    }
    // Survey stakes with orange tops mark where the building will stand.
    for (const float sx : {-1.0f, 1.0f})
        for (const float sz : {-1.0f, 1.0f}) {
            const glm::vec3 p(sx * hx * 0.55f, 0.05f, sz * hz * 0.4f);
            m.Box(p, {0.08f, 0.45f, 0.08f}, kWood);
            m.Box(p + glm::vec3(0, 0.45f, 0), {0.12f, 0.12f, 0.12f}, kOrange);
        }
    SaleSign(m, {-hx * 0.45f, 0.05f, hz * 0.62f}, coinSign ? 1.6f : 1.35f, coinSign);
}

}  // namespace

glm::mat4 Placement(glm::vec3 position, float rotationY, float scale) {
    // Rotation is in degrees about y. Besides placing props, this transform is inverted in
    // GarageModel to bring cars from the world onto the deck, so both uses depend on the same
    // order of scale, turn and move.
    return r3::PartTransform(position, {0.0f, rotationY, 0.0f}, glm::vec3(scale));
}

glm::vec4 ColorFromRgb(uint32_t rgb) {
    // Takes 0xRRGGBB and gives shares of 1: 0xFF7A1F becomes (1.0, 0.478, 0.122). Bits above the
    // lowest 24 are ignored and alpha is 1, which also switches on the optional parts of a
    // WindowStyle.
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}




// ---------------------------------------------------------------------------------------------
// Houses

namespace {

// `v` kept within lo..hi, the upper limit winning (small plots shrink what stands on them).
float Fit(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

WindowStyle HouseWindows(glm::vec4 roof) {
    WindowStyle s;
    // Shade leaves alpha alone, so it stays at 1 and turns the shutters on.
    s.shutters = Shade(roof, 0.95f);
    return s;
}

void Cottage(Model& m, const PlotLayout& plot) {
    const glm::vec2 size = plot.size;
    const glm::vec4 wall = Rgb(plot.color), roof = Rgb(plot.roofColor);
    const int floors = std::clamp(plot.floors, 1, 2);
    const float over = 0.4f;
    // The lower limit keeps the house usable and the upper one keeps its eaves inside the plot. On
    // a plot 8 wide the width is 4.8. At 3.5 the wanted 2.1 would be raised to 2.6, but the upper
    // limit, 3.5 - 0.8 - 0.6 = 2.1, wins.
    const float w = Fit(size.x * 0.6f, 2.6f, size.x - 2.0f * over - 0.6f);
    const float d = Fit(size.y * 0.5f, 2.6f, size.y - 2.0f * over - 2.2f);
    // The house stands towards the back, its eaves 0.7 from the rear edge, unless that would leave
    // less than 1.4 before the front wall. For a plot 8 deep with d = 4 the two values are -0.9
    // and 0.6, and the smaller one, further back, is taken.
    const float zc = std::min(-size.y * 0.5f + d * 0.5f + over + 0.7f, size.y * 0.5f - d * 0.5f - 1.4f);
    const float wallH = static_cast<float>(floors) * kFloorHeight - 0.3f;
    const glm::vec3 base(0.0f, 0.05f, zc);
    const float eaves = base.y + wallH, rise = d * 0.55f;
    Garden(m, size, 0.0f, zc + d * 0.5f + 0.6f);
    // The plinth sticks out 0.08 round the walls and rises to 0.35, hiding the foot of the house.
    m.Box({0, 0.0f, zc}, {w + 0.16f, 0.35f, d + 0.16f}, kStone);
    m.Box(base, {w, wallH, d}, wall);
    PitchedRoof(m, {0, eaves, zc}, w, d, rise, over, roof, wall);
    m.Box({w * 0.28f, eaves + rise * 0.3f, zc - d * 0.22f}, {0.55f, rise * 0.7f + 0.45f, 0.55f}, kBrick);
    m.Box({w * 0.28f, eaves + rise + 0.75f, zc - d * 0.22f}, {0.72f, 0.14f, 0.72f}, Shade(kBrick, 0.8f));

    WindowStyle style = HouseWindows(roof);
    for (int side = 0; side < 4; ++side) {
        const Wall wl = WallOf(base, {w, d}, side);
        // The scope ends with the loop body, so each side starts from the outer frame again and
        // not from the wall before it.
        FrameScope scope(m, wl.frame);
        for (int f = 0; f < floors; ++f) {
            const float y = static_cast<float>(f) * kFloorHeight + 1.0f;
            if (side == 0) {
                WindowStyle front = style;
                if (f == 0) front.flowers = Rgb(0xF48FB1);
                // On the ground floor the middle one of the three windows gives way to the door;
                // upper floors keep all three.
                WindowRow(m, wl.width, 3, y, 0.85f, 1.1f, front, f == 0 ? 0.0f : 1e9f, 0.5f);
            } else {
                WindowRow(m, wl.width, side == 2 ? 2 : 1, y, 0.8f, 1.05f, style);
            }
        }
        if (side == 0) {
            // The wall's frame starts at y = 0.05, so a sill of 0.3 puts the door on the plinth's
            // top at 0.35.
            Door(m, 0.0f, 0.9f, 1.9f, Shade(roof, 0.75f), 0.3f);
            // A little roof over the door. Turned by 90 degrees, its ridge points out of the wall;
            // being 0.72 long and centred at 0.36, it starts right at the wall's face. It begins
            // at 2.45, just above the door frame, which ends at 2.42.
            m.Gable({0.0f, 2.45f, 0.36f}, {0.72f, 0.5f, 1.5f}, roof, 90.0f);
        }
    }
    Bush(m, {-w * 0.5f - 0.1f, 0.05f, zc + d * 0.5f + 0.5f}, 0.8f);
    Bush(m, {w * 0.5f + 0.1f, 0.05f, zc + d * 0.5f + 0.5f}, 0.7f, kLeafLight);
    // The tree stands to the right of the house, so it needs more than 1.3 of free ground on each
    // side.
    if (size.x - w > 2.6f) SmallTree(m, {size.x * 0.5f - 0.9f, 0.05f, -size.y * 0.5f + 1.0f}, 2.6f);
}

void Townhouse(Model& m, const PlotLayout& plot) {
    const glm::vec2 size = plot.size;
    const glm::vec4 wall = Rgb(plot.color), roof = Rgb(plot.roofColor);
    const int floors = std::clamp(plot.floors, 2, 4);
    const float over = 0.3f;
    const float w = Fit(size.x * 0.55f, 2.6f, size.x - 2.0f * over - 0.8f);
    // The upper limit keeps room for the eaves and for 2.4 of ground before and behind. On a very
    // shallow plot it overrules the minimum of 2.6.
    const float d = Fit(size.y * 0.55f, 2.6f, size.y - 2.0f * over - 2.4f);
    const float zc = std::min(-size.y * 0.5f + d * 0.5f + over + 0.6f, size.y * 0.5f - d * 0.5f - 1.6f);
    const float wallH = static_cast<float>(floors) * kFloorHeight;
    const glm::vec3 base(0.0f, 0.05f, zc);
    // The rise follows the width and not the depth, because this roof is turned and its slopes
    // fall to the left and right.
    const float eaves = base.y + wallH, rise = w * 0.55f;
    Garden(m, size, -w * 0.22f, zc + d * 0.5f + 0.6f);
    m.Box({0, 0.0f, zc}, {w + 0.16f, 0.65f, d + 0.16f}, kStone);
    m.Box(base, {w, wallH, d}, wall);
    for (int f = 1; f < floors; ++f)
        m.Box({0, base.y + static_cast<float>(f) * kFloorHeight - 0.1f, zc}, {w + 0.14f, 0.16f, d + 0.14f}, kTrim);
    {
        // Front-facing gable: the roof turned so its ridge runs front to back.
        FrameScope scope(m, Translate({0, 0, zc}) * RotateY(90));
        // Inside the turned frame x runs from front to back, so depth and width change places in
        // the call: the ridge gets the length d and the slopes span w. The gable triangle then
        // stands over the front wall.
        PitchedRoof(m, {0, eaves, 0}, d, w, rise, over, roof, wall);
    }
    // The chimney starts just above the eaves and goes up through the roof to 0.4 over the ridge,
    // which is the height at which its cap is placed.
    m.Box({w * 0.3f, eaves + 0.1f, zc - d * 0.3f}, {0.5f, rise + 0.3f, 0.5f}, kBrick);
    m.Box({w * 0.3f, eaves + rise + 0.4f, zc - d * 0.3f}, {0.66f, 0.12f, 0.66f}, Shade(kBrick, 0.8f));

    const WindowStyle style = HouseWindows(roof);
    for (int side = 0; side < 4; ++side) {
        const Wall wl = WallOf(base, {w, d}, side);
        FrameScope scope(m, wl.frame);
        for (int f = 0; f < floors; ++f) {
            const float y = static_cast<float>(f) * kFloorHeight + (f == 0 ? 1.1f : 0.8f);
            if (side == 0 && f == 0) {
                WindowStyle front = style;
                front.flowers = Rgb(0xFFD54F);
                // The ground floor has its door left of the middle, at -0.22 of the width, and one
                // window mirrored on the right. The garden path is given the same -0.22 so that it
                // leads to the door.
                Window(m, wl.width * 0.22f, y, 0.95f, 1.3f, front);
            } else if (side == 0 || side == 2) {
                WindowRow(m, wl.width, 2, y, 0.75f, 1.5f, style);
            } else {
                WindowRow(m, wl.width, 1, y, 0.7f, 1.3f, style);
            }
        }
        if (side == 0) {
            // A sill of 0.6 above the frame's 0.05 meets the top of the plinth at 0.65.
            Door(m, -wl.width * 0.22f, 0.85f, 2.0f, Shade(roof, 0.7f), 0.6f);
            m.Box({-wl.width * 0.22f, 2.75f, 0.0f}, {1.3f, 0.12f, 0.7f}, kTrim);
        }
    }
    m.Box({w * 0.2f, 0.05f, zc + d * 0.5f + 0.9f}, {w * 0.5f, 0.45f, 0.5f}, kLeafDark);
}

void Villa(Model& m, const PlotLayout& plot) {
    const glm::vec2 size = plot.size;
    const glm::vec4 wall = Rgb(plot.color), roof = Rgb(plot.roofColor);
    const int floors = std::clamp(plot.floors, 1, 3);
    const float over = 0.4f;
    const float w = Fit(size.x * 0.5f, 2.6f, size.x - 4.0f);
    const float d = Fit(size.y * 0.5f, 2.6f, size.y - 3.2f);
    // The wing takes what the main block leaves over, less 1.4. On a plot 12 wide w is 6, the
    // limit is 12 - 6 - 1.4 = 4.6, and the wing gets its wanted 3.6.
    const float ww = Fit(size.x * 0.3f, 1.2f, size.x - w - 1.4f), wd = d * 0.75f;
    // These centres make the two blocks touch and keep the pair centred on the plot. With w = 6
    // and ww = 3.6 they are -1.8 and 3: the main block covers -4.8 to 1.2 and the wing 1.2 to 4.8.
    const float mx = -ww * 0.5f, wx = w * 0.5f;  // main block and wing centres
    const float zc = std::min(-size.y * 0.5f + d * 0.5f + over + 0.5f, size.y * 0.5f - d * 0.5f - 1.8f);
    const float wallH = static_cast<float>(floors) * kFloorHeight;
    const glm::vec3 base(mx, 0.05f, zc);
    // The shorter side sets the rise, so a long, narrow house does not get a spire.
    const float eaves = base.y + wallH, rise = std::min(w, d) * 0.42f;
    const float front = zc + d * 0.5f;
    Garden(m, size, mx, front + 0.6f);
    m.Box({mx, 0.0f, zc}, {w + 0.16f, 0.3f, d + 0.16f}, kStone);
    m.Box(base, {w, wallH, d}, wall);
    m.Box({mx, eaves - 0.12f, zc}, {w + 2.0f * over, 0.14f, d + 2.0f * over}, kTrim);
    m.Pyramid({mx, eaves, zc}, {w + 2.0f * over, rise, d + 2.0f * over}, roof);
    // The wing: one floor with a roof terrace behind a white railing.
    const glm::vec3 wingBase(wx, 0.05f, zc - (d - wd) * 0.5f);
    // The back walls of wing and main block are in line, because the wing is moved back by half
    // the difference in depth. Its front therefore stands back by d - wd, a quarter of the main
    // block's depth.
    const float wingH = kFloorHeight - 0.2f;
    m.Box(wingBase, {ww, wingH, wd}, Shade(wall, 1.05f));
    m.Box(wingBase + glm::vec3(0, wingH, 0), {ww + 0.1f, 0.12f, wd + 0.1f}, kTrim);
    // The railing runs along the front, the back and, below, the right side. The left side has
    // none, since the main block adjoins there.
    for (const glm::vec3& off : {glm::vec3(0, 0, wd * 0.5f), glm::vec3(0, 0, -wd * 0.5f)})
        m.Beam(wingBase + off + glm::vec3(-ww * 0.5f, wingH + 0.5f, 0), wingBase + off + glm::vec3(ww * 0.5f, wingH + 0.5f, 0),
               0.08f, 0.08f, kWhite);
    m.Beam(wingBase + glm::vec3(ww * 0.5f, wingH + 0.5f, -wd * 0.5f), wingBase + glm::vec3(ww * 0.5f, wingH + 0.5f, wd * 0.5f),
           0.08f, 0.08f, kWhite);
    for (const glm::vec3& off : {glm::vec3(0, 0, wd * 0.5f), glm::vec3(ww * 0.5f, 0, wd * 0.5f), glm::vec3(ww * 0.5f, 0, -wd * 0.5f),
                                 glm::vec3(0, 0, -wd * 0.5f)})
        m.Box(wingBase + off + glm::vec3(0, wingH, 0), {0.08f, 0.55f, 0.08f}, kWhite);
    {
        const Wall wl = WallOf(wingBase, {ww, wd}, 0);
        FrameScope scope(m, wl.frame);
        WindowStyle glassDoor;
        glassDoor.glass = kGlassBright;
        Window(m, 0.0f, 0.35f, ww * 0.7f, 2.0f, glassDoor);
    }

    const WindowStyle style;
    for (int side = 0; side < 4; ++side) {
        const Wall wl = WallOf(base, {w, d}, side);
        FrameScope scope(m, wl.frame);
        for (int f = 0; f < floors; ++f) {
            const float y = static_cast<float>(f) * kFloorHeight + 0.9f;
            if (side == 1 && f == 0) continue;  // the wing stands there
            // On the ground floor the row leaves 0.6 free on either side of the middle for the
            // door. Two windows stand at a quarter of the wall's width from the middle, so on a
            // front wider than 2.4 both remain.
            WindowRow(m, wl.width, 2, y, 0.95f, 1.4f, style, side == 0 && f == 0 ? 0.0f : 1e9f, 0.6f);
            // Upper floors have no door there, so a narrower window fills the gap between the two
            // of the row.
            if (side == 0 && f > 0) Window(m, 0.0f, y, 0.7f, 1.4f, style);
        }
        if (side == 0) {
            Door(m, 0.0f, 1.1f, 2.1f, kDarkWood, 0.3f);
            for (const float x : {-0.95f, 0.95f}) m.Cylinder({x, 0.3f, 1.0f}, 0.14f, 2.45f, 8, kWhite);
            m.Box({0.0f, 2.75f, 0.55f}, {2.3f, 0.2f, 1.2f}, kTrim);
        }
    }
    // A pool in the front garden before the wing, and a palm by it.
    const float poolDepth = std::min(2.0f, size.y * 0.5f - front - 1.0f);
    // The pool needs more than 0.8 of depth after 1.0 is kept free before the house. On a plot 10
    // deep the front wall is at 0.9, which leaves 5 - 0.9 - 1 = 3.1, and the limit of 2 applies.
    if (poolDepth > 0.8f) {
        const float pz = (front + size.y * 0.5f) * 0.5f, pw = std::max(1.0f, ww * 0.95f);
        m.Box({wx, 0.05f, pz}, {pw + 0.4f, 0.1f, poolDepth + 0.4f}, kWhite);
        // The water's box is 0.01 taller than that of the rim, so it shows as a surface inside it
        // and does not share its top plane.
        m.Box({wx, 0.05f, pz}, {pw, 0.11f, poolDepth}, Rgb(0x4FD6E8));
        m.Box({wx - pw * 0.5f - 0.6f, 0.05f, pz}, {0.5f, 0.2f, std::min(1.3f, poolDepth)}, kWhite);
    }
    Bush(m, {-size.x * 0.5f + 0.8f, 0.05f, size.y * 0.5f - 0.8f}, 0.9f);
    Bush(m, {-size.x * 0.5f + 0.8f, 0.05f, -size.y * 0.5f + 0.8f}, 0.8f, kLeafDark);
}

void Apartment(Model& m, const PlotLayout& plot) {
    const glm::vec2 size = plot.size;
    const glm::vec4 wall = Rgb(plot.color), roof = Rgb(plot.roofColor);
    const int floors = std::clamp(plot.floors, 2, 12);
    const float w = Fit(size.x * 0.8f, 3.0f, size.x - 0.8f);
    const float d = Fit(size.y * 0.6f, 3.0f, size.y - 2.6f);
    const float zc = std::min(-size.y * 0.5f + d * 0.5f + 0.5f, size.y * 0.5f - d * 0.5f - 1.6f);
    const float wallH = static_cast<float>(floors) * kFloorHeight;
    const glm::vec3 base(0.0f, 0.05f, zc);
    Garden(m, size, 0.0f, zc + d * 0.5f, Shade(kLawn, 0.97f));
    // The ground floor is wrapped in a slightly larger, darker box. It stands out 0.05 from the
    // walls, and the trim band on its upper edge stands out a little more.
    m.Box(base, {w + 0.1f, kFloorHeight, d + 0.1f}, Shade(wall, 0.85f));
    m.Box(base, {w, wallH, d}, wall);
    m.Box(base + glm::vec3(0, kFloorHeight - 0.1f, 0), {w + 0.16f, 0.18f, d + 0.16f}, kTrim);
    FlatRoof(m, base + glm::vec3(0, wallH, 0), w, d, kTrim, roof);
    const glm::vec3 top = base + glm::vec3(0, wallH + 0.12f, 0);
    m.Box(top + glm::vec3(-w * 0.22f, 0, -d * 0.1f), {1.6f, 1.3f, 1.4f}, Shade(wall, 0.92f));
    m.Box(top + glm::vec3(-w * 0.22f, 1.3f, -d * 0.1f), {1.8f, 0.12f, 1.6f}, kTrim);
    m.Cylinder(top + glm::vec3(w * 0.25f, 0.35f, -d * 0.15f), 0.45f, 0.9f, 10, kConcrete);
    for (const float x : {-0.3f, 0.3f})
        for (const float z : {-0.3f, 0.3f}) m.Box(top + glm::vec3(w * 0.25f + x, 0, -d * 0.15f + z), {0.08f, 0.36f, 0.08f}, kMetal);
    m.Box(top + glm::vec3(w * 0.1f, 0, d * 0.2f), {0.8f, 0.5f, 0.6f}, Rgb(0xB8BEC6));

    // About one window for every 1.7 of width, two at least: a front 8 wide gets 4. The division
    // is cut down, not rounded, so the slots do not get narrower than 1.7 unless the minimum
    // applies.
    const int across = std::max(2, static_cast<int>(w / 1.7f));
    const int deep = std::max(1, static_cast<int>(d / 1.9f));
    const WindowStyle style;
    for (int side = 0; side < 4; ++side) {
        const Wall wl = WallOf(base, {w, d}, side);
        FrameScope scope(m, wl.frame);
        // Sides 0 and 2 are front and back, as wide as w; sides 1 and 3 are as wide as d.
        const int count = side % 2 == 0 ? across : deep;
        for (int f = 0; f < floors; ++f) {
            const float y = static_cast<float>(f) * kFloorHeight + 0.9f;
            if (side != 0 || f == 0) {
                const bool entrance = side == 0 && f == 0;
                // The ground floor and the other three sides get plain window rows and go on to
                // the next floor here. What falls through is the front above the ground floor,
                // where the balconies are. The entrance takes 1.2 on either side of the middle.
                WindowRow(m, wl.width, count, y, 0.9f, 1.3f, style, entrance ? 0.0f : 1e9f, entrance ? 1.2f : 0.0f);
                continue;
            }
            for (int i = 0; i < count; ++i) {
                const float x = wl.width * ((static_cast<float>(i) + 0.5f) / static_cast<float>(count) - 0.5f);
                // Even slots get a balcony and odd ones a window, so two balconies are not next to
                // each other on a floor.
                if (i % 2 == 1) {
                    Window(m, x, y, 0.9f, 1.3f, style);
                    continue;
                }
                // A balcony: a glass door behind a slab and a railing in the roof colour.
                const float floorY = static_cast<float>(f) * kFloorHeight;
                Window(m, x, floorY + 0.2f, 1.0f, 2.1f, style);
                // The slab reaches from the wall to 0.9 out. The front railing, centred at 0.86,
                // ends at 0.89, and the two side pieces close the space back to the wall.
                m.Box({x, floorY, 0.45f}, {1.7f, 0.14f, 0.9f}, kTrim);
                m.Box({x, floorY + 0.14f, 0.86f}, {1.7f, 0.6f, 0.06f}, roof);
                for (const float sx : {-0.82f, 0.82f}) m.Box({x + sx, floorY + 0.14f, 0.45f}, {0.06f, 0.6f, 0.86f}, roof);
            }
        }
        if (side == 0) {
            WindowStyle doors;
            doors.glass = kGlassBright;
            Window(m, 0.0f, 0.1f, 1.6f, 2.2f, doors);
            m.Box({0.0f, 2.55f, 0.6f}, {2.4f, 0.16f, 1.2f}, roof);
        }
    }
    Bush(m, {-w * 0.35f, 0.05f, zc + d * 0.5f + 0.7f}, 0.8f);
    Bush(m, {w * 0.35f, 0.05f, zc + d * 0.5f + 0.7f}, 0.8f, kLeafLight);
}

void Tower(Model& m, const PlotLayout& plot) {
    const glm::vec2 size = plot.size;
    const glm::vec4 wall = Rgb(plot.color), roof = Rgb(plot.roofColor);
    const int floors = std::clamp(plot.floors, 4, 24);
    // The width follows the plot's shorter side so the tower stays slim on a wide plot. The limit
    // uses size.x alone, as the depth is worked out separately below.
    const float w = Fit(std::min(size.x, size.y) * 0.7f, 3.0f, size.x - 1.0f);
    const float d = Fit(size.y * 0.62f, 3.0f, size.y - 2.0f);
    const float zc = std::min(-0.4f, size.y * 0.5f - d * 0.5f - 1.4f);
    const float lobbyH = 3.5f;
    // The lobby counts as the first floor, so floors - 1 storeys lie above it. Ten floors give
    // 0.05 + 3.5 + 27 = 30.55.
    const float topY = 0.05f + lobbyH + static_cast<float>(floors - 1) * kFloorHeight;
    const glm::vec3 base(0.0f, 0.05f, zc);
    m.Box({0, 0, 0}, {size.x - 0.1f, 0.05f, size.y - 0.1f}, kPavement);
    // The glass lobby is set back 0.2 from the tower's walls, and the corner piers run past it to
    // the ground as if they carried the building.
    m.Box(base, {w - 0.4f, lobbyH, d - 0.4f}, kGlassBright);
    m.Box(base + glm::vec3(0, lobbyH, 0), {w, topY - lobbyH - 0.05f, d}, wall);
    for (const float sx : {-1.0f, 1.0f})
        for (const float sz : {-1.0f, 1.0f})
            m.Box(base + glm::vec3(sx * (w * 0.5f - 0.25f), 0, sz * (d * 0.5f - 0.25f)), {0.5f, topY - 0.05f, 0.5f}, kTrim);
    WindowStyle band;
    band.glass = kGlass;
    for (int side = 0; side < 4; ++side) {
        const Wall wl = WallOf(base, {w, d}, side);
        FrameScope scope(m, wl.frame);
        for (int f = 1; f < floors; ++f) {
            const float y = lobbyH + static_cast<float>(f - 1) * kFloorHeight + 0.55f;
            // One band of glass for each upper floor, stopping 0.45 short of the corners to leave
            // them to the piers. The narrow strip below it marks the floor.
            m.Box({0, y, 0.0f}, {wl.width - 0.9f, 1.9f, 0.1f}, kGlass);
            m.Box({0, y - 0.55f, 0.0f}, {wl.width - 0.9f, 0.16f, 0.16f}, Shade(wall, 0.9f));
        }
        // Two uprights at a sixth of the width from the middle divide the wall into thirds. They
        // stand 0.13 proud, further out than the glass and the floor strips they cross.
        for (const float x : {-wl.width / 6.0f, wl.width / 6.0f})
            m.Box({x, lobbyH, 0.0f}, {0.16f, topY - lobbyH - 0.05f, 0.26f}, kTrim);
        if (side == 0) {
            // The canopy reaches 1.8 out or to 0.1 inside the plot's edge, whichever is less. Its
            // two posts are placed by the same length, so they stay under its front edge.
            const float canopy = std::min(1.8f, size.y * 0.5f - (zc + d * 0.5f) - 0.1f);
            m.Box({0.0f, 0.0f, 0.0f}, {1.8f, 2.4f, 0.1f}, kDarkGlass);
            m.Box({0.0f, 2.7f, canopy * 0.5f}, {3.0f, 0.18f, canopy}, roof);
            for (const float x : {-1.35f, 1.35f}) m.Box({x, 0.0f, canopy - 0.2f}, {0.12f, 2.7f, 0.12f}, kTrim);
        }
    }
    m.Box({0, topY, zc}, {w + 0.3f, 0.55f, d + 0.3f}, roof);
    m.Box({0, topY + 0.55f, zc - d * 0.12f}, {w * 0.55f, 1.9f, d * 0.5f}, kGlass);
    m.Box({0, topY + 2.45f, zc - d * 0.12f}, {w * 0.6f, 0.2f, d * 0.55f}, roof);
    m.Rod({w * 0.15f, topY + 2.65f, zc - d * 0.12f}, {w * 0.15f, topY + 5.0f, zc - d * 0.12f}, 0.06f, 6, kMetal);
    m.Ball({w * 0.15f, topY + 4.95f, zc - d * 0.12f}, glm::vec3(0.22f), 1, kRed);
    for (const float x : {-size.x * 0.5f + 0.7f, size.x * 0.5f - 0.7f}) {
        m.Box({x, 0.05f, size.y * 0.5f - 0.7f}, {0.8f, 0.45f, 0.8f}, kConcrete);
        m.Ball({x, 0.45f, size.y * 0.5f - 0.7f}, glm::vec3(0.75f), 1, kLeaf);
    }
}

}  // namespace

Mesh HouseModel(const PlotLayout& plot) {
    Model m;
    // A style that matches none of the names becomes a cottage, so a misspelt layout still gets a
    // house. The builders clamp the number of floors to what their shape allows: a cottage given 5
    // floors has 2.
    if (plot.style == "townhouse") Townhouse(m, plot);
    else if (plot.style == "villa") Villa(m, plot);
    else if (plot.style == "apartment") Apartment(m, plot);
    else if (plot.style == "tower") Tower(m, plot);
    else Cottage(m, plot);
    return m.Build();
}

// ---------------------------------------------------------------------------------------------
// Stores

namespace {

const glm::vec4 kTerrace = Rgb(0xEADCC4);
const glm::vec4 kInterior = Rgb(0x4A3B35);

void CafeTable(Model& m, glm::vec3 at, glm::vec4 umbrella) {
    m.Cylinder(at, 0.06f, 0.72f, 6, kDarkMetal);
    m.Cylinder(at + glm::vec3(0, 0.72f, 0), 0.42f, 0.06f, 10, kWhite);
    for (const float sx : {-1.0f, 1.0f}) {
        m.Box(at + glm::vec3(sx * 0.62f, 0.0f, 0.0f), {0.3f, 0.42f, 0.3f}, kDarkMetal);
        m.Box(at + glm::vec3(sx * 0.62f, 0.42f, 0.0f), {0.4f, 0.06f, 0.4f}, kWood);
        m.Box(at + glm::vec3(sx * 0.8f, 0.48f, 0.0f), {0.06f, 0.45f, 0.4f}, kWood);
    }
    m.Rod(at + glm::vec3(0, 0.78f, 0), at + glm::vec3(0, 2.25f, 0), 0.04f, 6, kWhite);
    // The umbrella's top is at 2.30 and covers the end of the pole at 2.25. Its radius of 1.05 is
    // why Kiosk and Cafe keep table centres 1.1 or more from the front edge of the plot.
    m.Frustum(at + glm::vec3(0, 1.85f, 0), 1.05f, 0.06f, 0.45f, 8, {umbrella, kWhite});
}

void Planter(Model& m, glm::vec3 at, float size) {
    m.Box(at, {size, size * 0.55f, size}, kConcrete);
    m.Ball(at + glm::vec3(0, size * 0.4f, 0), glm::vec3(size * 0.95f), 1, kLeaf);
}

void Kiosk(Model& m, const PlotLayout& plot) {
    const glm::vec2 size = plot.size;
    const glm::vec4 wall = Rgb(plot.color), accent = Rgb(plot.roofColor);
    const float w = Fit(size.x * 0.5f, 1.8f, size.x - 1.2f);
    // The upper limit holds back 2.8 of the plot's depth for the street side and the strip behind.
    const float d = Fit(size.y * 0.42f, 1.6f, size.y - 2.8f);
    const float zc = -size.y * 0.5f + d * 0.5f + 0.7f;
    const float h = 2.6f;
    const glm::vec3 base(0.0f, 0.05f, zc);
    m.Box({0, 0, 0}, {size.x - 0.1f, 0.05f, size.y - 0.1f}, kTerrace);
    m.Box(base, {w, h, d}, wall);
    m.Box(base + glm::vec3(0, h, 0), {w + 0.3f, 0.16f, d + 0.3f}, kTrim);
    // A sign on the roof facing the street.
    m.Box({0, base.y + h + 0.16f, zc + d * 0.5f - 0.2f}, {w * 0.95f, 0.75f, 0.2f}, accent);
    m.Box({0, base.y + h + 0.3f, zc + d * 0.5f - 0.06f}, {w * 0.6f, 0.45f, 0.06f}, kWhite);
    {
        const Wall wl = WallOf(base, {w, d}, 0);
        FrameScope scope(m, wl.frame);
        m.Box({0, 0.95f, 0.0f}, {w * 0.78f, 1.15f, 0.06f}, kInterior);
        // The counter's top is at 0.85 + 0.12 = 0.97, the height at which the goods are set down.
        m.Box({0, 0.85f, 0.12f}, {w * 0.86f, 0.12f, 0.42f}, kTrim);
        Awning(m, -w * 0.5f - 0.1f, w * 0.5f + 0.1f, h - 0.1f, 1.0f, 0.45f, accent, kWhite, 6);
        // Goods in the window: a row of bright little boxes.
        for (int i = 0; i < 4; ++i) {
            const glm::vec4 colors[4] = {Rgb(0xE53935), Rgb(0xFDD835), Rgb(0x43A047), Rgb(0x1E88E5)};
            // The offsets -0.375, -0.125, 0.125 and 0.375 centre the four goods; times 0.7 of the
            // width they stay within the opening of 0.78.
            m.Box({w * (static_cast<float>(i) / 4.0f - 0.375f) * 0.7f, 0.97f, 0.12f}, {0.22f, 0.28f, 0.18f}, colors[i]);
        }
    }
    const float tableX = w * 0.5f + 1.2f;
    // A table goes beside the kiosk if its umbrella fits inside the plot, otherwise in front if
    // there is more than 2.6 of depth, otherwise nowhere. A plot 6 by 6 fails the first test (2.7
    // + 1.1 is more than 3), but has 2.78 in front, so the table stands at z = 1.8.
    if (tableX + 1.1f < size.x * 0.5f) CafeTable(m, {tableX, 0.05f, std::min(zc + d * 0.5f + 1.3f, size.y * 0.5f - 1.1f)}, accent);
    else if (size.y * 0.5f - (zc + d * 0.5f) > 2.6f) CafeTable(m, {0.0f, 0.05f, size.y * 0.5f - 1.2f}, accent);
    m.Cylinder({-w * 0.5f - 0.4f, 0.05f, zc + d * 0.5f + 0.3f}, 0.22f, 0.7f, 8, kMetal);
}

void Cafe(Model& m, const PlotLayout& plot) {
    const glm::vec2 size = plot.size;
    const glm::vec4 wall = Rgb(plot.color), accent = Rgb(plot.roofColor);
    const int floors = std::clamp(plot.floors, 1, 2);
    const float w = Fit(size.x * 0.78f, 2.5f, size.x - 0.8f);
    const float d = Fit(size.y * 0.45f, 2.5f, size.y - 3.4f);
    const float zc = -size.y * 0.5f + d * 0.5f + 0.4f;
    // The walls go 0.2 above the top storey to make room for the sign under the roof.
    const float h = static_cast<float>(floors) * kFloorHeight + 0.2f;
    const glm::vec3 base(0.0f, 0.05f, zc);
    m.Box({0, 0, 0}, {size.x - 0.1f, 0.05f, size.y - 0.1f}, kTerrace);
    m.Box(base, {w, h, d}, wall);
    FlatRoof(m, base + glm::vec3(0, h, 0), w, d, kTrim, Tint(accent, kWhite, 0.35f));
    const WindowStyle style;
    for (int side = 0; side < 4; ++side) {
        const Wall wl = WallOf(base, {w, d}, side);
        FrameScope scope(m, wl.frame);
        if (side == 0) {
            // The ground floor front has two wide panes with the door between them. They span 0.13
            // to 0.43 of the width on each side, so the middle quarter is left for the door.
            WindowStyle big;
            big.glass = kGlassBright;
            Window(m, -wl.width * 0.28f, 0.45f, wl.width * 0.3f, 1.6f, big);
            Window(m, wl.width * 0.28f, 0.45f, wl.width * 0.3f, 1.6f, big);
            Door(m, 0.0f, 0.95f, 2.1f, Shade(accent, 0.75f));
            m.Box({0, h - 0.95f, 0.05f}, {wl.width + 0.1f, 0.75f, 0.3f}, accent);
            m.Box({0, h - 0.8f, 0.2f}, {wl.width * 0.4f, 0.45f, 0.06f}, kWhite);
            Awning(m, -wl.width * 0.5f, wl.width * 0.5f, h - 1.0f, 1.3f, 0.5f, accent, kWhite, 8);
            for (int f = 1; f < floors; ++f) WindowRow(m, wl.width, 3, static_cast<float>(f) * kFloorHeight + 0.9f, 0.9f, 1.3f, style);
        } else {
            for (int f = 0; f < floors; ++f)
                WindowRow(m, wl.width, side == 2 ? 3 : 1, static_cast<float>(f) * kFloorHeight + 0.9f, 0.9f, 1.2f, style);
        }
    }
    // The terrace: tables under umbrellas in front, planters at its corners.
    const float front = zc + d * 0.5f;
    // The tables go halfway between the awning's edge, 1.3 out from the wall, and the front of the
    // plot. On a shallow terrace the second limit pulls them back so the umbrellas do not cross
    // the edge.
    const float tz = std::min((front + 1.3f + size.y * 0.5f) * 0.5f, size.y * 0.5f - 1.1f);  // umbrellas inside
    // One table for every 2.6 of width. A plot 8 wide gets two, at -1.85 and 1.85; one 9 wide gets
    // three, at -2.8, 0 and 2.8, and the middle one is then dropped for the door. A single table
    // is kept even though it stands in the middle.
    const int tables = std::max(1, static_cast<int>((size.x - 0.6f) / 2.6f));
    for (int i = 0; i < tables; ++i) {
        const float x = (size.x - 0.6f) * ((static_cast<float>(i) + 0.5f) / static_cast<float>(tables) - 0.5f);
        if (std::abs(x) < 0.9f && tables > 1) continue;  // keep the way to the door clear
        CafeTable(m, {x, 0.05f, tz}, i % 2 == 0 ? accent : Tint(wall, accent, 0.3f));
    }
    Planter(m, {-size.x * 0.5f + 0.5f, 0.05f, size.y * 0.5f - 0.5f}, 0.7f);
    Planter(m, {size.x * 0.5f - 0.5f, 0.05f, size.y * 0.5f - 0.5f}, 0.7f);
}

void Stall(Model& m, float width, glm::vec4 canopy) {
    const float depth = 1.5f;
    m.Box({0, 0, 0.1f}, {width, 0.9f, 0.8f}, kWood);
    m.Box({0, 0.15f, 0.51f}, {width, 0.55f, 0.02f}, canopy);
    const glm::vec4 produce[5] = {Rgb(0xE53935), Rgb(0xFB8C00), Rgb(0x7CB342), Rgb(0xFDD835), Rgb(0x8E24AA)};
    // A crate for about every 0.8 of width, two at least. The width is then shared out evenly, so
    // a stall 2.2 wide has two crates of 1.1 each, less a gap of 0.1.
    const int crates = std::max(2, static_cast<int>(width / 0.8f));
    const float cw = width / static_cast<float>(crates);
    for (int i = 0; i < crates; ++i) {
        const float x = -width * 0.5f + cw * (static_cast<float>(i) + 0.5f);
        m.Box({x, 0.9f, 0.15f}, {cw - 0.1f, 0.16f, 0.6f}, kDarkWood);
        // The colours start again after five crates. The fruit is sunk into the crate: it begins
        // at 0.98, below the rim at 1.06, and heaps up to 1.24.
        m.Ball({x, 0.98f, 0.15f}, {cw - 0.18f, 0.26f, 0.5f}, 0, produce[static_cast<size_t>(i) % 5]);
    }
    const float back = -depth * 0.5f + 0.1f, front = depth * 0.5f + 0.05f;
    for (const float x : {-width * 0.5f + 0.05f, width * 0.5f - 0.05f}) {
        m.Rod({x, 0, back}, {x, 2.45f, back}, 0.05f, 6, kDarkWood);
        m.Rod({x, 0, front}, {x, 2.1f, front}, 0.05f, 6, kDarkWood);
    }
    const int stripes = std::max(3, static_cast<int>(width / 0.4f));
    const float step = (width + 0.2f) / static_cast<float>(stripes);
    for (int i = 0; i < stripes; ++i) {
        const float x = -width * 0.5f - 0.1f + step * (static_cast<float>(i) + 0.5f);
        // The canopy slopes from 2.5 at the back to 2.1 at the front and sticks out 0.1 on either
        // side. The posts are cut to these heights. The stripes overlap by 0.002, as in Awning.
        m.Beam({x, 2.5f, back - 0.15f}, {x, 2.1f, front + 0.25f}, step + 0.002f, 0.06f, i % 2 == 0 ? canopy : kWhite);
    }
}

void Market(Model& m, const PlotLayout& plot) {
    const glm::vec2 size = plot.size;
    const glm::vec4 a = Rgb(plot.color), b = Rgb(plot.roofColor);
    m.Box({0, 0, 0}, {size.x - 0.1f, 0.05f, size.y - 0.1f}, Rgb(0xE4D3B4));
    // As many columns as fit at 2.7 each, and one at least; the whole width is then divided among
    // them. At 8 wide there are two cells of 3.7, each holding a stall 3.25 wide.
    const int cols = std::max(1, static_cast<int>((size.x - 0.6f) / 2.7f));
    const float cell = (size.x - 0.6f) / static_cast<float>(cols);
    // A second row needs a plot at least 6.5 deep. A single row stands in the middle; two rows
    // leave a lane between them.
    const int rows = size.y >= 6.5f ? 2 : 1;
    for (int r = 0; r < rows; ++r) {
        const float z = rows == 1 ? 0.0f : (r == 0 ? size.y * 0.22f : -size.y * 0.26f);
        for (int c = 0; c < cols; ++c) {
            const float x = -size.x * 0.5f + 0.3f + cell * (static_cast<float>(c) + 0.5f);
            // Stall builds around its own origin with the counter facing +z, so each stall gets a
            // frame at its place. The scope ends with each pass of the loop.
            FrameScope scope(m, Translate({x, 0.05f, z}));
            // Counting column and row together alternates the two canopy colours both ways, like a
            // chequerboard.
            Stall(m, cell - 0.45f, (c + r) % 2 == 0 ? b : a);
        }
    }
    // Barrels and a crate stack in the lane between the rows.
    m.Cylinder({-size.x * 0.5f + 0.6f, 0.05f, 0.0f}, 0.3f, 0.7f, 8, kWood);
    m.Cylinder({size.x * 0.5f - 0.6f, 0.05f, -0.3f}, 0.3f, 0.7f, 8, kWood);
    m.Box({size.x * 0.5f - 0.7f, 0.05f, 0.5f}, {0.5f, 0.4f, 0.5f}, kDarkWood, 15.0f);
}

void Boutique(Model& m, const PlotLayout& plot) {
    const glm::vec2 size = plot.size;
    const glm::vec4 wall = Rgb(plot.color), accent = Rgb(plot.roofColor);
    const int floors = std::clamp(plot.floors, 1, 3);
    const float w = Fit(size.x * 0.72f, 2.5f, size.x - 0.8f);
    const float d = Fit(size.y * 0.55f, 2.5f, size.y - 2.4f);
    const float zc = -size.y * 0.5f + d * 0.5f + 0.6f;
    const float h = static_cast<float>(floors) * kFloorHeight + 0.3f;
    const glm::vec3 base(0.0f, 0.05f, zc);
    m.Box({0, 0, 0}, {size.x - 0.1f, 0.05f, size.y - 0.1f}, kPavement);
    m.Box(base, {w, h, d}, wall);
    // The cornice ends at height h, level with the walls, and the flat roof is laid on top of it.
    m.Box(base + glm::vec3(0, h - 0.3f, 0), {w + 0.3f, 0.3f, d + 0.3f}, kTrim);
    FlatRoof(m, base + glm::vec3(0, h, 0), w, d, Shade(accent, 0.9f), Tint(accent, kWhite, 0.4f));
    WindowStyle upper;
    upper.flowers = Tint(accent, kWhite, 0.2f);
    for (int side = 0; side < 4; ++side) {
        const Wall wl = WallOf(base, {w, d}, side);
        FrameScope scope(m, wl.frame);
        for (int f = 1; f < floors; ++f)
            WindowRow(m, wl.width, side % 2 == 0 ? 2 : 1, static_cast<float>(f) * kFloorHeight + 0.9f, 0.9f, 1.4f,
                      side == 0 ? upper : WindowStyle{});
        // The rest of the loop body is the shop front, which the other three walls do not have.
        if (side != 0) continue;
        // A wide shop window in a dark frame, the door beside it and a bold sign board above.
        const float sx = wl.width * 0.12f, sw = wl.width * 0.58f;
        // The window lies right of the middle and the door left. On a wall 5 wide the dark frame
        // begins at -1.0 and the door frame ends at about -1.26, so they do not touch.
        m.Box({sx, 0.25f, 0.0f}, {sw + 0.3f, 2.25f, 0.12f}, kDarkMetal);
        m.Box({sx, 0.4f, 0.0f}, {sw, 1.95f, 0.18f}, kGlassBright);
        for (const float x : {sx - sw * 0.2f, sx + sw * 0.2f}) m.Box({x, 0.9f, 0.1f}, {0.3f, 1.0f, 0.2f}, Tint(accent, kWhite, 0.5f));
        Door(m, -wl.width * 0.36f, 0.85f, 2.15f, kDarkGlass);
        m.Box({0, 2.6f, 0.1f}, {wl.width * 0.95f, 0.6f, 0.3f}, accent);
        m.Box({0, 2.72f, 0.25f}, {wl.width * 0.55f, 0.36f, 0.06f}, kWhite);
        for (const float x : {-wl.width * 0.36f - 0.75f, -wl.width * 0.36f + 0.75f}) {
            m.Cylinder({x, 0.0f, 0.4f}, 0.2f, 0.45f, 8, kWhite);
            m.Rod({x, 0.45f, 0.4f}, {x, 0.8f, 0.4f}, 0.04f, 5, kDarkWood);
            m.Ball({x, 0.7f, 0.4f}, glm::vec3(0.5f), 1, kLeafDark);
        }
    }
}

void Mall(Model& m, const PlotLayout& plot) {
    const glm::vec2 size = plot.size;
    const glm::vec4 wall = Rgb(plot.color), accent = Rgb(plot.roofColor);
    const int floors = std::clamp(plot.floors, 1, 3);
    // The mall fills the plot's width except for 0.4 at either side, so just the minimum is
    // guarded here and there is no upper limit.
    const float w = std::max(2.5f, size.x - 0.8f);
    const float d = Fit(size.y * 0.68f, 3.0f, size.y - 2.2f);
    const float zc = -size.y * 0.5f + d * 0.5f + 0.4f;
    const float storey = 3.5f;
    // Two floors give 2 * 3.5 + 0.6 = 7.6; the extra 0.6 belongs to the sign band at the top.
    const float h = static_cast<float>(floors) * storey + 0.6f;
    const glm::vec3 base(0.0f, 0.05f, zc);
    m.Box({0, 0, 0}, {size.x - 0.1f, 0.05f, size.y - 0.1f}, kPavement);
    m.Box(base, {w, h, d}, wall);
    FlatRoof(m, base + glm::vec3(0, h, 0), w, d, kTrim, Tint(accent, kWhite, 0.55f));
    const glm::vec3 top = base + glm::vec3(0, h + 0.12f, 0);
    // A glass ridge along the roof serves as a skylight. Its depth is capped at 1.6 so that a deep
    // building does not get one too broad for its height of 0.7.
    m.Gable(top, {w * 0.55f, 0.7f, std::min(1.6f, d * 0.4f)}, kGlassBright);
    m.Box(top + glm::vec3(-w * 0.35f, 0, -d * 0.3f), {1.0f, 0.6f, 0.8f}, Rgb(0xB8BEC6));
    m.Box(top + glm::vec3(w * 0.35f, 0, -d * 0.3f), {1.0f, 0.6f, 0.8f}, Rgb(0xB8BEC6));
    for (int side = 0; side < 4; ++side) {
        const Wall wl = WallOf(base, {w, d}, side);
        FrameScope scope(m, wl.frame);
        if (side != 0) {
            for (int f = 0; f < floors; ++f)
                m.Box({0, static_cast<float>(f) * storey + 1.0f, 0.0f}, {wl.width - 1.0f, 0.9f, 0.1f}, kGlass);
            continue;
        }
        // A glass front with mullions and a sign band in the accent colour.
        const float glassH = h - 1.6f, glassW = wl.width - 1.0f;
        // The glass ends at 0.3 + h - 1.6 = h - 1.3, exactly where the sign band starts. The two
        // heights have to change together.
        m.Box({0, 0.3f, 0.0f}, {glassW, glassH, 0.12f}, kGlassBright);
        const int mullions = std::max(2, static_cast<int>(glassW / 1.5f));
        // The loop includes its last index, because panes need one more upright than their number:
        // glass 8 wide gives 5 panes and 6 uprights, the outer two on the edges.
        for (int i = 0; i <= mullions; ++i) {
            const float x = glassW * (static_cast<float>(i) / static_cast<float>(mullions) - 0.5f);
            m.Box({x, 0.3f, 0.0f}, {0.12f, glassH, 0.2f}, kTrim);
        }
        for (int f = 1; f < floors; ++f) m.Box({0, 0.3f + static_cast<float>(f) * storey - 0.1f, 0.0f}, {glassW, 0.16f, 0.22f}, kTrim);
        m.Box({0, h - 1.3f, 0.05f}, {wl.width + 0.1f, 1.05f, 0.35f}, accent);
        // Rods whose ends differ in z alone are discs facing the street. The second has a smaller
        // radius and ends 0.04 further out, so it shows as an inner circle.
        m.Rod({0, h - 0.78f, 0.2f}, {0, h - 0.78f, 0.3f}, 0.42f, 16, kWhite);
        m.Rod({0, h - 0.78f, 0.25f}, {0, h - 0.78f, 0.34f}, 0.24f, 16, Shade(accent, 0.8f));
        m.Box({0, 0.0f, 0.55f}, {2.6f, 2.6f, 1.1f}, kGlassBright);
        m.Box({0, 2.6f, 0.65f}, {3.2f, 0.2f, 1.5f}, accent);
    }
    const float front = zc + d * 0.5f;
    for (const float x : {-w * 0.35f, w * 0.35f}) Planter(m, {x, 0.05f, std::min(front + 1.2f, size.y * 0.5f - 0.5f)}, 0.8f);
    for (int i = -2; i <= 2; ++i)
        if (i != 0) m.Cylinder({static_cast<float>(i) * 0.9f, 0.05f, size.y * 0.5f - 0.3f}, 0.1f, 0.6f, 6, kDarkMetal);
}

}  // namespace

Mesh StoreModel(const PlotLayout& plot) {
    Model m;
    // A style without a builder of its own becomes a kiosk, the smallest of the shops.
    if (plot.style == "cafe") Cafe(m, plot);
    else if (plot.style == "market") Market(m, plot);
    else if (plot.style == "boutique") Boutique(m, plot);
    else if (plot.style == "mall") Mall(m, plot);
    else Kiosk(m, plot);
    return m.Build();
}

Mesh PlotModel(glm::vec2 size, bool store) {
    Model m;
    // `store` picks gravel with a kerb for shops or lawn with a picket fence for houses. The coin
    // on the sale sign stays off here; BankModel switches it on for its own lot.
    EmptyLot(m, size, store);
    return m.Build();
}

// ---------------------------------------------------------------------------------------------
// Garage, bank, station

namespace {

const glm::vec4 kSteel = Rgb(0x3D8FD6);

// The marks of one parking bay for a car standing at the origin facing +z.
void Bay(Model& m) {
    // The lines lie on the deck, whose top is at 0.08, and rise 0.015 above it. Between them there
    // is room for a car 1.6 wide. The yellow block is the wheel stop behind the car.
    for (const float x : {-0.85f, 0.85f}) m.Block({x - 0.05f, 0.08f, -1.45f}, {x + 0.05f, 0.095f, 1.45f}, kLine);
    m.Block({-0.5f, 0.08f, -1.25f}, {0.5f, 0.2f, -1.1f}, Rgb(0xF2C14E));
}

}  // namespace

Mesh GarageModel(const GarageLayout& garage) {
    Model m;
    const glm::vec2 size = garage.size;
    const float hx = size.x * 0.5f, hz = size.y * 0.5f;
    m.Box({0, 0, 0}, {size.x, 0.08f, size.y}, Rgb(0x626977));
    // Kerbs on three sides; the front stays open for the cars.
    const float t = 0.3f, kh = 0.2f;
    m.Block({-hx, 0, -hz}, {hx, kh, -hz + t}, kConcrete);
    m.Block({-hx, 0, -hz + t}, {-hx + t, kh, hz}, kConcrete);
    m.Block({hx - t, 0, -hz + t}, {hx, kh, hz}, kConcrete);

    // A bay under every car that stands on the deck (car positions are in world space).
    const glm::mat4 toLocal = glm::inverse(Placement(garage.position, garage.rotationY));
    int bays = 0;
    for (const CarLayout& car : garage.cars) {
        // The position is brought into the deck's own coordinates. For a garage at (10, 0, 5)
        // turned by 90 degrees, a car at (12, 0, 5) comes out at local (0, 0, 2), in front of the
        // middle.
        const glm::vec3 local = glm::vec3(toLocal * glm::vec4(car.position, 1.0f));
        // Cars that belong to the garage but stand off the deck get no marks.
        if (std::abs(local.x) > hx || std::abs(local.z) > hz) continue;
        // The finished mesh is turned by the garage's rotation when it is placed, so that part is
        // taken off here. Leaving it in would count it twice and set the bays askew to their cars.
        // The height is 0 because Bay brings its own.
        FrameScope scope(m, Translate({local.x, 0.0f, local.z}) * RotateY(car.rotationY - garage.rotationY));
        Bay(m);
        ++bays;
    }
    // With no car on the deck a row of empty bays is drawn along the back, about one for every 2
    // of width. A garage 9 wide gets four, at x = -3, -1, 1 and 3.
    if (bays == 0) {
        const int count = std::max(1, static_cast<int>((size.x - 1.0f) / 2.0f));
        for (int i = 0; i < count; ++i) {
            const float x = (size.x - 1.0f) * ((static_cast<float>(i) + 0.5f) / static_cast<float>(count) - 0.5f);
            FrameScope scope(m, Translate({x, 0.0f, -hz + 2.0f}));
            Bay(m);
        }
    }

    // An open steel frame: pillars round the edge and beams overhead, so the cars stay in view.
    const float roofY = 3.0f;
    // Spans of about 4: a garage 12 wide has 3 spans and therefore 4 rows of pillars. At least one
    // span keeps the division in the loop valid.
    const int spans = std::max(1, static_cast<int>(std::round(size.x / 4.0f)));
    for (int i = 0; i <= spans; ++i) {
        const float x = -hx + 0.25f + (size.x - 0.5f) * static_cast<float>(i) / static_cast<float>(spans);
        m.Box({x, 0.0f, -hz + 0.25f}, {0.3f, roofY, 0.3f}, kConcrete);
        // The front has pillars at its two ends alone, so none stands in the way of the cars.
        if (i == 0 || i == spans) m.Box({x, 0.0f, hz - 0.25f}, {0.3f, roofY, 0.3f}, kConcrete);
        // The cross beams fill the height from 3.0 to 3.3, and the long beams after the loop from
        // 3.3 to 3.6, so the second layer rests on the first.
        m.Beam({x, roofY + 0.15f, -hz + 0.1f}, {x, roofY + 0.15f, hz - 0.1f}, 0.22f, 0.3f, kSteel);
    }
    for (const float z : {-hz + 0.25f, hz - 0.25f})
        m.Beam({-hx + 0.1f, roofY + 0.45f, z}, {hx - 0.1f, roofY + 0.45f, z}, 0.25f, 0.3f, kSteel);
    // The booth by the way in, with a striped barrier, and a blue parking sign.
    m.Box({hx - 0.9f, 0.08f, hz - 1.2f}, {1.1f, 2.0f, 1.0f}, kWhite);
    m.Box({hx - 0.9f, 1.0f, hz - 0.7f}, {0.8f, 0.7f, 0.06f}, kGlass);
    m.Box({hx - 0.9f, 2.08f, hz - 1.2f}, {1.3f, 0.14f, 1.2f}, kSteel);
    // The barrier is made of six pieces of 0.4 running from the booth towards -x, red first. It
    // starts at hx - 1.4 and is 2.4 long.
    for (int i = 0; i < 6; ++i)
        m.Box({hx - 1.6f - 0.4f * static_cast<float>(i), 0.9f, hz - 0.6f}, {0.4f, 0.1f, 0.1f}, i % 2 == 0 ? kRed : kWhite);
    const glm::vec3 sign(-hx + 0.6f, 0.0f, hz - 0.4f);
    m.Rod(sign, sign + glm::vec3(0, 2.6f, 0), 0.06f, 6, kMetal);
    m.Box(sign + glm::vec3(0, 2.3f, 0.08f), {1.0f, 1.0f, 0.08f}, kSignBlue);
    m.Box(sign + glm::vec3(-0.15f, 2.45f, 0.13f), {0.14f, 0.7f, 0.04f}, kWhite);   // the P's stem
    m.Box(sign + glm::vec3(0.02f, 3.01f, 0.13f), {0.3f, 0.12f, 0.04f}, kWhite);    // its bowl: top,
    m.Box(sign + glm::vec3(0.02f, 2.75f, 0.13f), {0.3f, 0.12f, 0.04f}, kWhite);    // bottom
    m.Box(sign + glm::vec3(0.2f, 2.75f, 0.13f), {0.12f, 0.38f, 0.04f}, kWhite);    // and side
    return m.Build();
}

Mesh BankModel(const BankLayout& bank, bool built) {
    Model m;
    const glm::vec2 size = bank.size;
    if (!built) {
        // The lot is dressed as a store's and its sale sign carries the coin.
        EmptyLot(m, size, true, true);
        return m.Build();
    }
    const glm::vec4 stone = Rgb(0xF3EAD6), roof = Rgb(0x5BB5A2);
    // The podium is 0.8 wider than W, so a limit of size.x - 1.2 leaves 0.2 of the plot free on
    // either side of it.
    const float W = Fit(size.x * 0.78f, 4.0f, size.x - 1.2f);
    const float D = Fit(size.y * 0.6f, 3.5f, size.y - 2.6f);
    const float zc = -size.y * 0.5f + D * 0.5f + 0.7f;
    const float y0 = 0.65f;  // the podium's top
    m.Box({0, 0, 0}, {size.x - 0.1f, 0.05f, size.y - 0.1f}, kPavement);
    m.Box({0, 0.05f, zc}, {W + 0.8f, y0 - 0.05f, D + 0.8f}, Rgb(0xE2D8C2));
    for (int i = 0; i < 3; ++i) {  // the steps up to the portico
        const float z = zc + D * 0.5f + 0.4f + 0.35f * static_cast<float>(i + 1);
        // The three steps begin at the podium's front edge and end at heights 0.5, 0.3 and 0.1,
        // each 0.35 deep. Their middle 0.8 of the width leaves the podium's corners showing.
        m.Block({-W * 0.4f, 0.05f, z - 0.35f}, {W * 0.4f, y0 - 0.2f * static_cast<float>(i + 1) + 0.05f, z}, Rgb(0xE9E0CB));
    }
    const float portico = std::min(1.6f, D * 0.35f);
    // The hall is shortened by the depth of the portico and moved back by half of that, so its
    // back wall stays where it was and the whole cut falls at the front. With D = 6 the portico
    // takes 1.6, the hall keeps 4.4, and its centre moves back 0.8.
    const float hallD = D - portico, hallZ = zc - portico * 0.5f;
    const float colH = 3.6f;
    m.Box({0, y0, hallZ}, {W - 0.4f, colH, hallD}, stone);
    // A column for about every 1.3 of width, four at least, which also keeps the divisor columns -
    // 1 above zero. With W = 8 there are 6 columns, 1.46 apart, the outer ones 0.35 inside the
    // edges.
    const int columns = std::max(4, static_cast<int>(W / 1.3f));
    for (int i = 0; i < columns; ++i) {
        const float x = (W - 0.7f) * (static_cast<float>(i) / static_cast<float>(columns - 1) - 0.5f);
        const float z = zc + D * 0.5f - 0.4f;
        m.Box({x, y0, z}, {0.62f, 0.16f, 0.62f}, kWhite);
        // The foot of 0.16, the shaft of colH - 0.34 and the cap of 0.18 add up to colH, so the
        // columns reach exactly to the slab they carry.
        m.Cylinder({x, y0 + 0.16f, z}, 0.25f, colH - 0.34f, 10, kWhite);
        m.Box({x, y0 + colH - 0.18f, z}, {0.64f, 0.18f, 0.64f}, kWhite);
    }
    const float entY = y0 + colH;
    m.Box({0, entY, zc}, {W + 0.1f, 0.55f, D + 0.1f}, stone);
    m.Box({0, entY + 0.55f, zc}, {W + 0.3f, 0.12f, D + 0.3f}, kWhite);
    {
        // The pediment is the front gable of a roof whose ridge runs front to back.
        FrameScope scope(m, Translate({0, 0, zc}) * RotateY(90));
        // As with the townhouse, the turned frame swaps depth and width. The added 0.3 matches the
        // white ledge below, so the gable stands on its full width.
        PitchedRoof(m, {0, entY + 0.67f, 0}, D + 0.3f, W + 0.3f, 1.5f, 0.2f, roof, stone);
    }
    const glm::vec3 coin(0, entY + 1.15f, zc + D * 0.5f + 0.15f);
    // Two discs on the pediment form a coin. The bright one is smaller and ends 0.06 further out,
    // which leaves a darker rim round it.
    m.Rod(coin, coin + glm::vec3(0, 0, 0.1f), 0.42f, 16, kGoldDark);
    m.Rod(coin, coin + glm::vec3(0, 0, 0.16f), 0.3f, 16, kGold);
    {
        // The door and the tall windows belong to the hall's wall behind the columns, not to the
        // outer edge of the building, so the frame is built from the hall's size.
        const Wall front = WallOf({0, y0, hallZ}, {W - 0.4f, hallD}, 0);
        FrameScope scope(m, front.frame);
        Door(m, 0.0f, 1.5f, 2.6f, kDarkWood);
        WindowStyle tall;
        tall.glass = kGlass;
        for (const float x : {-front.width * 0.3f, front.width * 0.3f}) Window(m, x, 0.8f, 0.8f, 2.0f, tall);
    }
    for (const int side : {1, 3}) {
        const Wall wl = WallOf({0, y0, hallZ}, {W - 0.4f, hallD}, side);
        FrameScope scope(m, wl.frame);
        // At least one window even on a shallow hall; a count of 0 would leave the side wall
        // blank.
        WindowRow(m, wl.width, std::max(1, static_cast<int>(wl.width / 1.8f)), 0.8f, 0.7f, 2.0f, WindowStyle{});
    }
    // A lamp at the front left; the front right corner is the flag's.
    const glm::vec3 lamp(-size.x * 0.5f + 1.0f, 0.05f, size.y * 0.5f - 1.0f);
    m.Cylinder(lamp, 0.18f, 0.3f, 8, kDarkMetal);
    m.Rod(lamp, lamp + glm::vec3(0, 2.6f, 0), 0.06f, 8, kDarkMetal);
    m.Box(lamp + glm::vec3(0, 2.5f, 0), {0.3f, 0.4f, 0.3f}, Rgb(0xFFE9A8));
    m.Pyramid(lamp + glm::vec3(0, 2.9f, 0), {0.42f, 0.25f, 0.42f}, kDarkMetal);
    return m.Build();
}

Mesh StationModel(const StationLayout& station) {
    Model m;
    // Smaller stations are raised to 6 by 4. The lengths below subtract up to 3.2 from these, and
    // the minimum leaves a platform of at least 2.8 by 2.8 and a shelter 1.8 wide.
    const glm::vec2 size = glm::max(station.size, glm::vec2(6.0f, 4.0f));
    const float hx = size.x * 0.5f, hz = size.y * 0.5f;
    const glm::vec4 accent = Rgb(0x2FA7A0);
    m.Box({0, 0, 0}, {size.x - 0.1f, 0.05f, size.y - 0.1f}, kPavement);
    // A raised platform with a yellow edge along the street side, ramps at both ends.
    const float top = 0.35f, length = size.x - 3.2f, depth = size.y - 1.2f;
    m.Box({0, 0, 0}, {length, top, depth}, Rgb(0xD7D4CC));
    // The strip is 0.015 thick on top of the platform and stops 0.1 before the edge.
    m.Block({-length * 0.5f, top, depth * 0.5f - 0.35f}, {length * 0.5f, top + 0.015f, depth * 0.5f - 0.1f}, Rgb(0xF5C542));
    for (const float s : {-1.0f, 1.0f}) {
        const float x0 = s * length * 0.5f, x1 = s * (length * 0.5f + 1.2f);
        const float z0 = -depth * 0.5f + 0.3f, z1 = depth * 0.5f - 0.3f;
        // A point within the ramp, from which Face works out which way is outwards. At 0.3 along
        // the slope of 1.2 the surface is still about 0.26 high, so 0.08 lies below it.
        const glm::vec3 inside(s * (length * 0.5f + 0.3f), 0.08f, 0.0f);
        const glm::vec4 c = Rgb(0xCFCBC2);
        // The slope first, then the two triangles that close its sides. The end against the
        // platform needs no face, since the platform's own side covers it.
        m.Face({{x0, top, z0}, {x0, top, z1}, {x1, 0.0f, z1}, {x1, 0.0f, z0}}, c, inside);
        m.Face({{x0, 0.0f, z0}, {x0, top, z0}, {x1, 0.0f, z0}}, c, inside);
        m.Face({{x0, 0.0f, z1}, {x0, top, z1}, {x1, 0.0f, z1}}, c, inside);
    }
    // The shelter: a glass back and sides under a roof sloping to the street, with a bench.
    const float sw = std::min(6.0f, length - 1.0f), back = -depth * 0.5f + 0.3f, front = std::min(back + 2.2f, depth * 0.5f - 0.4f);
    m.Block({-sw * 0.5f, top, back}, {sw * 0.5f, top + 2.3f, back + 0.08f}, kGlassBright);
    for (const float x : {-sw * 0.5f, sw * 0.5f}) {
        m.Block({x - 0.03f, top, back}, {x + 0.03f, top + 2.1f, front - 0.3f}, kGlassBright);
        m.Box({x, top, back + 0.05f}, {0.14f, 2.6f, 0.14f}, kDarkMetal);
        m.Box({x, top, front - 0.1f}, {0.14f, 2.45f, 0.14f}, kDarkMetal);
    }
    // The back edge is 0.28 higher than the front one, and the posts differ to suit: 2.6 at the
    // back and 2.45 at the front.
    m.Beam({0, top + 2.78f, back - 0.2f}, {0, top + 2.5f, front + 0.35f}, sw + 0.6f, 0.16f, accent);
    m.Box({0, top, back + 0.4f}, {sw - 0.8f, 0.45f, 0.45f}, kWood);
    m.Box({0, top + 0.45f, back + 0.2f}, {sw - 0.8f, 0.45f, 0.06f}, kWood);
    // The stop's sign: a disc on a pole with a white T, at the street corner.
    const glm::vec3 pole(length * 0.5f - 0.5f, top, depth * 0.5f - 0.6f);
    m.Rod(pole, pole + glm::vec3(0, 2.9f, 0), 0.06f, 6, kMetal);
    m.Rod(pole + glm::vec3(0, 2.55f, 0.06f), pole + glm::vec3(0, 2.55f, 0.14f), 0.42f, 16, accent);
    // The bar of the T lies from 2.72 to 2.82 and its stem from 2.28 to 2.74. The overlap leaves
    // no gap between them.
    m.Box(pole + glm::vec3(0, 2.72f, 0.12f), {0.44f, 0.1f, 0.05f}, kWhite);
    m.Box(pole + glm::vec3(0, 2.28f, 0.12f), {0.1f, 0.46f, 0.05f}, kWhite);
    // A ticket machine, a timetable, a bin and trees in planters at the ends.
    m.Box({-length * 0.5f + 0.8f, top, back + 0.4f}, {0.55f, 1.4f, 0.45f}, accent);
    m.Box({-length * 0.5f + 0.8f, top + 0.9f, back + 0.63f}, {0.35f, 0.3f, 0.03f}, kDarkGlass);
    m.Box({sw * 0.5f + 0.9f, top, back + 0.2f}, {0.9f, 1.6f, 0.08f}, kWhite);
    m.Box({sw * 0.5f + 0.9f, top + 0.7f, back + 0.25f}, {0.75f, 0.8f, 0.04f}, Rgb(0x37474F));
    m.Cylinder({length * 0.5f - 1.4f, top, depth * 0.5f - 0.6f}, 0.22f, 0.7f, 8, kLeafDark);
    for (const float s : {-1.0f, 1.0f}) {
        // The trees stand at the two back corners, away from the street side.
        const glm::vec3 at(s * (hx - 0.8f), 0.05f, -hz + 0.9f);
        m.Box(at, {1.0f, 0.5f, 1.0f}, kConcrete);
        SmallTree(m, at + glm::vec3(0, 0.5f, 0), 2.4f);
    }
    return m.Build();
}

// ---------------------------------------------------------------------------------------------
// Cars and markers

namespace {

struct CarShape {
    float length, width;
    float bodyTop;                     // top of the lower body
    std::vector<glm::vec2> cabin;      // (z, y) profile of the glass cabin, convex; empty: none
    float roofFrom, roofTo, roofTop;   // the roof panel over the cabin (z range, height)
};

void Wheels(Model& m, float length, float width, float radius) {
    for (const float z : {length * 0.5f - 0.42f, -length * 0.5f + 0.42f})
        for (const float s : {-1.0f, 1.0f}) {
            // The hub is as high as the wheel's radius, so the tyre touches y = 0. For a car 1
            // wide its centre is at x = 0.44 and the tyre ends at 0.52, just outside the body.
            const glm::vec3 hub(s * (width * 0.5f - 0.06f), radius, z);
            m.Rod(hub - glm::vec3(s * 0.08f, 0, 0), hub + glm::vec3(s * 0.08f, 0, 0), radius, 10, kTyre);
            // Multiplying by s puts the hub cap on the outer face of the tyre on both sides of the
            // car.
            m.Rod(hub + glm::vec3(s * 0.07f, 0, 0), hub + glm::vec3(s * 0.1f, 0, 0), radius * 0.5f, 8, Rgb(0xC9CCD1));
        }
}

// Lights, bumpers and the plate at both ends.
void CarEnds(Model& m, float length, float width, float lightY) {
    const float front = length * 0.5f, back = -length * 0.5f;
    for (const float s : {-1.0f, 1.0f}) {
        // The lamps are sunk into the body and stick out 0.01 at the end. Without that the two
        // faces would share a plane.
        m.Box({s * (width * 0.5f - 0.17f), lightY, front - 0.04f}, {0.22f, 0.12f, 0.1f}, Rgb(0xFFF3C4));
        m.Box({s * (width * 0.5f - 0.15f), lightY, back + 0.04f}, {0.2f, 0.12f, 0.1f}, Rgb(0xE0303A));
    }
    m.Box({0, 0.14f, front - 0.02f}, {width + 0.02f, 0.16f, 0.1f}, kDarkMetal);
    m.Box({0, 0.14f, back + 0.02f}, {width + 0.02f, 0.16f, 0.1f}, kDarkMetal);
    m.Box({0, 0.17f, back - 0.02f}, {0.32f, 0.1f, 0.04f}, kWhite);
}

}  // namespace

Mesh CarModel(const std::string& model, uint32_t color) {
    Model m;
    const glm::vec4 body = Rgb(color);
    const float wheel = 0.2f;
    // The shapes share one plan: the front towards +z, a lower body from about 0.16 up, glass on
    // top, a roof panel over it, then wheels and ends. L and W go to Wheels and CarEnds too, so
    // these follow the body's size.
    if (model == "van") {
        const float L = 2.1f, W = 1.0f;
        m.Block({-W * 0.5f, 0.16f, -L * 0.5f}, {W * 0.5f, 0.62f, L * 0.5f}, body);
        m.Block({-W * 0.5f, 0.62f, -L * 0.5f}, {W * 0.5f, 1.18f, L * 0.5f - 0.62f}, body);
        // The windscreen wedge starts 0.01 behind the front of the tall body, so no gap shows
        // between the two. It is 0.03 narrower on each side, which keeps its flanks off the body's
        // sides.
        m.Extrude({{L * 0.5f - 0.63f, 0.62f}, {L * 0.5f - 0.02f, 0.62f}, {L * 0.5f - 0.3f, 1.05f}, {L * 0.5f - 0.63f, 1.1f}},
                  -W * 0.5f + 0.03f, W * 0.5f - 0.03f, kDarkGlass);
        m.Block({-W * 0.5f + 0.02f, 1.1f, L * 0.5f - 0.66f}, {W * 0.5f - 0.02f, 1.18f, L * 0.5f - 0.28f}, body);
        // Side windows are plates centred on the body's side, with 0.01 showing outside.
        for (const float s : {-1.0f, 1.0f}) m.Block({s * W * 0.5f - 0.01f, 0.74f, -0.35f}, {s * W * 0.5f + 0.01f, 0.98f, 0.3f}, kDarkGlass);
        m.Block({-W * 0.3f, 0.7f, -L * 0.5f - 0.01f}, {W * 0.3f, 1.0f, -L * 0.5f + 0.01f}, kDarkGlass);
        Wheels(m, L, W, wheel);
        CarEnds(m, L, W, 0.45f);
    } else if (model == "pickup") {
        const float L = 2.2f, W = 1.0f;
        m.Block({-W * 0.5f, 0.16f, -L * 0.5f}, {W * 0.5f, 0.6f, L * 0.5f}, body);
        m.Extrude({{-0.15f, 0.6f}, {0.72f, 0.6f}, {0.42f, 1.02f}, {-0.1f, 1.02f}}, -W * 0.5f + 0.05f, W * 0.5f - 0.05f, kDarkGlass);
        m.Block({-W * 0.5f + 0.06f, 1.0f, -0.12f}, {W * 0.5f - 0.06f, 1.07f, 0.46f}, body);
        // The open load bed behind the cab.
        m.Block({-W * 0.5f + 0.08f, 0.6f, -L * 0.5f + 0.08f}, {W * 0.5f - 0.08f, 0.62f, -0.2f}, kDarkMetal);
        // The walls of the load bed rise 0.2 above its dark floor, which ends at 0.62, so the bed
        // looks hollow although the body under it is solid.
        for (const float s : {-1.0f, 1.0f}) m.Block({s * W * 0.5f - 0.04f, 0.6f, -L * 0.5f}, {s * W * 0.5f + 0.04f, 0.82f, -0.17f}, body);
        m.Block({-W * 0.5f, 0.6f, -L * 0.5f}, {W * 0.5f, 0.82f, -L * 0.5f + 0.08f}, body);
        Wheels(m, L, W, 0.22f);
        CarEnds(m, L, W, 0.44f);
    } else if (model == "bus") {
        const float L = 2.8f, W = 1.1f;
        m.Block({-W * 0.5f, 0.18f, -L * 0.5f}, {W * 0.5f, 1.3f, L * 0.5f}, body);
        m.Block({-W * 0.5f + 0.08f, 1.3f, -L * 0.5f + 0.2f}, {W * 0.5f - 0.08f, 1.38f, L * 0.5f - 0.3f}, kWhite);
        // One long strip on either side stands for the bus's row of windows.
        for (const float s : {-1.0f, 1.0f}) m.Block({s * W * 0.5f - 0.01f, 0.75f, -L * 0.5f + 0.2f}, {s * W * 0.5f + 0.01f, 1.12f, L * 0.5f - 0.15f}, kDarkGlass);
        m.Block({-W * 0.5f + 0.08f, 0.6f, L * 0.5f - 0.01f}, {W * 0.5f - 0.08f, 1.15f, L * 0.5f + 0.01f}, kDarkGlass);
        m.Block({-W * 0.5f + 0.12f, 0.75f, -L * 0.5f - 0.01f}, {W * 0.5f - 0.12f, 1.12f, -L * 0.5f + 0.01f}, kDarkGlass);
        m.Block({-W * 0.5f + 0.15f, 1.17f, L * 0.5f - 0.01f}, {W * 0.5f - 0.15f, 1.27f, L * 0.5f + 0.02f}, Rgb(0xFFB300));
        Wheels(m, L, W, 0.22f);
        CarEnds(m, L, W, 0.4f);
    } else if (model == "hatch") {
        const float L = 1.75f, W = 0.95f;
        m.Block({-W * 0.5f, 0.16f, -L * 0.5f}, {W * 0.5f, 0.56f, L * 0.5f}, body);
        m.Extrude({{-0.86f, 0.56f}, {0.42f, 0.56f}, {0.05f, 0.94f}, {-0.8f, 0.92f}}, -W * 0.5f + 0.05f, W * 0.5f - 0.05f, kDarkGlass);
        m.Block({-W * 0.5f + 0.07f, 0.91f, -0.78f}, {W * 0.5f - 0.07f, 0.98f, 0.08f}, body);
        Wheels(m, L, W, wheel);
        CarEnds(m, L, W, 0.42f);
    } else {  // sedan, and any model without a shape of its own
        const float L = 2.05f, W = 1.0f;
        m.Block({-W * 0.5f, 0.16f, -L * 0.5f}, {W * 0.5f, 0.56f, L * 0.5f}, body);
        // The corners go round the side view: bottom back, bottom front, top front, top back. The
        // windscreen leans back by 0.55 - 0.22 = 0.33 over a height of 0.37.
        m.Extrude({{-0.62f, 0.56f}, {0.55f, 0.56f}, {0.22f, 0.93f}, {-0.4f, 0.93f}}, -W * 0.5f + 0.05f, W * 0.5f - 0.05f, kDarkGlass);
        // The panel starts at 0.9, a little below the cabin's top at 0.93, so the glass reaches up
        // into it without a gap.
        m.Block({-W * 0.5f + 0.08f, 0.9f, -0.38f}, {W * 0.5f - 0.08f, 0.97f, 0.24f}, body);
        Wheels(m, L, W, wheel);
        CarEnds(m, L, W, 0.42f);
    }
    return m.Build();
}

Mesh CoinMarkerModel() {
    Model m;
    // Built along +z: a rim disc, a raised face on each side and a diamond emblem.
    const float r = 0.8f, rim = 0.22f, face = 0.3f;
    m.Rod({0, 0, -rim * 0.5f}, {0, 0, rim * 0.5f}, r, 24, kGoldDark);
    m.Rod({0, 0, -face * 0.5f}, {0, 0, face * 0.5f}, r * 0.78f, 24, kGold);
    for (const float s : {-1.0f, 1.0f}) {
        const glm::mat4 diamond = glm::rotate(Translate({0, 0, s * face * 0.5f}), glm::radians(45.0f), glm::vec3(0, 0, 1));
        // Read from the right, the unit box is scaled to a flat tile, lowered by half its height
        // to centre it, turned by 45 degrees and moved to the coin's face. Turning before centring
        // would swing the tile round its bottom edge.
        m.Part(UnitBox(), diamond * glm::scale(Translate({0, -0.22f, 0}), glm::vec3(0.44f, 0.44f, 0.12f)), kGoldLight);
    }
    return m.Build();
}

Mesh ConeModel() {
    Model m;
    m.Box({0, 0, 0}, {0.62f, 0.06f, 0.62f}, Shade(kOrange, 0.8f));
    // The three sections share their radii and heights where they meet: 0.27 to 0.2, 0.2 to 0.15
    // and 0.15 to 0.04, at heights 0.44 and 0.64. With the foot the cone is exactly 1 high.
    m.Frustum({0, 0.06f, 0}, 0.27f, 0.2f, 0.38f, 10, {kOrange});
    m.Frustum({0, 0.44f, 0}, 0.2f, 0.15f, 0.2f, 10, {kWhite});
    m.Frustum({0, 0.64f, 0}, 0.15f, 0.04f, 0.36f, 10, {kOrange});
    return m.Build();
}

namespace {

void Flag(Model& m, glm::vec4 cloth) {
    m.Cylinder({0, 0, 0}, 0.35f, 0.25f, 8, kStone);
    m.Rod({0, 0.25f, 0}, {0, 6.0f, 0}, 0.06f, 8, kWhite);
    m.Ball({0, 5.95f, 0}, glm::vec3(0.2f), 1, kGold);
    // Three panels at alternating angles make the cloth ripple.
    const float top = 5.85f, height = 1.15f, panel = 0.62f;
    glm::vec3 at(0.04f, top - height, 0.0f);
    for (int i = 0; i < 3; ++i) {
        // z goes to 0.2, back to 0 and to 0.2 again, while x advances 0.589 each time. Each panel
        // starts where the last one ended, so the cloth is unbroken.
        const glm::vec3 next = at + glm::vec3(panel * 0.95f, 0.0f, i % 2 == 0 ? 0.2f : -0.2f);
        const glm::vec3 side = glm::normalize(glm::cross(next - at, glm::vec3(0, 1, 0))) * 0.02f;
        const glm::vec3 inside = (at + next) * 0.5f + glm::vec3(0, height * 0.5f, 0);
        const glm::vec4 c = i == 1 ? Tint(cloth, kWhite, 0.85f) : cloth;
        // The cloth is two sheets 0.04 apart. The reference point of each lies on the far side of
        // the middle, so they face away from each other and the flag shows from both sides.
        m.Face({at + side, next + side, next + side + glm::vec3(0, height, 0), at + side + glm::vec3(0, height, 0)}, c, inside - side);
        m.Face({at - side, next - side, next - side + glm::vec3(0, height, 0), at - side + glm::vec3(0, height, 0)}, c, inside + side);
        at = next;
    }
}

}  // namespace

Mesh FlagModel() {
    Model m;
    Flag(m, kRed);
    return m.Build();
}

// ---------------------------------------------------------------------------------------------
// Props

namespace {

// 0 stands for no colour of its own, so a prop cannot be given pure black; 0x000001 is the nearest
// it can get.
glm::vec4 OwnOr(uint32_t color, glm::vec4 fallback) { return color != 0 ? Rgb(color) : fallback; }

// A cheap deterministic wobble in -1..1 for a pair of integers (rough hills and rocks).
float Wobble(int a, int b) {
    // Unsigned arithmetic wraps round, so large products and negative inputs are well defined. The
    // same pair gives the same value on every run, which lets callers work out a shared corner
    // twice and get the same point.
    uint32_t h = static_cast<uint32_t>(a) * 374761393u + static_cast<uint32_t>(b) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 16 bits map 0 to -1 and 65535 to 1.
    return static_cast<float>(h & 0xFFFF) / 32767.5f - 1.0f;
}

void Tree(Model& m, glm::vec4 leaf) {
    m.Rod({0, 0, 0}, {0, 1.6f, 0}, 0.2f, 6, kDarkWood);
    m.Ball({0, 1.15f, 0}, {2.4f, 2.1f, 2.4f}, 1, leaf);
    m.Ball({0.5f, 2.05f, 0.2f}, glm::vec3(1.45f), 1, Shade(leaf, 1.12f), 20.0f);
    m.Ball({-0.45f, 2.2f, -0.35f}, glm::vec3(1.3f), 1, Shade(leaf, 0.92f), 50.0f);
}

void Pine(Model& m, glm::vec4 leaf) {
    m.Rod({0, 0, 0}, {0, 0.8f, 0}, 0.16f, 6, kDarkWood);
    // The tiers overlap, so no trunk shows between them: the first reaches from 0.6 to 1.8, the
    // second starts at 1.5 and the third at 2.3. The third has a top radius of 0 and ends in a
    // point at 3.5.
    m.Frustum({0, 0.6f, 0}, 1.15f, 0.35f, 1.2f, 7, {leaf});
    m.Frustum({0, 1.5f, 0}, 0.9f, 0.25f, 1.1f, 7, {Shade(leaf, 1.08f)});
    m.Frustum({0, 2.3f, 0}, 0.62f, 0.0f, 1.2f, 7, {Shade(leaf, 1.16f)});
}

void Palm(Model& m, glm::vec4 leaf) {
    const int segments = 6;
    const float height = 4.2f, lean = 0.8f;
    auto point = [&](int k) {
        const float t = static_cast<float>(k) / static_cast<float>(segments);
        // The height grows evenly and the lean with the square of t, so the trunk leaves the
        // ground upright and bends more towards the top: halfway it is 0.2 aside at 2.1, at the
        // top 0.8 aside at 4.2.
        return glm::vec3(lean * t * t, height * t, 0.0f);
    };
    for (int k = 0; k < segments; ++k) {
        const float r = 0.17f - 0.012f * static_cast<float>(k);
        // Each segment runs 0.05 past its end into the next, which hides the wedge-shaped gaps at
        // the bends. The radius shrinks from 0.17 to 0.11.
        m.Rod(point(k), point(k + 1) + glm::vec3(0, 0.05f, 0), r, 6, k % 2 == 0 ? Rgb(0xB58B5B) : Rgb(0xA27B4E));
    }
    const glm::vec3 top = point(segments);
    const int fronds = 7;
    for (int i = 0; i < fronds; ++i) {
        const float a = kTau * (static_cast<float>(i) + 0.3f) / static_cast<float>(fronds);
        const glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
        const glm::vec3 mid = top + dir * 0.95f + glm::vec3(0, 0.3f, 0);
        const glm::vec3 tip = mid + dir * 1.05f + glm::vec3(0, -0.65f, 0);
        const glm::vec4 c = i % 2 == 0 ? leaf : Shade(leaf, 1.12f);
        // A frond is two beams: the first rises 0.3 from the crown, the second drops 0.65 to the
        // tip.
        m.Beam(top, mid, 0.5f, 0.06f, c);
        m.Beam(mid, tip, 0.4f, 0.06f, c);
    }
    for (int i = 0; i < 3; ++i) {
        const float a = kTau * static_cast<float>(i) / 3.0f;
        m.Ball(top + glm::vec3(0.16f * std::cos(a), -0.32f, 0.16f * std::sin(a)), glm::vec3(0.22f), 0, Rgb(0x7A5230));
    }
}

void Rock(Model& m, glm::vec4 color, float size) {
    // Both balls are sunk 0.05 of the size into the ground, so the rock does not seem to balance
    // on its rounded underside.
    m.Ball({0, -0.05f * size, 0}, glm::vec3(1.2f, 0.75f, 1.0f) * size, 0, color, 20.0f);
    m.Ball({0.55f * size, -0.05f * size, 0.3f * size}, glm::vec3(0.6f, 0.45f, 0.55f) * size, 0, Shade(color, 1.08f), 65.0f);
}

void Bench(Model& m, glm::vec4 wood) {
    for (const float x : {-0.65f, 0.65f}) {
        m.Box({x, 0, 0.0f}, {0.08f, 0.45f, 0.45f}, kDarkMetal);
        // The back rest stands on the -z side, so someone sitting there faces +z.
        m.Box({x, 0.45f, -0.22f}, {0.08f, 0.5f, 0.08f}, kDarkMetal);
    }
    for (int i = 0; i < 3; ++i) m.Box({0, 0.45f, -0.16f + 0.16f * static_cast<float>(i)}, {1.6f, 0.06f, 0.13f}, wood);
    for (int i = 0; i < 2; ++i) m.Box({0, 0.6f + 0.17f * static_cast<float>(i), -0.25f}, {1.6f, 0.12f, 0.05f}, wood);
}

void Lamp(Model& m) {
    m.Cylinder({0, 0, 0}, 0.16f, 0.3f, 8, kDarkMetal);
    m.Rod({0, 0.3f, 0}, {0, 3.0f, 0}, 0.06f, 8, kDarkMetal);
    m.Box({0, 2.85f, 0}, {0.34f, 0.42f, 0.34f}, Rgb(0xFFEDB0));
    m.Pyramid({0, 3.27f, 0}, {0.48f, 0.28f, 0.48f}, kDarkMetal);
}

void Fountain(Model& m, glm::vec4 stone) {
    const glm::vec4 water = Rgb(0x5AD2E0);
    m.Cylinder({0, 0, 0}, 1.8f, 0.5f, 12, stone);
    // The water is 0.01 higher than the basin and 0.3 smaller in radius, so it appears as a
    // surface inside a stone ring.
    m.Cylinder({0, 0, 0}, 1.5f, 0.51f, 12, water);
    m.Cylinder({0, 0.5f, 0}, 0.3f, 0.8f, 8, stone);
    m.Frustum({0, 1.3f, 0}, 0.3f, 0.85f, 0.28f, 10, {stone});
    m.Cylinder({0, 1.3f, 0}, 0.7f, 0.29f, 10, water);
    m.Rod({0, 1.5f, 0}, {0, 2.2f, 0}, 0.08f, 6, Rgb(0xCFF5FA));
    m.Ball({0, 2.05f, 0}, {0.4f, 0.3f, 0.4f}, 1, Rgb(0xE6FBFD));
}

void Boat(Model& m, glm::vec4 hull) {
    // A hull pointed at +z: deck outline at the top, a narrower keel outline below.
    const std::array<glm::vec2, 5> deck = {glm::vec2(-0.7f, -1.8f), glm::vec2(0.7f, -1.8f), glm::vec2(0.75f, 0.6f),
                                           glm::vec2(0.0f, 2.0f), glm::vec2(-0.75f, 0.6f)};
    const float top = 0.45f, bottom = -0.55f;
    std::array<glm::vec3, 5> up, down;
    for (size_t i = 0; i < deck.size(); ++i) {
        up[i] = {deck[i].x, top, deck[i].y};
        // The keel has 0.55 of the deck's width and 0.8 of its length, with its corners in the
        // same order. The sides below join corner i of one outline to corner i of the other and
        // rely on that.
        down[i] = {deck[i].x * 0.55f, bottom, deck[i].y * 0.8f};
    }
    const glm::vec3 inside(0, 0, 0);
    m.Face(up, kWood, inside);
    m.Face(down, hull, inside);
    for (size_t i = 0; i < deck.size(); ++i) {
        const size_t j = (i + 1) % deck.size();
        // Deck and keel shrink by different amounts, so a side's four corners need not lie in one
        // plane. Two triangles stay flat where a single quad would not.
        m.Face({up[i], up[j], down[j]}, hull, inside);
        m.Face({up[i], down[j], down[i]}, hull, inside);
    }
    m.Box({0, top, -0.5f}, {1.0f, 0.7f, 1.1f}, kWhite);
    m.Box({0, top + 0.35f, 0.06f}, {0.8f, 0.25f, 0.04f}, kDarkGlass);
    m.Box({0, top + 0.7f, -0.5f}, {1.1f, 0.08f, 1.2f}, Shade(hull, 0.9f));
    m.Rod({0, top, 0.6f}, {0, top + 3.0f, 0.6f}, 0.05f, 6, kWood);
    // The sail: a thin wedge behind the mast.
    const glm::vec3 a(0, top + 0.5f, 0.55f), b(0, top + 2.9f, 0.55f), c(0, top + 0.5f, -1.2f);
    for (const float s : {-0.02f, 0.02f})
        m.Face({a + glm::vec3(s, 0, 0), b + glm::vec3(s, 0, 0), c + glm::vec3(s, 0, 0)}, kWhite, (a + b + c) / 3.0f - glm::vec3(s, 0, 0));
}

void Pier(Model& m, glm::vec4 wood) {
    const float length = 10.0f, width = 2.4f, top = 0.32f;
    m.Box({0, top - 0.16f, 0}, {width, 0.16f, length}, wood);
    for (int i = 0; i < 20; ++i) {
        const float z = -length * 0.5f + 0.25f + 0.5f * static_cast<float>(i);
        // Thin darker strips every 0.5 stand for the gaps between planks; at 0.012 high they lie
        // just over the deck.
        m.Box({0, top, z}, {width - 0.04f, 0.012f, 0.05f}, Shade(wood, 0.78f));
    }
    for (int i = 0; i <= 4; ++i) {
        const float z = -length * 0.5f + 0.3f + (length - 0.6f) * static_cast<float>(i) / 4.0f;
        // The posts go down to -1.5, well under the sea's surface at -0.4, so their lower ends
        // stay out of sight.
        for (const float x : {-width * 0.5f + 0.1f, width * 0.5f - 0.1f}) m.Rod({x, -1.5f, z}, {x, top + 0.3f, z}, 0.12f, 6, kDarkWood);
    }
    m.Cylinder({width * 0.5f - 0.35f, top, length * 0.5f - 0.4f}, 0.14f, 0.35f, 8, kDarkMetal);
    m.Cylinder({-width * 0.5f + 0.35f, top, length * 0.5f - 0.4f}, 0.14f, 0.35f, 8, kDarkMetal);
}

void Hill(Model& m, glm::vec4 grass) {
    // A low rough dome: rings rising to a point, their corners wobbled so the slopes catch the
    // light unevenly, and the foot just under the ground.
    // At scale 1 it is 1.3 across its foot; towns scale hills up several times.
    const float radius = 1.3f, height = 0.45f;
    const int segments = 12, rings = 3;
    auto corner = [&](int ring, int seg) {
        // Wrapping the index makes the last side end on corner 0 with the same wobble, which
        // closes the ring without a crack.
        seg %= segments;
        const float t = static_cast<float>(ring) / static_cast<float>(rings);
        const float a = kTau * static_cast<float>(seg) / static_cast<float>(segments);
        // Radius and height follow a quarter circle, squashed: without the wobble the rings have
        // radii 1.3, 1.13 and 0.65, and the upper two stand 0.23 and 0.39 high. The wobble changes
        // a radius by up to a tenth.
        const float r = radius * std::cos(t * kPi * 0.5f) * (1.0f + 0.1f * Wobble(ring, seg));
        const float y = ring == 0 ? -0.1f : height * std::sin(t * kPi * 0.5f) * (1.0f + 0.08f * Wobble(seg, ring + 7));
        return glm::vec3(r * std::cos(a), y, r * std::sin(a));
    };
    const glm::vec3 peak(0.0f, height, 0.0f), inside(0.0f, -1.0f, 0.0f);
    for (int ring = 0; ring < rings; ++ring)
        for (int seg = 0; seg < segments; ++seg) {
            const glm::vec4 c = Shade(grass, 0.97f + 0.02f * static_cast<float>(ring) + 0.02f * Wobble(ring, seg + 31));
            const glm::vec3 a = corner(ring, seg), b = corner(ring, seg + 1);
            // The innermost ring has no ring above it, so its corners join the peak in single
            // triangles.
            if (ring == rings - 1) {
                m.Face({a, b, peak}, c, inside);
                continue;
            }
            const glm::vec3 cc = corner(ring + 1, seg + 1), d = corner(ring + 1, seg);
            // Wobbled corners do not lie in one plane, so each patch is split in two. This also
            // gives each half its own normal and shade.
            m.Face({a, b, cc}, c, inside);
            m.Face({a, cc, d}, c, inside);
        }
}

// Stone parapets along both sides of a road crossing water (the road itself is drawn by the roads);
// the road runs along z.
void Bridge(Model& m, glm::vec4 stone) {
    // At scale 1 the end posts leave 2 * (4.25 - 0.35) = 7.8 between them. A road of the default
    // width takes 5.5 with its kerbs, so it fits between the parapets.
    const float length = 13.0f, x = 4.25f;
    for (const float s : {-1.0f, 1.0f}) {
        m.Box({s * x, -0.35f, 0}, {0.4f, 0.45f, length}, Shade(stone, 0.85f));
        m.Box({s * x, 0.1f, 0}, {0.36f, 0.6f, length}, stone);
        m.Box({s * x, 0.7f, 0}, {0.46f, 0.1f, length}, kWhite);
        for (const float z : {-length * 0.5f, length * 0.5f}) {
            m.Box({s * x, 0.0f, z}, {0.7f, 1.05f, 0.7f}, Shade(stone, 0.95f));
            m.Pyramid({s * x, 1.05f, z}, {0.75f, 0.3f, 0.75f}, kWhite);
        }
        m.Box({s * x, 0.0f, 0}, {0.6f, 0.95f, 0.6f}, Shade(stone, 0.95f));
    }
}

void Lighthouse(Model& m) {
    m.Ball({0, -0.4f, 0}, {4.2f, 1.4f, 3.8f}, 0, Rgb(0x9C9A94), 15.0f);
    const float h = 6.5f;
    const int bands = 4;
    for (int i = 0; i < bands; ++i) {
        const float t0 = static_cast<float>(i) / bands, t1 = static_cast<float>(i + 1) / bands;
        // Each band takes over the radius where the one below ended, 1.1, 1.0, 0.9, 0.8 and 0.7,
        // so the tower tapers in one straight line. The bottom caps would lie hidden inside it and
        // are left off.
        m.Frustum({0, 0.4f + h * t0, 0}, 1.1f - 0.4f * t0, 1.1f - 0.4f * t1, h / bands, 10, {i % 2 == 0 ? kWhite : kRed}, false);
    }
    const float top = 0.4f + h;
    m.Cylinder({0, top, 0}, 1.05f, 0.15f, 12, kDarkMetal);
    m.Cylinder({0, top + 0.15f, 0}, 0.55f, 1.0f, 10, Rgb(0xFFF1A8));
    for (int i = 0; i < 6; ++i) {
        const float a = kTau * static_cast<float>(i) / 6.0f;
        // Six thin bars stand just outside the lit cylinder, which has a radius of 0.55.
        m.Rod({0.56f * std::cos(a), top + 0.15f, 0.56f * std::sin(a)}, {0.56f * std::cos(a), top + 1.15f, 0.56f * std::sin(a)}, 0.04f, 4,
              kDarkMetal);
    }
    m.Frustum({0, top + 1.15f, 0}, 0.75f, 0.0f, 0.8f, 10, {kRed});
    m.Box({0, 0.4f, 1.02f}, {0.5f, 1.0f, 0.2f}, kDarkWood);
}

void Flowers(Model& m, glm::vec4 bloom) {
    m.Box({0, 0, 0}, {1.4f, 0.12f, 0.9f}, kDirt);
    const glm::vec4 colors[3] = {bloom, kWhite, Rgb(0xFFD54F)};
    for (int i = 0; i < 6; ++i) {
        const float x = -0.45f + 0.45f * static_cast<float>(i % 3), z = i < 3 ? -0.2f : 0.2f;
        // Even numbers are leaves. The odd ones, 1, 3 and 5, halve to 0, 1 and 2 and so show each
        // of the three colours once.
        m.Ball({x, 0.1f, z}, glm::vec3(0.32f), 0, i % 2 == 0 ? kLeaf : colors[static_cast<size_t>(i / 2) % 3]);
    }
}

void NoteUnknownKind(const std::string& kind) {
    static std::mutex mutex;
    static std::set<std::string, std::less<>> seen;
    const std::lock_guard lock(mutex);
    // insert reports true for the first sighting alone, so each unknown kind is logged once per
    // run however many props use it. The lock guards the set when models are built on several
    // threads.
    if (seen.insert(kind).second) engine::Log("Models: no model for prop kind \"" + kind + "\"; drawn as a rock");
}

}  // namespace

Mesh PropModel(const PropLayout& prop) {
    // Each builder starts from an empty model around its own origin, at scale 1; place, turn and
    // scale come from Placement. A lamp and a lighthouse have fixed colours and take no notice of
    // the prop's own.
    Model m;
    const std::string& k = prop.kind;
    if (k == "tree") Tree(m, OwnOr(prop.color, kLeaf));
    else if (k == "pine") Pine(m, OwnOr(prop.color, Rgb(0x3F9452)));
    else if (k == "palm") Palm(m, OwnOr(prop.color, Rgb(0x4DB35A)));
    else if (k == "bush") Bush(m, {0, 0, 0}, 1.0f, OwnOr(prop.color, kLeaf));
    else if (k == "rock") Rock(m, OwnOr(prop.color, Rgb(0xA9AAA4)), 1.0f);
    else if (k == "bench") Bench(m, OwnOr(prop.color, kWood));
    else if (k == "lamp") Lamp(m);
    else if (k == "fountain") Fountain(m, OwnOr(prop.color, kStone));
    else if (k == "boat") Boat(m, OwnOr(prop.color, kWhite));
    else if (k == "pier") Pier(m, OwnOr(prop.color, Rgb(0xC08A57)));
    else if (k == "flag") Flag(m, OwnOr(prop.color, kRed));
    else if (k == "hill") Hill(m, OwnOr(prop.color, kGrass));
    else if (k == "flowers") Flowers(m, OwnOr(prop.color, Rgb(0xF06292)));
    else if (k == "bridge") Bridge(m, OwnOr(prop.color, Rgb(0xE3D9C6)));
    else if (k == "lighthouse") Lighthouse(m);
    else {
        NoteUnknownKind(k);
        Rock(m, Rgb(0xB0B0AA), 0.6f);
    }
    return m.Build();
}

Mesh PropsModel(const CityLayout& layout) {
    std::vector<Mesh> meshes;
    // Needed for correctness, not just speed: the parts point at elements of this vector, and
    // growing it would move them and leave those addresses dangling. One mesh is added per prop,
    // so the reserved room is enough.
    meshes.reserve(layout.props.size());
    std::vector<MeshPart> parts;
    for (const PropLayout& prop : layout.props) {
        meshes.push_back(PropModel(prop));
        // The colour is white because PropModel has already coloured the vertices.
        parts.push_back({&meshes.back(), Placement(prop.position, prop.rotationY, prop.scale), glm::vec4(1.0f)});
    }
    return r3::MergeMeshes(parts);
}

// ---------------------------------------------------------------------------------------------
// Ground

namespace {

// The land lies at 0 and the sea 0.4 below it. The shore line, at -0.12, is above the water, and
// the foot of the island, at -2.5, far beneath it.
constexpr float kSeaY = -0.4f;


// A band between a polygon and a copy offset corner for corner, each side with its own colour
// and height.
void Band(Model& m, std::span<const glm::vec2> a, float ya, glm::vec4 ca, std::span<const glm::vec2> b, float yb, glm::vec4 cb) {
    // Corner i of one outline belongs to corner i of the other. Taking the smaller count keeps the
    // indices valid if the two differ.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const glm::vec3 a0(a[i].x, ya, a[i].y), a1(a[j].x, ya, a[j].y), b0(b[i].x, yb, b[i].y), b1(b[j].x, yb, b[j].y);
        // Colours are given per corner, so the band fades from ca to cb across its width. Both
        // triangles of a section use the same colours at the corners they share.
        m.UpTriangle(a0, a1, b1, ca, ca, cb);
        m.UpTriangle(a0, b1, b0, ca, cb, cb);
    }
}

// A gentle large-scale variation of the grass so the land does not read as one flat sheet.
glm::vec4 Meadow(glm::vec2 p) {
    // The brightness varies by at most 0.055 either way. It depends on the position alone, so
    // triangles that meet in a corner get the same colour there and no seam shows.
    const float v = 0.035f * std::sin(p.x * 0.09f + 1.3f) * std::cos(p.y * 0.07f) + 0.02f * std::sin((p.x + p.y) * 0.045f);
    return Shade(kGrass, 1.0f + v);
}


// A flat polygon drawn only where it lies over the island (all of it when there is no island).
void OverLand(Model& m, std::span<const glm::vec2> polygon, std::span<const glm::vec2> island, float y, glm::vec4 color) {
    if (island.size() < 3) {
        m.GroundPolygon(polygon, y, color);
        return;
    }
    const std::vector<uint32_t> tris = TriangulatePolygon(polygon);
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const std::array<glm::vec2, 3> tri = {polygon[tris[i]], polygon[tris[i + 1]], polygon[tris[i + 2]]};
        // The triangle is the convex window that the island's outline, which may be concave, is
        // cut to. That is why the polygon is split into triangles first instead of being clipped
        // whole.
        const std::vector<glm::vec2> piece = ClipToConvex(island, tri);
        // A triangle entirely out at sea leaves fewer than three corners and draws nothing.
        if (piece.size() >= 3) m.GroundPolygon(piece, y, color);
    }
}

void Zebra(Model& m, std::span<const glm::vec2> polygon, float y) {
    if (polygon.size() < 3) return;
    // Across the road is the polygon's longest edge; the bars run along the road, spaced across.
    size_t longest = 0;
    float best = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const float l = glm::length(polygon[(i + 1) % polygon.size()] - polygon[i]);
        if (l > best) {
            best = l;
            longest = i;
        }
    }
    if (!(best > 1e-4f)) return;
    // u points across the road and v along it. Measuring in these directions lets the crossing lie
    // at any angle to the axes.
    const glm::vec2 u = (polygon[(longest + 1) % polygon.size()] - polygon[longest]) / best, v(-u.y, u.x);
    // The loop finds how far the polygon reaches along u and v. The starting values are the wrong
    // way round on purpose, so the first corner replaces all four.
    float u0 = std::numeric_limits<float>::max(), u1 = -u0, v0 = u0, v1 = -u0;
    for (const glm::vec2& p : polygon) {
        u0 = std::min(u0, glm::dot(p, u));
        u1 = std::max(u1, glm::dot(p, u));
        v0 = std::min(v0, glm::dot(p, v));
        v1 = std::max(v1, glm::dot(p, v));
    }
    const float bar = 0.5f, pitch = 0.95f, inset = 0.15f;
    // N bars need N * 0.95 - 0.45, since the last one has no gap after it; hence the added gap. A
    // crossing 5 wide gives (5 - 0.3 + 0.45) / 0.95 = 5.4, so 5 bars.
    const int bars = std::max(1, static_cast<int>((u1 - u0 - 2.0f * inset + (pitch - bar)) / pitch));
    // The row is centred on the crossing: five bars take 4.3 and start 2.15 before the middle.
    const float start = (u0 + u1) * 0.5f - (static_cast<float>(bars) * pitch - (pitch - bar)) * 0.5f;
    for (int i = 0; i < bars; ++i) {
        const float a = start + pitch * static_cast<float>(i), b = a + bar;
        m.GroundQuad(u * a + v * (v0 + inset), u * b + v * (v0 + inset), u * b + v * (v1 - inset), u * a + v * (v1 - inset), y, kLine);
    }
}

}  // namespace

Mesh IslandModel(const CityLayout& layout) {
    Model m;
    const std::vector<glm::vec2> outline = CleanOutline(layout.island);
    // Fewer than three corners enclose no land, so the result is an empty mesh.
    if (outline.size() < 3) return m.Build();
    const float shoreY = -0.12f, footY = -2.5f;
    // When no inset outline can be made the result is empty. The grass then covers the whole
    // island and the beach band is left out.
    const std::vector<glm::vec2> inner = InsetUpTo(outline, 4.0f);
    const std::span<const glm::vec2> grass = inner.empty() ? std::span<const glm::vec2>(outline) : std::span<const glm::vec2>(inner);
    const std::vector<uint32_t> tris = TriangulatePolygon(grass);
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const glm::vec2 a = grass[tris[i]], b = grass[tris[i + 1]], c = grass[tris[i + 2]];
        // The shade is taken at the corners and blended across each triangle, so it gets coarser
        // where triangles are large.
        m.UpTriangle({a.x, 0.0f, a.y}, {b.x, 0.0f, b.y}, {c.x, 0.0f, c.y}, Meadow(a), Meadow(b), Meadow(c));
    }
    // The beach rises from -0.12 at the shore to 0 where the grass begins, so it meets the grass
    // without a step.
    if (!inner.empty()) Band(m, outline, shoreY, kSand, inner, 0.0f, kSand);
    // The skirt: from the shore down under the sea, flaring out a little.
    std::vector<glm::vec2> foot = InsetUpTo(outline, -1.5f);
    // If the outline cannot be widened, the skirt drops straight down instead of flaring.
    if (foot.empty()) foot = outline;
    const glm::vec4 wet = kWetSand;
    for (size_t i = 0; i < outline.size(); ++i) {
        const size_t j = (i + 1) % outline.size();
        const glm::vec2 out = OutwardNormal(outline, i);
        const glm::vec2 mid = (outline[i] + outline[j]) * 0.5f - out;
        // The reference point is one unit inland from the middle of this very edge, halfway down
        // the skirt. A single point for the whole island would not do: in a bay of a concave
        // outline it could lie on the wrong side of an edge and turn that face inwards.
        const glm::vec3 inside(mid.x, (shoreY + footY) * 0.5f, mid.y);
        const glm::vec3 a(outline[i].x, shoreY, outline[i].y), b(outline[j].x, shoreY, outline[j].y);
        const glm::vec3 c(foot[j].x, footY, foot[j].y), d(foot[i].x, footY, foot[i].y);
        // Two triangles per edge, because the widened foot need not run parallel to the shore and
        // the four corners may not be flat.
        m.Face({a, b, c}, wet, inside);
        m.Face({a, c, d}, wet, inside);
    }
    return m.Build();
}

Mesh WaterModel(const CityLayout& layout) {
    Model m;
    // The sea reaches this far past the city's bounds on every side.
    const float margin = 400.0f;
    const engine::Rect& r = layout.bounds;
    // Sorting the two ends keeps the rectangle valid when the bounds have a negative size.
    const glm::vec2 lo(std::min(r.xMin(), r.xMax()) - margin, std::min(r.yMin(), r.yMax()) - margin);
    const glm::vec2 hi(std::max(r.xMin(), r.xMax()) + margin, std::max(r.yMin(), r.yMax()) + margin);
    m.GroundQuad(lo, {hi.x, lo.y}, hi, {lo.x, hi.y}, kSeaY, kWater);
    const std::vector<glm::vec2> island = CleanOutline(layout.island);
    if (island.size() >= 3) {
        // Shallows: light turquoise at the shore fading into the sea.
        const std::vector<glm::vec2> out = InsetUpTo(island, -3.5f);
        // The shallows lie 0.01 above the sea so that the two surfaces do not flicker through each
        // other. Their outer edge has the sea's own colour, so no border shows there.
        if (!out.empty()) Band(m, island, kSeaY + 0.01f, kShallow, out, kSeaY + 0.01f, kWater);
    }
    const std::vector<glm::vec2> water = CleanOutline(layout.water);
    if (water.size() >= 3) {
        // Inland water over the land (a river may run on out to sea: only its part over the island
        // is drawn), inside a sandy bank.
        const std::vector<glm::vec2> bank = InsetUpTo(water, -1.0f);
        // Bank and water lie at 0.008 and 0.015, over the grass at 0 and under the pavement at
        // 0.02. The water is drawn over the wider bank, which leaves 1.0 of sand showing beside
        // it.
        OverLand(m, bank.empty() ? water : bank, island, 0.008f, kSand);
        OverLand(m, water, island, 0.015f, kWater);
    }
    return m.Build();
}

Mesh RoadsModel(const CityLayout& layout) {
    Model m;
    const RoadSystemLayout& roads = layout.roadSystem;
    const float width = roads.roadWidth > 0.0f ? roads.roadWidth : 5.0f;
    const float half = width * 0.5f;
    for (const AreaLayout& area : layout.areas)
        if (area.area == 0) m.GroundPolygon(area.polygon, 0.02f, kPavement);

    auto find = [&](int id) -> const CrossroadLayout* {
        for (const CrossroadLayout& c : roads.crossroadList)
            if (c.cross_id == id) return &c;
        return nullptr;
    };
    std::vector<int> used;
    for (const RoadLayout& road : roads.roadList) {
        const CrossroadLayout* c1 = find(road.cross1_id);
        const CrossroadLayout* c2 = find(road.cross2_id);
        // A road that names an unknown crossroad has no end point and is left out.
        if (!c1 || !c2) continue;
        // Remembered before the length is tested, so the crossroads of a road too short to draw
        // still get their pads.
        used.push_back(c1->cross_id);
        used.push_back(c2->cross_id);
        const glm::vec2 a(c1->position.x, c1->position.z), b(c2->position.x, c2->position.z);
        const float length = glm::length(b - a);
        if (!(length > 1e-4f)) continue;
        const glm::vec2 dir = (b - a) / length, side(-dir.y, dir.x);
        m.GroundStrip(a, b, width, 0.03f, kAsphalt);
        // Kerbs along both edges, stopping short of the junction pads.
        const float trim = std::min(half, length * 0.5f);
        for (const float s : {-1.0f, 1.0f}) {
            const glm::vec2 off = side * (s * (half + 0.12f));
            // With a width of 5 the kerb is centred at 2.62 and covers 2.49 to 2.75, overlapping
            // the asphalt by 0.01. On a road shorter than it is wide the trims meet in the middle,
            // and GroundStrip draws nothing for the empty rest.
            m.GroundStrip(a + dir * trim + off, b - dir * trim + off, 0.26f, 0.04f, kKerb);
        }
        // A dashed centre line.
        const float dash = 1.2f, gap = 1.0f;
        // Example with length 20 and width 5: 14 is usable, (14 + 1) / 2.2 gives 6 dashes, and
        // they take 6 * 2.2 - 1 = 12.2. The first starts at (20 - 12.2) / 2 = 3.9, so both ends
        // have the same margin.
        const float usable = length - 2.0f * (half + 0.5f);
        const int dashes = usable > dash ? static_cast<int>((usable + gap) / (dash + gap)) : 0;
        const float run = static_cast<float>(dashes) * (dash + gap) - gap;
        for (int i = 0; i < dashes; ++i) {
            const float t0 = (length - run) * 0.5f + static_cast<float>(i) * (dash + gap);
            m.GroundStrip(a + dir * t0, a + dir * (t0 + dash), 0.16f, 0.045f, kLine);
        }
    }
    // unique removes neighbouring duplicates alone, so the ids have to be sorted first. Each
    // crossroad then gets one pad however many roads meet there.
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    for (const int id : used) {
        // No null test is needed: the ids in `used` come from crossroads that find has already
        // returned.
        const CrossroadLayout* c = find(id);
        // The middle of an edge on a disc of 16 sides lies at cos(pi / 16) = 0.981 of its radius.
        // Times 1.02 that is just over half the road's width, so the pad is nowhere narrower than
        // the roads that end on it.
        m.GroundDisc({c->position.x, c->position.z}, half * 1.02f, 16, 0.03f, kAsphalt);
    }
    for (const AreaLayout& area : layout.areas)
        if (area.area == 3 || area.area == 4) Zebra(m, area.polygon, 0.05f);

    // The tram track: ballast and sleepers under the asphalt (hidden where it crosses a road),
    // rails above it.
    const std::vector<glm::vec3>& line = layout.tramLine;
    // i + 1 < size also covers an empty line and a single point, where size - 1 would wrap round
    // or leave no segment.
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const glm::vec2 a(line[i].x, line[i].z), b(line[i + 1].x, line[i + 1].z);
        const float length = glm::length(b - a);
        if (!(length > 1e-4f)) continue;
        const glm::vec2 dir = (b - a) / length, side(-dir.y, dir.x);
        // Half a unit more at each end lets the ballast of neighbouring segments overlap at bends.
        m.GroundStrip(a - dir * 0.5f, b + dir * 0.5f, 2.2f, 0.024f, kBallast);
        // Sleepers lie every 0.9, the first half a step in, so the spacing carries on evenly
        // across points when lengths are multiples of 0.9.
        for (float t = 0.45f; t < length; t += 0.9f) m.GroundStrip(a + dir * t - side * 0.9f, a + dir * t + side * 0.9f, 0.3f, 0.027f, kSleeper);
        // The rails run 1.2 apart and are lengthened by 0.06 at each end to close small gaps at
        // bends.
        for (const float s : {-0.6f, 0.6f}) m.GroundStrip(a + side * s - dir * 0.06f, b + side * s + dir * 0.06f, 0.12f, 0.05f, kRail);
    }
    return m.Build();
}

}  // namespace game

// --- the planes ---

namespace game {

namespace {
const glm::vec4 kPlaneRed = Rgb(0xE2483D);
const glm::vec4 kPlanePurple = Rgb(0x9B59E6);
const glm::vec4 kCardboard = Rgb(0xC8955A);
const glm::vec4 kTape = Rgb(0xE9D3A8);
}  // namespace

Mesh PlaneModel(bool special) {
    Model m;
    // A high-wing monoplane along +z: the body white, the wings and tail in the kind's colour.
    const glm::vec4 paint = special ? kPlanePurple : kPlaneRed;
    const glm::vec4 trim = special ? kGold : kWhite;
    // The body spans z from -2.2 to 1.9. The boom carries on from its back end, and the cowl,
    // which reaches to 2.1, covers the front one.
    m.Rod({0, 0, -2.2f}, {0, 0, 1.9f}, 0.55f, 10, kWhite);
    m.Ball({0, -0.5f, 1.6f}, glm::vec3(1.05f, 1.0f, 1.0f), 1, paint);     // the engine cowl
    m.Rod({0, 0, -3.4f}, {0, 0, -2.2f}, 0.3f, 8, kWhite);                  // the tail boom
    m.Block({-0.42f, 0.25f, 0.4f}, {0.42f, 0.75f, 1.3f}, kDarkGlass);      // the cabin's windows
    m.Block({-3.6f, 0.62f, -0.1f}, {3.6f, 0.8f, 1.2f}, paint);             // the wing
    // The tips are 0.02 thicker than the wing above and below, so their colour covers the wing's
    // ends.
    for (const float s : {-1.0f, 1.0f}) m.Block({s * 3.6f - 0.2f, 0.6f, -0.1f}, {s * 3.6f + 0.2f, 0.82f, 1.2f}, trim);
    m.Block({-1.5f, 0.0f, -3.5f}, {1.5f, 0.12f, -2.8f}, paint);            // the tailplane
    m.Block({-0.07f, 0.0f, -3.55f}, {0.07f, 1.2f, -2.75f}, paint);         // the fin
    m.Block({-0.08f, 0.7f, -3.55f}, {0.08f, 1.2f, -3.1f}, trim);
    for (const float s : {-1.0f, 1.0f}) m.Rod({s * 0.45f, -0.4f, 0.8f}, {s * 0.7f, -1.0f, 0.8f}, 0.06f, 6, kDarkMetal);
    // The wheels have a radius of 0.22 around a height of -1.0, so the plane's lowest point is at
    // -1.22.
    for (const float s : {-1.0f, 1.0f}) m.Rod({s * 0.78f, -1.0f, 0.8f}, {s * 0.62f, -1.0f, 0.8f}, 0.22f, 8, kTyre);
    return m.Build();
}

Mesh PropellerModel() {
    Model m;
    // Two blades across the hub, in the plane of x and y, turning about z.
    m.Ball({0, -0.18f, 0}, glm::vec3(0.36f), 1, kDarkMetal);
    // One bar through the hub makes both blades. The mesh is centred on its own axis, so a turn
    // about z spins it on the spot.
    m.Block({-0.12f, -1.1f, -0.04f}, {0.12f, 1.1f, 0.04f}, kDarkMetal);
    for (const float s : {-1.0f, 1.0f}) m.Block({-0.13f, s * 1.1f - 0.12f, -0.05f}, {0.13f, s * 1.1f + 0.12f, 0.05f}, kGold);
    return m.Build();
}

Mesh PackageModel(bool special) {
    Model m;
    // A parcel on a short line under the plane, so it shows below the body from above: about 1.4
    // across, the line's top at y = 0.
    const float line = 0.8f, h = 1.3f, w = 1.4f, top = -line;
    // The line hangs from the origin down to -0.8 and the parcel from there to -2.1, so the
    // model's origin is the point it hangs by.
    m.Rod({0, 0, 0}, {0, top, 0}, 0.05f, 6, kDarkMetal);
    if (special) {
        m.Block({-w * 0.5f, top - h, -w * 0.5f}, {w * 0.5f, top, w * 0.5f}, kPlanePurple);
        // The two ribbons cross at the middle of the lid. They stand out 0.01 from the box, or
        // they would share its surfaces.
        m.Block({-0.14f, top - h - 0.01f, -w * 0.5f - 0.01f}, {0.14f, top + 0.01f, w * 0.5f + 0.01f}, kGold);
        m.Block({-w * 0.5f - 0.01f, top - h - 0.01f, -0.14f}, {w * 0.5f + 0.01f, top + 0.01f, 0.14f}, kGold);
        m.Ball({-0.05f, top, 0}, glm::vec3(0.55f, 0.38f, 0.55f), 1, kGoldLight);
    } else {
        m.Block({-w * 0.5f, top - h, -w * 0.5f}, {w * 0.5f, top, w * 0.5f}, kCardboard);
        m.Block({-0.16f, top - h - 0.01f, -w * 0.5f - 0.01f}, {0.16f, top + 0.01f, w * 0.5f + 0.01f}, kTape);
    }
    return m.Build();
}

}  // namespace game
