// Polygons in the plane (corners in order, the closing edge implied): area, triangulation,
// offsetting and clipping, for the models and the ground that are built from outlines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// Twice the signed area of a polygon in the plane (positive when it turns counter-clockwise in
// x-y terms).
double SignedArea2(std::span<const glm::vec2> polygon);

// Triangles covering a simple polygon (either winding, may be concave), by ear clipping: indices
// into `polygon`, three per triangle, each turning the polygon's way round. A polygon of fewer than
// three corners gives none.
std::vector<uint32_t> TriangulatePolygon(std::span<const glm::vec2> polygon);

// True when no two edges that are not neighbours cross.
bool IsSimple(std::span<const glm::vec2> polygon);

// The outline moved `distance` inwards (negative: outwards) along its corners' mitres, corner for
// corner; empty when the result folds over itself.
std::vector<glm::vec2> OffsetPolygon(std::span<const glm::vec2> polygon, float distance);

// The largest inset up to `distance` that keeps the outline simple (empty when none does).
std::vector<glm::vec2> InsetUpTo(std::span<const glm::vec2> polygon, float distance);

// The outline without corners closer than `minGap` to the one kept before them (the last also to
// the first): near-repeated corners make tiny edges whose normals would throw offsets anywhere.
std::vector<glm::vec2> CleanOutline(std::span<const glm::vec2> polygon, float minGap = 0.05f);

// The outward normal of edge `i` (from corner i to i + 1), unit length; zero for a degenerate edge.
glm::vec2 OutwardNormal(std::span<const glm::vec2> polygon, size_t i);

// The part of `subject` inside the convex polygon `clip` (Sutherland-Hodgman; the subject may be
// concave).
std::vector<glm::vec2> ClipToConvex(std::span<const glm::vec2> subject, std::span<const glm::vec2> clip);

}  // namespace engine
