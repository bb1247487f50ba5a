// Points on a circle, near-zero vectors and grown rectangles.
#include "game/core/math_tools.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/core/vector_tools.h"

namespace game {
namespace {

// Checks the geometry helpers with fixed seeds and exact floats: points picked on a horizontal
// circle, the near-zero test for vectors, and rectangles grown or shrunk about their middle.
TEST(MathToolsTest, RandomCirclePointsLieOnTheCircleAllAround) {
    engine::RandomSource random(3);
    const glm::vec3 center(10, 5, -2);
    int quadrants[4] = {};
    for (int i = 0; i < 400; ++i) {
        const glm::vec3 p = MathTools::RandomCircle(center, 7.0f, random);
        EXPECT_EQ(p.y, center.y);
        EXPECT_NEAR(std::hypot(p.x - center.x, p.z - center.z), 7.0, 1e-4);
        // Bit 0 is the side in x and bit 1 the side in z, giving an index from 0 to 3. An even
        // spread puts about 100 of the 400 points in each quarter.
        ++quadrants[(p.x >= center.x ? 1 : 0) + (p.z >= center.z ? 2 : 0)];
    }
    for (int count : quadrants) EXPECT_GT(count, 60);

    // The same seed picks the same point.
    engine::RandomSource a(9);
    engine::RandomSource b(9);
    const glm::vec3 pa = MathTools::RandomCircle(center, 2.0f, a);
    const glm::vec3 pb = MathTools::RandomCircle(center, 2.0f, b);
    EXPECT_EQ(pa, pb);
}

TEST(VectorToolsTest, AlmostZeroAndInflated) {
    EXPECT_TRUE(VectorTools::AlmostZero({0, 0}));
    EXPECT_TRUE(VectorTools::AlmostZero({1e-5f, -1e-5f}));
    EXPECT_FALSE(VectorTools::AlmostZero({1e-4f, 0}));  // squared length 1e-8 is not below the bound
    EXPECT_FALSE(VectorTools::AlmostZero({0, -1}));

    // Each side moves out by the amount: x is 1 - 0.5 and the width 3 + 2 × 0.5 = 4.
    const engine::Rect grown = VectorTools::Inflated(engine::Rect{1, 2, 3, 4}, {0.5f, 1});
    EXPECT_EQ(grown, (engine::Rect{0.5f, 1, 4, 6}));
    EXPECT_EQ(grown.xMax(), 4.5f);
    EXPECT_EQ(grown.yMax(), 7.0f);
    EXPECT_EQ(VectorTools::Inflated(grown, {-0.5f, -1}), (engine::Rect{1, 2, 3, 4}));
}

}  // namespace
}  // namespace game
