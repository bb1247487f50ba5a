// The walkable mesh: paths keep to the masked areas, unreachable and off-mesh ends give no path,
// and an agent walks a path at its speed and stops at its stopping distance.
#include "engine/nav/nav_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/nav/nav_agent.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "support/frame_stepper.h"

namespace engine::nav {
namespace {

// An axis-aligned rectangle of ground (x0..x1, z0..z1) of one area.
void AddRect(NavMeshSource& s, float x0, float z0, float x1, float z1, uint8_t area) {
    const uint32_t base = static_cast<uint32_t>(s.vertices.size());
    s.vertices.insert(s.vertices.end(), {{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}});
    s.indices.insert(s.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    s.areas.insert(s.areas.end(), {area, area});
}

// A U of walkway (area 0) round a block, and a road (area 1) straight across the mouth of the U:
// the road is the short way, the walkway the long one.
//
//   z=20  +--+        +--+
//         |0 |        | 0|
//   z=2   |  +--------+  |     <- the bottom of the U, area 0, z 0..2
//   z=0   +--------------+
//   the road: area 1, x 2..18, z 16..18 (joins the two arms near their tops)
NavMeshSource UShape() {
    NavMeshSource s;
    AddRect(s, 0, 0, 20, 2, 0);    // bottom
    AddRect(s, 0, 2, 2, 20, 0);    // left arm
    AddRect(s, 18, 2, 20, 20, 0);  // right arm
    AddRect(s, 2, 16, 18, 18, 1);  // the road
    AddRect(s, 40, 0, 44, 4, 0);   // an island nobody can reach
    return s;
}

TEST(NavMeshTest, PathsKeepToTheMaskedAreas) {
    const auto mesh = NavMesh::Build(UShape());
    ASSERT_NE(mesh, nullptr);
    const glm::vec3 from(1, 0, 17), to(19, 0, 17);

    const auto walk = mesh->FindPath(from, to, AreaBit(0));
    ASSERT_TRUE(walk.has_value());
    EXPECT_FALSE(walk->partial);
    EXPECT_NEAR(walk->corners.front().x, 1, 0.4f);
    EXPECT_NEAR(walk->corners.back().x, 19, 0.4f);
    // Down one arm, along the bottom and up the other: about 15 + 18 + 15.
    EXPECT_GT(walk->Length(), 40.0f);
    for (const glm::vec3& c : walk->corners) EXPECT_NE(mesh->AreaAt(c + glm::vec3(0, 0, 0)), 1) << c.x << "," << c.z;

    const auto any = mesh->FindPath(from, to, kAllAreas);
    ASSERT_TRUE(any.has_value());
    EXPECT_LT(any->Length(), 20.0f);  // straight over the road

    EXPECT_EQ(mesh->AreaAt({10, 0, 17}), 1);
    EXPECT_EQ(mesh->AreaAt({10, 0, 1}), 0);
    EXPECT_EQ(mesh->AreaAt({10, 0, 10}), -1);
}

TEST(NavMeshTest, NoPathOffTheMeshOrToAnotherPiece) {
    const auto mesh = NavMesh::Build(UShape());
    ASSERT_NE(mesh, nullptr);
    // Far from any walkable ground.
    EXPECT_FALSE(mesh->FindPath({1, 0, 1}, {10, 0, 50}, AreaBit(0)).has_value());
    EXPECT_FALSE(mesh->ClosestPoint({10, 0, 50}).has_value());
    // Only through an area outside the mask.
    EXPECT_FALSE(mesh->FindPath({10, 0, 17}, {1, 0, 1}, AreaBit(0)).has_value());
    // To the island: a partial path that stops on the U.
    const auto island = mesh->FindPath({1, 0, 1}, {42, 0, 2}, AreaBit(0));
    ASSERT_TRUE(island.has_value());
    EXPECT_TRUE(island->partial);
    EXPECT_LT(island->corners.back().x, 20.5f);
}

TEST(NavMeshTest, NothingWalkableBuildsNothing) {
    EXPECT_EQ(NavMesh::Build({}), nullptr);
    NavMeshSource broken = UShape();
    broken.indices.push_back(999);
    broken.indices.push_back(0);
    broken.indices.push_back(1);
    broken.areas.push_back(0);
    EXPECT_EQ(NavMesh::Build(broken), nullptr);
}

TEST(NavAgentTest, WalksAtItsSpeedAndStopsShortOfTheEnd) {
    testing_support::FrameStepper stepper(0.1);
    SceneObject& o = CreateObject("walker");
    NavAgent& agent = o.AddComponent<NavAgent>();
    NavPath path;
    path.corners = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
    agent.speed = 4;
    agent.stoppingDistance = 1;
    agent.SetPath(path);
    EXPECT_FLOAT_EQ(agent.remainingDistance(), 20);

    stepper.Frames(5);  // 2 units
    EXPECT_NEAR(o.transform().position().x, 2, 1e-4);
    EXPECT_NEAR(agent.remainingDistance(), 18, 1e-4);
    EXPECT_GT(o.transform().forward().x, 0.99f);  // facing +x

    stepper.Frames(30);  // 12 units: round the corner and 4 along +z
    EXPECT_NEAR(o.transform().position().x, 10, 1e-4);
    EXPECT_NEAR(o.transform().position().z, 4, 1e-4);
    EXPECT_GT(o.transform().forward().z, 0.99f);

    agent.isStopped = true;
    stepper.Frames(5);
    EXPECT_NEAR(o.transform().position().z, 4, 1e-4);

    agent.isStopped = false;
    stepper.Frames(100);
    EXPECT_NEAR(o.transform().position().z, 9, 1e-4);  // one unit short of the end
    EXPECT_NEAR(agent.remainingDistance(), 1, 1e-4);
}

// The agent answers "is this much path left?" mostly from lengths it keeps, without summing every
// corner left; near the true sum the answer must still be the sum's own, to the last bit, or a
// citizen would arrive a step earlier or later than before.
TEST(NavAgentTest, TellsWhetherThisMuchPathIsLeftExactlyAsTheSumDoes) {
    testing_support::FrameStepper stepper(1.0 / 60);
    SceneObject& o = CreateObject("walker");
    NavAgent& agent = o.AddComponent<NavAgent>();
    NavPath path;  // 300 short legs of uneven length, so the float sum rounds at many of them
    for (int i = 0; i < 300; ++i) path.corners.push_back({i * 0.37f + 0.01f * static_cast<float>(i % 7), 0, 0.13f * static_cast<float>(i % 5)});
    agent.speed = 9;
    agent.stoppingDistance = 0.3f;
    agent.SetPath(path);
    for (int frame = 0; frame < 900; ++frame) {
        const float left = agent.remainingDistance();
        for (const float length : {left, std::nextafter(left, 1e9f), std::nextafter(left, -1e9f), left * 0.999f, left * 1.001f, 1.5f, 0.0f})
            ASSERT_EQ(agent.remainingDistanceAtLeast(length), left >= length) << "frame " << frame << ", length " << length;
        stepper.Frames(1);
    }
    // It walked to its stopping distance before the end and no further.
    EXPECT_NEAR(agent.remainingDistance(), 0.3f, 1e-4);
    agent.ResetPath();
    EXPECT_TRUE(agent.remainingDistanceAtLeast(0));
    EXPECT_FALSE(agent.remainingDistanceAtLeast(0.1f));
}

}  // namespace
}  // namespace engine::nav
