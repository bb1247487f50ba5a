// The city camera: drags against the pan bounds, the flick glide and its decay, the zoom's elastic
// limits and spring-back, the promote lock of pinches, and locking onto an object.
#include "game/camera/zeb_cam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/gestures.h"
#include "engine/input/pointer.h"
#include "engine/physics/physics.h"
#include "engine/render3d/components.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/game_time.h"
#include "engine/tween/tweens.h"
#include "game/camera/zeb_camera.h"
#include "support/frame_stepper.h"

using namespace game;
using engine::PointerPhase;

namespace {

constexpr int kGroundLayer = 8;
constexpr float kPixelsPerUnit = 960.0f / 80.0f;  // size 40: 80 units over 960 pixels

// A camera looking straight down from a rig at the origin over a large ground: screen right is +x,
// screen up is +z.
class ZEBCamTest : public ::testing::Test {
protected:
    testing_support::FrameStepper stepper;
    ZEBCam* cam = nullptr;
    engine::render3d::Camera* camera = nullptr;

    void SetUp() override {
        engine::Gestures::Reset();
        engine::render3d::Camera::SetScreenSize(540, 960);
        engine::SceneObject& ground = engine::CreateObject("Ground");
        ground.setLayer(kGroundLayer);
        ground.AddComponent<engine::physics::BoxCollider>(glm::vec3(0, -0.5f, 0), glm::vec3(2000, 1, 2000));
        engine::SceneObject& rig = engine::CreateObject("Rig");
        rig.SetActive(false);
        engine::SceneObject& eye = engine::CreateObject("Camera");
        eye.transform().SetParent(&rig.transform());
        eye.transform().setLocalPosition({0, 50, 0});
        eye.transform().setLocalEulerAngles({90, 0, 0});
        camera = &eye.AddComponent<engine::render3d::Camera>();
        cam = &rig.AddComponent<ZEBCam>();
        cam->_camera = camera;
        cam->_groundLayer = engine::physics::LayerBit(kGroundLayer);
        cam->_cameraRect = engine::Rect{-50, -50, 100, 100};
        rig.SetActive(true);
        stepper.Frame();
    }
    void TearDown() override {
        engine::Tweens::KillAll();
        engine::Gestures::Reset();
    }

