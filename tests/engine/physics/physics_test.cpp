// Ray casts: entering boxes from outside (not from inside), nearest hits, layer masks, inactive
// objects and disabled colliders, turned and scaled colliders, and the world picker.
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/gestures.h"
#include "engine/render3d/components.h"
#include "engine/render3d/picking.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "support/frame_stepper.h"

namespace engine::physics {
namespace {

using render3d::Camera;
using render3d::InstallWorldPicker;

void ExpectVec(glm::vec3 got, glm::vec3 want, const char* what, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

TEST(RayBox, EntersFromOutsideOnly) {
    const Bounds box{glm::vec3(-1), glm::vec3(1)};
    struct Case {
        const char* name;
        Ray ray;
        bool hit;
        float distance;
        glm::vec3 normal;
    };
    const Case cases[] = {
        {"straight at the -Z face", {{0, 0, -5}, {0, 0, 1}}, true, 4, {0, 0, -1}},
        {"from above onto the top", {{0.5f, 3, 0.5f}, {0, -1, 0}}, true, 2, {0, 1, 0}},
        {"diagonal through the +X face", {{3, 0, 0}, glm::normalize(glm::vec3(-1, 0.2f, 0))}, true, 2.0f * std::sqrt(1.04f), {1, 0, 0}},
        {"pointing away", {{0, 0, -5}, {0, 0, -1}}, false, 0, {}},
        {"passing beside", {{2, 0, -5}, {0, 0, 1}}, false, 0, {}},
        {"parallel outside a slab", {{0, 1.5f, -5}, {0, 0, 1}}, false, 0, {}},
        {"parallel along a face", {{0, 1, -5}, {0, 0, 1}}, true, 4, {0, 0, -1}},
        {"starting inside", {{0, 0, 0}, {0, 0, 1}}, false, 0, {}},
        {"starting on the face, going in", {{0, 0, -1}, {0, 0, 1}}, true, 0, {0, 0, -1}},
        {"box behind the origin", {{0, 0, 5}, {0, 0, 1}}, false, 0, {}},
        {"zero direction", {{0, 0, -5}, {0, 0, 0}}, false, 0, {}},
    };
    for (const Case& c : cases) {
        const std::optional<BoxEntry> e = IntersectRayBox(c.ray, box);
        ASSERT_EQ(e.has_value(), c.hit) << c.name;
        if (!e) continue;
        EXPECT_NEAR(e->distance, c.distance, 1e-4f) << c.name;
        ExpectVec(e->normal, c.normal, c.name);
    }
    EXPECT_FALSE(IntersectRayBox({{0, 0, -5}, {0, 0, 1}}, Bounds{}).has_value());  // empty bounds
}

class RaycastTest : public ::testing::Test {
protected:
    // A collider of `size` at `position`, on `layer`.
    BoxCollider& Box(const char* name, glm::vec3 position, glm::vec3 size = glm::vec3(1), int layer = 0) {
        SceneObject& o = CreateObject(name);
        o.transform().setLocalPosition(position);
        o.setLayer(layer);
        return o.AddComponent<BoxCollider>(glm::vec3(0), size);
    }
    static const char* HitName(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                               uint32_t mask = kAllLayers) {
        const std::optional<RaycastHit> hit = Physics::Raycast(ray, maxDistance, mask);
        return hit ? hit->object->name().c_str() : "none";
    }
    testing_support::FrameStepper stepper;
};

TEST_F(RaycastTest, NearestHitWithPointNormalAndDistance) {
    Box("far", {0, 0, 10});
    Box("near", {0, 0, 5});
    const Ray down{{0, 0, 0}, {0, 0, 2}};  // not unit length: distances are still world units
    const std::optional<RaycastHit> hit = Physics::Raycast(down);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "near");
    EXPECT_EQ(hit->collider, hit->object->GetComponent<BoxCollider>());
    EXPECT_NEAR(hit->distance, 4.5f, 1e-5f);
    ExpectVec(hit->point, {0, 0, 4.5f}, "point");
    ExpectVec(hit->normal, {0, 0, -1}, "normal");
    EXPECT_STREQ(HitName(down, 4.4f), "none");  // maxDistance stops short of the near box
    EXPECT_STREQ(HitName(down, 4.5f), "near");
}

TEST_F(RaycastTest, LayersInactiveObjectsAndDisabledColliders) {
    BoxCollider& nearBox = Box("near", {0, 0, 5}, glm::vec3(1), 3);
    Box("far", {0, 0, 10}, glm::vec3(1), 8);
    Box("odd layer", {0, 0, 2}, glm::vec3(1), 40);  // outside 0..31: in no mask
    const Ray ray{{0, 0, 0}, {0, 0, 1}};
    struct Case {
        uint32_t mask;
        const char* want;
    };
    for (const Case c : {Case{kAllLayers, "near"}, Case{LayerBit(8), "far"}, Case{LayerBit(3) | LayerBit(8), "near"},
                         Case{LayerBit(0), "none"}, Case{0, "none"}})
        EXPECT_STREQ(HitName(ray, std::numeric_limits<float>::infinity(), c.mask), c.want) << c.mask;

    nearBox.setEnabled(false);
    EXPECT_STREQ(HitName(ray), "far");
    nearBox.setEnabled(true);
    EXPECT_STREQ(HitName(ray), "near");

    // A collider under an inactive parent is out too, and back when the parent is.
    SceneObject& parent = CreateObject("parent");
    SceneObject& child = parent.CreateChild("child");
    child.transform().setLocalPosition({0, 0, 1});
    child.AddComponent<BoxCollider>();
    EXPECT_STREQ(HitName(ray), "child");
    parent.SetActive(false);
    EXPECT_STREQ(HitName(ray), "near");
    parent.SetActive(true);
    EXPECT_STREQ(HitName(ray), "child");

    // Destroyed ones are gone at once from ray casts.
    DestroyImmediate(&parent);
    EXPECT_STREQ(HitName(ray), "near");
}

TEST_F(RaycastTest, StartingInsideABoxSeesTheNextOne) {
    Box("room", {0, 0, 0}, glm::vec3(4));
    Box("beyond", {0, 0, 6});
    EXPECT_STREQ(HitName({{0, 0, 0}, {0, 0, 1}}), "beyond");
}

TEST_F(RaycastTest, TurnedScaledAndOffsetColliders) {
    // A building 2 wide, 6 tall, its collider's centre halfway up, turned 45° and under a scaled parent.
    SceneObject& district = CreateObject("district");
    district.transform().setLocalScale(glm::vec3(2));
    SceneObject& tower = district.CreateChild("tower");
    tower.transform().setLocalPosition({5, 0, 0});  // x = 10 in the world
    tower.transform().setLocalEulerAngles({0, 45, 0});
    tower.AddComponent<BoxCollider>(glm::vec3(0, 1.5f, 0), glm::vec3(1, 3, 1));  // world: 2 × 6 × 2, y 0..6

    // From above onto the roof at y = 6.
    std::optional<RaycastHit> hit = Physics::Raycast({{10, 20, 0}, {0, -1, 0}});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 14.0f, 1e-4f);
    ExpectVec(hit->normal, {0, 1, 0}, "roof normal");
    // Along X at mid height the ray meets a corner edge of the turned box: half a diagonal before its centre.
    hit = Physics::Raycast({{0, 3, 0}, {1, 0, 0}});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.x, 10.0f - std::sqrt(2.0f), 1e-3f);
    EXPECT_FALSE(Physics::Raycast({{0, 6.1f, 0}, {1, 0, 0}}));         // just over the roof
    EXPECT_TRUE(Physics::Raycast({{10.0f + 1.3f, 20, 0}, {0, -1, 0}}));  // out along a diagonal
    // Inside the world-aligned box around it, but outside the turned box itself.
    EXPECT_FALSE(Physics::Raycast({{11.0f, 20, 1.0f}, {0, -1, 0}}));
}

TEST_F(RaycastTest, WorldPickerCastsFromTheMainCamera) {
    Gestures::Reset();
    Camera::SetScreenSize(540, 960);
    SceneObject& cam = CreateObject("camera");
    cam.AddComponent<Camera>().orthographicSize = 10;
    cam.transform().setLocalPosition({0, 50, 0});
    cam.transform().setLocalEulerAngles({90, 0, 0});  // looking down, +Z up the screen
    SceneObject& house = Box("house", {0, 0, 5}, glm::vec3(2), 6).object();
    InstallWorldPicker(LayerBit(6));
    ASSERT_TRUE(Gestures::Picker);
    // 5 world units up the screen from the centre: half of the half height (10), 240 pixels.
    EXPECT_EQ(Gestures::Picker({270, 240}), &house);
    EXPECT_EQ(Gestures::Picker({270, 480}), nullptr);
    InstallWorldPicker(LayerBit(7));
    EXPECT_EQ(Gestures::Picker({270, 240}), nullptr);
    Gestures::Reset();
}

}  // namespace
}  // namespace engine::physics
