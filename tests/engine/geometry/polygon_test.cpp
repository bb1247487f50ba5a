// Polygon helpers: triangulation of concave outlines either way round, mitred offsets that refuse
// to fold, and clipping by a convex polygon.
#include "engine/geometry/polygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

// Checks triangulation, offsetting and clipping mainly by area rather than by corner lists, so a
// different but equally valid result still passes. ShoelaceArea is the yardstick for all three and
// drops the sign, which means that the direction of turn has to be checked separately. Comb
// supplies the concave outline that the tests share.
double ShoelaceArea(const std::vector<glm::vec2>& p) {
    double s = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const glm::vec2 a = p[i], b = p[(i + 1) % p.size()];
        // Widening to double before the multiplication keeps the rounding of float products out of
        // the sum.
        s += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::abs(s) * 0.5;
}

// A comb: a concave outline with three deep notches, counter-clockwise.
std::vector<glm::vec2> Comb(float scale) {
    std::vector<glm::vec2> p = {{0, 0}, {10, 0}, {10, 8}, {8, 8}, {8, 3}, {6, 3}, {6, 8}, {4, 8}, {4, 3}, {2, 3}, {2, 8}, {0, 8}};
    for (glm::vec2& c : p) c *= scale;
    return p;
}

TEST(PolygonTest, TriangulationCoversConcavePolygonsEitherWayRound) {
    std::vector<std::vector<glm::vec2>> polygons = {Comb(1.0f), Comb(7.3f)};
    std::vector<glm::vec2> clockwise = Comb(1.0f);
    std::reverse(clockwise.begin(), clockwise.end());
    polygons.push_back(clockwise);
    // Straight runs and a repeated corner.
    polygons.push_back({{0, 0}, {2, 0}, {4, 0}, {4, 0}, {4, 4}, {2, 2}, {0, 4}});
    for (const auto& polygon : polygons) {
        const std::vector<uint32_t> tris = TriangulatePolygon(polygon);
        ASSERT_EQ(tris.size() % 3, 0u);
        double area = 0;
        // Makes the signed area positive for triangles that turn like their polygon: a clockwise
        // outline yields negative areas, and -1 flips them.
        const double winding = clockwise == polygon ? -1.0 : 1.0;
        for (size_t i = 0; i < tris.size(); i += 3) {
            ASSERT_LT(tris[i + 2], polygon.size());
            const glm::dvec2 a(polygon[tris[i]]), b(polygon[tris[i + 1]]), c(polygon[tris[i + 2]]);
            const double signedArea = 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * winding;
            EXPECT_GE(signedArea, 0.0) << "triangles turn the polygon's way";
            area += std::abs(signedArea);
        }
        // A gap lowers the sum and an overlap raises it. The tolerance is relative because the
        // comb scaled by 7.3 has about 53 times the area of the plain one.
        EXPECT_NEAR(area, ShoelaceArea(polygon), ShoelaceArea(polygon) * 1e-6);
    }
    EXPECT_TRUE(TriangulatePolygon(std::vector<glm::vec2>{{0, 0}, {1, 1}}).empty());
}

TEST(PolygonTest, OffsetsMoveEveryEdgeAndRefuseToFold) {
    const std::vector<glm::vec2> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    std::vector<glm::vec2> clockwise = square;
    std::reverse(clockwise.begin(), clockwise.end());
    // Positive distances shrink and negative ones grow whichever way the outline turns: sides of
    // 10 become 8 or 12, hence 64 and 144.
    for (const auto& outline : {square, clockwise}) {
        const std::vector<glm::vec2> in = OffsetPolygon(outline, 1.0f);
        ASSERT_EQ(in.size(), 4u);
        EXPECT_NEAR(ShoelaceArea(in), 64.0, 1e-3) << "one unit in from every edge";
        const std::vector<glm::vec2> out = OffsetPolygon(outline, -1.0f);
        EXPECT_NEAR(ShoelaceArea(out), 144.0, 1e-3) << "one unit out";
    }
    // The comb's notches are 2 wide: a deep inset folds them, InsetUpTo backs off to one that fits.
    EXPECT_TRUE(OffsetPolygon(Comb(1.0f), 1.5f).empty());
    const std::vector<glm::vec2> inset = InsetUpTo(Comb(1.0f), 1.5f);
    // Rules out an empty result, whose area of 0 would pass the comparison below.
    ASSERT_EQ(inset.size(), Comb(1.0f).size());
    EXPECT_TRUE(IsSimple(inset));
    EXPECT_LT(ShoelaceArea(inset), ShoelaceArea(Comb(1.0f)));
}

TEST(PolygonTest, ClippingKeepsThePartInsideAConvexPolygon) {
    // The triangle turns clockwise, the half-plane box counter-clockwise: the clip's winding does not matter.
    const std::array<glm::vec2, 3> triangle = {glm::vec2(0, 0), glm::vec2(0, 20), glm::vec2(20, 0)};
    const std::vector<glm::vec2> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The triangle's long side runs along x + y = 20 and touches the corner (10, 10), so a corner
    // on the clip edge must be kept.
    EXPECT_NEAR(ShoelaceArea(ClipToConvex(square, triangle)), 100.0, 1e-3) << "all of the square lies inside";
    const std::array<glm::vec2, 4> half = {glm::vec2(5, -1), glm::vec2(5, 11), glm::vec2(20, 11), glm::vec2(20, -1)};
    EXPECT_NEAR(ShoelaceArea(ClipToConvex(square, half)), 50.0, 1e-3);
    // Right of x = 5 the comb keeps 5 by 3 of its base, the whole last tooth of 2 by 5 and half of
    // the middle one, 30 in all.
    EXPECT_NEAR(ShoelaceArea(ClipToConvex(Comb(1.0f), half)), 5 * 3 + 2 * 5 + 1 * 5, 1e-3) << "a concave subject";
    const std::array<glm::vec2, 3> away = {glm::vec2(30, 30), glm::vec2(40, 30), glm::vec2(30, 40)};
    EXPECT_TRUE(ClipToConvex(square, away).empty());
}

}  // namespace
}  // namespace engine