    glm::vec3 Rig() const { return cam->transform().position(); }
    void Put(float x, float z) { cam->transform().setPosition({x, 0, z}); }
    // The finger at pixel (x, y) for one frame.
    void Finger(PointerPhase phase, float x, float y, int finger = 0) {
        engine::PointerInput::Push({phase, finger, x, y});
        stepper.Frame();
    }
};

TEST_F(ZEBCamTest, TheGrabbedGroundStaysUnderTheFingerAndABoundStopsOnlyThatAxis) {
    Finger(PointerPhase::Down, 270, 480);
    Finger(PointerPhase::Move, 270 - 5 * kPixelsPerUnit, 480 + 3 * kPixelsPerUnit);  // 5 left, 3 toward -z
    EXPECT_NEAR(Rig().x, 5, 1e-3);
    EXPECT_NEAR(Rig().z, 3, 1e-3);

    Finger(PointerPhase::Up, 270 - 5 * kPixelsPerUnit, 480 + 3 * kPixelsPerUnit);

    // Against the right bound: x stops there, z still follows.
    Put(49.5f, 0);
    Finger(PointerPhase::Down, 270, 480);
    Finger(PointerPhase::Move, 270 - 10 * kPixelsPerUnit, 480 + 4 * kPixelsPerUnit);
    EXPECT_NEAR(Rig().x, 49.5f, 1e-3);
    EXPECT_NEAR(Rig().z, 4, 1e-3);
    // Moving back moves back at once, on both axes.
    Finger(PointerPhase::Move, 270 - 9 * kPixelsPerUnit, 480 + 3 * kPixelsPerUnit);
    EXPECT_NEAR(Rig().x, 48.5f, 1e-3);
    EXPECT_NEAR(Rig().z, 3, 1e-3);
    Finger(PointerPhase::Up, 270 - 9 * kPixelsPerUnit, 480 + 3 * kPixelsPerUnit);
    EXPECT_FALSE(cam->dragging());
}

TEST_F(ZEBCamTest, AFlickGlidesDecayingToSixPercentASecondAndStopsAtOneUnitPerSecond) {
    Finger(PointerPhase::Down, 270, 480);
    // Five frames of 1 unit to the left each: the camera glides right at 60 units/s.
    for (int i = 1; i <= 5; ++i) Finger(PointerPhase::Move, 270 - static_cast<float>(i) * kPixelsPerUnit, 480);
    Finger(PointerPhase::Up, 270 - 5 * kPixelsPerUnit, 480);
    ASSERT_TRUE(cam->glideX().underInertia());
    EXPECT_FALSE(cam->glideZ().underInertia());  // no z movement, no z glide
    // The speed of each frame's step, from the rig's movement.
    std::vector<float> speeds;
    float last = Rig().x;
    while (cam->glideX().underInertia() && speeds.size() < 600) {
        stepper.Frame();
        speeds.push_back((Rig().x - last) * 60.0f);
        last = Rig().x;
    }
    ASSERT_GT(speeds.size(), 61u);
    EXPECT_GT(speeds[0], 40.0f);
    EXPECT_NEAR(speeds[60] / speeds[0], 0.06f, 1e-3);  // 6% of the speed is left after a second
    // The last step was still above 1 unit/s; the next one would not have been.
    EXPECT_GT(speeds[speeds.size() - 2], 1.0f);
    EXPECT_LE(speeds[speeds.size() - 2] * std::pow(0.06f, 1.0f / 60), 1.0f);
    EXPECT_EQ(speeds.back(), 0.0f);
}

TEST_F(ZEBCamTest, AGlideEndsAtTheBoundInsteadOfCrossingIt) {
    Put(49.5f, 0);
    Finger(PointerPhase::Down, 270, 480);
    for (int i = 1; i <= 3; ++i) {
        Put(49.5f - 0.2f * static_cast<float>(3 - i), 0);
        Finger(PointerPhase::Move, 270 - 0.2f * static_cast<float>(i) * kPixelsPerUnit, 480);
    }
    Finger(PointerPhase::Up, 270 - 0.6f * kPixelsPerUnit, 480);
    stepper.RunFor(1.0);
    EXPECT_LT(Rig().x, 50.0f);
    EXPECT_FALSE(cam->glideX().underInertia());
}

TEST_F(ZEBCamTest, ZoomOvershootIsLimitedAndSpringsBackAfterRelease) {
    cam->setCameraSize(25);
    Finger(PointerPhase::Down, 200, 480, 0);
    Finger(PointerPhase::Down, 340, 480, 1);
    for (int i = 1; i <= 40; ++i) Finger(PointerPhase::Move, 340 + 20.0f * static_cast<float>(i), 480, 1);  // spreading
    EXPECT_TRUE(cam->zooming());
    EXPECT_LT(cam->cameraSize(), 25.0f);
    EXPECT_GE(cam->cameraSize(), 25.0f / 1.1f - 1e-3f);  // about 22.73 at most
    Finger(PointerPhase::Up, 1140, 480, 1);
    Finger(PointerPhase::Up, 200, 480, 0);
    stepper.RunFor(0.11);
    EXPECT_GE(cam->cameraSize(), 25.0f - 1e-3f);

    // Pushed past the far limit, the same from the other side.
    cam->setCameraSize(45);
    EXPECT_FLOAT_EQ(cam->ElasticZoomingFacator(0.1f), 1.0f - std::pow(1.0f - 1.0f, 0.1f));  // at the limit: full
    EXPECT_FLOAT_EQ(cam->ElasticZoomingFacator(-0.1f), 1.0f);  // going back in: no resistance
    cam->setCameraSize(49.5f);
    EXPECT_FLOAT_EQ(cam->ElasticZoomingFacator(0.1f), 0.0f);   // the end of the zone
}

TEST_F(ZEBCamTest, TheWheelZoomsPastTheFarLimitAndSpringsBackWhenItStops) {
    stepper.RunFor(0.5);  // clear of the promote lock
    cam->setCameraSize(44);
    for (int i = 0; i < 10; ++i) {
        engine::Gestures::Wheel(-3);  // fingers together: farther out
        stepper.Frame();
    }
    EXPECT_GT(cam->cameraSize(), 45.0f);
    EXPECT_LE(cam->cameraSize(), 49.5f + 1e-3f);  // never past the elastic zone
    stepper.RunFor(0.5);  // the wheel's pinch ends, the size springs back
    EXPECT_FALSE(cam->zooming());
    EXPECT_NEAR(cam->cameraSize(), 45.0f, 0.05f);
}

// A wheel, two fingers or a Ctrl+drag that begin over a panel pinch the panel: the city behind
// keeps its zoom. The same gestures over the city zoom it.
TEST_F(ZEBCamTest, PinchesThatBeginOverThePanelLeaveTheZoomAlone) {
    engine::Gestures::IsOverUI = [](glm::vec2 p) { return p.y > 700; };  // a panel over the lower screen
    struct Case {
        const char* what;
        float y;  // where the gesture begins
        bool zooms;
    };
    const Case cases[] = {{"over the city", 400, true}, {"over the panel", 800, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stepper.RunFor(0.5);  // clear of the promote lock and of the last pinch
        cam->setCameraSize(30);
        engine::Gestures::Wheel(-2, glm::vec2(270, c.y));
        stepper.Frame();
        EXPECT_EQ(cam->cameraSize() != 30.0f, c.zooms) << "wheel";
        stepper.RunFor(0.5);

        cam->setCameraSize(30);
        Finger(PointerPhase::Down, 200, c.y, 1);
        Finger(PointerPhase::Down, 340, c.y, 2);
        Finger(PointerPhase::Move, 180, c.y, 1);  // spread
        EXPECT_EQ(cam->cameraSize() != 30.0f, c.zooms) << "two fingers";
        Finger(PointerPhase::Up, 180, c.y, 1);
        Finger(PointerPhase::Up, 340, c.y, 2);

        stepper.RunFor(0.5);
        cam->setCameraSize(30);
        engine::Gestures::SetPinchModifier(true);
        Finger(PointerPhase::Down, 270, c.y);
        Finger(PointerPhase::Move, 270, c.y - 40);
        EXPECT_EQ(cam->cameraSize() != 30.0f, c.zooms) << "Ctrl+drag";
        Finger(PointerPhase::Up, 270, c.y - 40);
        engine::Gestures::SetPinchModifier(false);
    }
}

TEST_F(ZEBCamTest, LockedItFollowsItsTargetIgnoresPinchesAndUnlockRestoresTheSize) {
    engine::SceneObject& house = engine::CreateObject("House");
    house.transform().setPosition({10, 0, -8});
    cam->LockTo(house.transform(), 22);
    stepper.RunFor(1.5);
    EXPECT_NEAR(cam->cameraSize(), 22, 1e-3);
    EXPECT_NEAR(Rig().x, 10, 0.05f);
    EXPECT_NEAR(Rig().z, -8, 0.05f);

    engine::Gestures::Wheel(3);  // a pinch by the wheel does nothing while locked
    stepper.Frames(2);
    EXPECT_NEAR(cam->cameraSize(), 22, 1e-3);

    cam->Unlock();
    stepper.RunFor(0.5);
    EXPECT_TRUE(cam->locked());  // still following until the size is back
    stepper.RunFor(0.6);
    EXPECT_FALSE(cam->locked());
    EXPECT_NEAR(cam->cameraSize(), 40, 1e-3);
    Put(0, 0);
    stepper.RunFor(0.5);
    EXPECT_NEAR(Rig().x, 0, 1e-4);  // no drift back to the old target
}

TEST_F(ZEBCamTest, ADestroyedTargetFreezesTheCamera) {
    engine::SceneObject& car = engine::CreateObject("Car");
    car.transform().setPosition({20, 0, 0});
    cam->LockTo(car.transform(), 30);
    stepper.RunFor(0.2);
    engine::Destroy(car);
    stepper.Frame();  // gone at the end of this frame
    const glm::vec3 at = Rig();
    stepper.RunFor(0.5);
    EXPECT_EQ(Rig(), at);
}

TEST_F(ZEBCamTest, MoveToPointGlidesTheRigThereAndATapStartsNoGlide) {
    cam->MoveToPoint({12, 7, -3}, 0.5f);
    stepper.RunFor(0.55);
    EXPECT_NEAR(Rig().x, 12, 1e-3);
    EXPECT_NEAR(Rig().y, 0, 1e-3);
    EXPECT_NEAR(Rig().z, -3, 1e-3);
    Finger(PointerPhase::Down, 100, 100);
    Finger(PointerPhase::Up, 100, 100);
    EXPECT_FALSE(cam->glideX().underInertia());
    EXPECT_FALSE(cam->glideZ().underInertia());
}

TEST(ZebCameraTest, TheElasticBorderSlowsTheDragToNothingAtItsEdge) {
    testing_support::FrameStepper stepper;
    ZebCamera& cam = engine::CreateObject("Rig").AddComponent<ZebCamera>();
    cam._cameraRect = engine::Rect{0, 0, 10, 10};
    cam._elasticZone = 5;
    cam.transform().setPosition({5, 0, 5});
    EXPECT_FLOAT_EQ(cam.CalculateElasticDeceleration(), 1.0f);
    cam.transform().setPosition({15, 0, 5});  // at the edge of the zone
    EXPECT_FLOAT_EQ(cam.CalculateElasticDeceleration(), 0.0f);
    cam.transform().setPosition({12.5f, 0, 5});  // halfway into it
    EXPECT_NEAR(cam.CalculateElasticDeceleration(), 1 - std::pow(0.5f, 0.1f), 1e-5);
    cam.transform().setPosition({16, 0, 5});  // beyond it
    EXPECT_FLOAT_EQ(cam.CalculateElasticDeceleration(), 0.0f);
}

}  // namespace
