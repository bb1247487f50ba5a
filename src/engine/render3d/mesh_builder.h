// Low-poly meshes made in code (boxes, planes, prisms and cylinders, pyramids, gable roofs,
// spheres) and merging parts into one mesh, so a building of many parts is one draw call.
#pragma once

#include <initializer_list>
#include <span>

#include <glm/glm.hpp>

#include "engine/render3d/mesh.h"

namespace engine::render3d {

// Every solid stands on the plane y = 0, centred on the Y axis, so parts stack by moving them up.
// Faces are flat-shaded (one normal per face) unless `smooth` says otherwise; uvs span 0..1 per face.

// `size` along X, Y, Z.
Mesh MakeBox(glm::vec3 size, glm::vec4 color = glm::vec4(1.0f));
// A single upward-facing quad in the XZ plane, `size` along X and Z (uv 0..1 across it).
Mesh MakePlane(glm::vec2 size, glm::vec4 color = glm::vec4(1.0f));
// A prism of `sides` (3 or more) flat sides around the Y axis, or a cylinder with `smooth` sides;
// caps are always flat. `radius` reaches the corners.
Mesh MakeCylinder(float radius, float height, int sides, glm::vec4 color = glm::vec4(1.0f), bool smooth = false);
// A four-sided pyramid (a hip roof over a rectangle): base `base` along X and Z, apex at `height`.
Mesh MakePyramid(glm::vec2 base, float height, glm::vec4 color = glm::vec4(1.0f));
// A gable roof over `base` (X, Z): two slopes meeting at a ridge along X at `height`, triangular
// gable ends facing ±X, and a floor.
Mesh MakeGableRoof(glm::vec2 base, float height, glm::vec4 color = glm::vec4(1.0f));
// A UV sphere of `segments` (3 or more) around and `rings` (2 or more) from pole to pole, resting on y = 0.
Mesh MakeSphere(float radius, int segments, int rings, glm::vec4 color = glm::vec4(1.0f), bool smooth = false);

// The normal of a polygon's plane times twice its area (Newell's method: robust for any number of
// corners, slightly non-planar ones included). Its direction follows the winding of mesh.h.
glm::vec3 PolygonNormal(std::span<const glm::vec3> corners);

// A part of a merged mesh: its mesh, where it goes, and a colour multiplying its vertex colours.
struct MeshPart {
    const Mesh* mesh = nullptr;
    glm::mat4 transform{1.0f};
    glm::vec4 tint{1.0f};
};
// The matrix of a part: scale, then rotation (Euler degrees, as Transform::setLocalEulerAngles), then position.
glm::mat4 PartTransform(glm::vec3 position, glm::vec3 eulerDegrees = glm::vec3(0.0f), glm::vec3 scale = glm::vec3(1.0f));
// One mesh of every part, in order. Normals follow each transform (non-uniform scales included);
// mirroring transforms keep triangles facing outwards. Null parts are skipped.
Mesh MergeMeshes(std::span<const MeshPart> parts);
inline Mesh MergeMeshes(std::initializer_list<MeshPart> parts) {
    return MergeMeshes(std::span<const MeshPart>(parts.begin(), parts.size()));
}

// The mesh placed by `model` without the triangles that face away from every one of `lookDirections`
// (directions of view in world space: an orthographic camera's forward, a directional light's).
// Back faces are culled in every pass, so for a mesh that never moves under a camera and a light that
// never turn, those triangles are never drawn; leaving them out saves their vertex work. The vertices
// stay, so the bounds (and what is fitted to them) do not change.
Mesh WithoutFacesTurnedFrom(const Mesh& mesh, const glm::mat4& model, std::span<const glm::vec3> lookDirections);

}  // namespace engine::render3d
