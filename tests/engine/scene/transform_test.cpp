// Transforms: world poses through parents, re-parenting that keeps the world pose, sibling order.
#include "engine/scene/transform.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "support/frame_stepper.h"

using namespace engine;

namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, WorldPoseAndReparenting) {
    testing_support::FrameStepper stepper;
    Scene& scene = SceneManager::PersistentScene();
    SceneObject& parent = scene.CreateObject("Parent");
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    parent.transform().setLocalScale({2, 2, 2});
    SceneObject& child = parent.CreateChild("Child");
    child.transform().setLocalPosition({0, 0, 1});

    // +Z turned 90 degrees about +Y points along +X; scaled by 2, offset by the parent.
    ExpectNear(child.transform().position(), {12, 0, 0});
    ExpectNear(child.transform().forward(), {1, 0, 0});
    ExpectNear(child.transform().lossyScale(), {2, 2, 2});
    ExpectNear(parent.transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});

    // Moving to the root keeps the world pose by default...
    child.SetParent(nullptr);
    EXPECT_EQ(child.parent(), nullptr);
    ExpectNear(child.transform().localPosition(), {12, 0, 0});
    ExpectNear(child.transform().localScale(), {2, 2, 2});
    // ...or keeps the local values when asked.
    child.SetParent(&parent, false);
    ExpectNear(child.transform().localPosition(), {12, 0, 0});
    ExpectNear(child.transform().position(), {10 + 2 * 12 * 0.0f, 0, -24});

    // An object cannot move under its own descendant.
    SceneObject& grandchild = child.CreateChild("Grandchild");
    parent.SetParent(&grandchild);
    EXPECT_EQ(parent.parent(), nullptr);
}

TEST(Transform, SiblingOrderAndPaths) {
    testing_support::FrameStepper stepper;
    SceneObject& root = SceneManager::PersistentScene().CreateObject("Root");
    SceneObject& a = root.CreateChild("A");
    root.CreateChild("B");
    SceneObject& c = root.CreateChild("C");
    c.CreateChild("Leaf");
    EXPECT_EQ(c.siblingIndex(), 2u);
    c.SetSiblingIndex(0);
    EXPECT_EQ(root.child(0), &c);
    EXPECT_EQ(root.child(1), &a);
    EXPECT_EQ(root.FindChild("C/Leaf")->name(), "Leaf");
    EXPECT_EQ(root.FindChild("C/Missing"), nullptr);
    EXPECT_EQ(SceneManager::PersistentScene().Find("Root/C/Leaf"), root.FindChild("C/Leaf"));
    EXPECT_TRUE(root.FindChild("C/Leaf")->IsChildOf(root));
    EXPECT_EQ(&root.FindChild("C/Leaf")->root(), &root);
}

}  // namespace
