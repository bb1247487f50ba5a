// Cameras: screen points and rays round-trip with world points for orthographic and perspective
// projections, orthographicSize is half the visible height, and which camera is main.
#include "engine/render3d/components.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "support/frame_stepper.h"

namespace engine::render3d {
namespace {

void ExpectVec(glm::vec3 got, glm::vec3 want, const std::string& what, float tolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Camera::SetScreenSize(540, 960); }
    void TearDown() override { Camera::SetScreenSize(540, 960); }

    // The game's view: above the town, tilted down and turned.
    Camera& MakeCamera(Projection projection) {
        SceneObject& o = CreateObject("camera");
        Camera& c = o.AddComponent<Camera>();
        c.projection = projection;
        c.orthographicSize = 8;
        c.fieldOfView = 40;
        o.transform().setLocalEulerAngles({55, 30, 0});
        o.transform().setLocalPosition(glm::vec3(3, 0, -2) - o.transform().forward() * 30.0f);
        return c;
    }
    testing_support::FrameStepper stepper;
};

TEST_F(CameraTest, ScreenPointsAndRaysRoundTrip) {
    for (const Projection projection : {Projection::Orthographic, Projection::Perspective}) {
        const Camera& cam = MakeCamera(projection);
        const std::string kind = projection == Projection::Orthographic ? "ortho" : "perspective";
        const glm::vec3 camPos = cam.transform().position(), forward = cam.transform().forward();
        for (const glm::vec3 world : {glm::vec3(3, 0, -2), glm::vec3(-6, 0, 4), glm::vec3(8, 5, 9), glm::vec3(0, 12, -7)}) {
            const glm::vec3 screen = cam.WorldToScreenPoint(world);
            EXPECT_NEAR(screen.z, glm::dot(world - camPos, forward), 1e-3f) << kind;
            ExpectVec(cam.ScreenToWorldPoint(screen), world, kind + " screen to world", 2e-3f);
            // The ray through the pixel passes through the point, and starts on the near plane.
            const Ray ray = cam.ScreenPointToRay(glm::vec2(screen));
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f) << kind;
            EXPECT_NEAR(glm::dot(ray.origin - camPos, forward), cam.nearClip, 1e-3f) << kind;
            const float along = glm::dot(world - ray.origin, ray.direction);
            ExpectVec(ray.GetPoint(along), world, kind + " ray", 2e-3f);
            // And the projection matrix the renderer uses agrees with the pixel.
            const glm::vec4 clip = cam.viewProjectionMatrix() * glm::vec4(world, 1.0f);
            const glm::vec2 ndc = glm::vec2(clip) / clip.w;
            EXPECT_NEAR((ndc.x + 1) * 0.5f * 540, screen.x, 0.05f) << kind;
            EXPECT_NEAR((1 - ndc.y) * 0.5f * 960, screen.y, 0.05f) << kind;
        }
        // The screen centre looks along the camera's forward.
        ExpectVec(cam.ScreenPointToRay({270, 480}).direction, forward, kind + " centre ray", 1e-5f);
        DestroyImmediate(&cam.object());
    }
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheVisibleHeight) {
    SceneObject& o = CreateObject("camera");
    Camera& cam = o.AddComponent<Camera>();
    cam.orthographicSize = 10;
    o.transform().setLocalPosition({0, 50, 0});
    o.transform().setLocalEulerAngles({90, 0, 0});  // looking straight down: +Z up the screen, +X right
    ExpectVec(cam.WorldToScreenPoint({0, 0, 10}), {270, 0, 50}, "top edge", 1e-3f);
    ExpectVec(cam.WorldToScreenPoint({0, 0, -10}), {270, 960, 50}, "bottom edge", 1e-3f);
    ExpectVec(cam.WorldToScreenPoint({10 * 540.0f / 960.0f, 0, 0}), {540, 480, 50}, "right edge", 1e-3f);
    // A wider target shows more width, not less height.
    Camera::SetScreenSize(960, 960);
    ExpectVec(cam.WorldToScreenPoint({10, 0, 10}), {960, 0, 50}, "square target", 1e-3f);
}

TEST_F(CameraTest, MainIsTheFirstMarkedMainElseTheFirstEnabled) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = CreateObject("first").AddComponent<Camera>();
    Camera& second = CreateObject("second").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &first);
    second.isMain = true;
    EXPECT_EQ(Camera::main(), &second);
    second.setEnabled(false);
    EXPECT_EQ(Camera::main(), &first);
    first.object().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    second.setEnabled(true);
    EXPECT_EQ(Camera::main(), &second);
    DestroyImmediate(&second.object());
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace engine::render3d
