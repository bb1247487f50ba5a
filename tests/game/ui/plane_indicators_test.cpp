// The planes' markers: each new plane takes the first free one of the 20 (none when all are busy),
// a marker floats above its plane on screen and waits at the nearest edge (below the top bar) while
// the plane is off screen, and it is freed when the plane is gone.
#include "game/ui/plane_indicators.h"

#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/render3d/components.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "game/ui/hud_style.h"
#include "game/world/planes.h"
#include "support/frame_stepper.h"

using namespace game;

namespace {

class PlaneMarkers : public ::testing::Test {
protected:
    testing_support::FrameStepper stepper{0.05};
    PlaneIndicators* markers = nullptr;
    PlaneSpawner* spawner = nullptr;
    engine::render3d::Camera* camera = nullptr;
    glm::vec2 canvasSize{0.0f};

    void SetUp() override {
        engine::render3d::Camera::SetScreenSize(540, 960);
        // A camera straight above the origin: world x to the right, world z up the screen.
        engine::SceneObject& eye = engine::CreateObject("Camera");
        eye.transform().setPosition({0, 100, 0});
        eye.transform().setRotation(glm::quat(glm::radians(glm::vec3(90, 0, 0))));
        camera = &eye.AddComponent<engine::render3d::Camera>();
        camera->isMain = true;
        camera->orthographicSize = 40;
        camera->farClip = 300;
        markers = &PlaneIndicators::Create(nullptr);
        canvasSize = markers->GetComponent<engine::ui::Canvas>()->size();
        PlaneSpawner::Random().Seed(5);
        spawner = &engine::CreateObject("PlaneSpawner").AddComponent<PlaneSpawner>();
        spawner->StartRadius = 200;
        stepper.Frame();
    }

    // A plane placed at `at` on its way to far beyond it.
    PlaneObject& PlaneAt(glm::vec3 at) {
        PlaneObject& plane = spawner->SpawnPlane(false);
        plane.StartPlane(at, at + glm::vec3(100, 0, 0));
        return plane;
    }
    std::vector<PlaneIndicator*> Busy() const {
        std::vector<PlaneIndicator*> busy;
        for (PlaneIndicator* m : markers->_planeIndicators)
            if (m->plane()) busy.push_back(m);
        return busy;
    }
    static glm::vec2 At(const PlaneIndicator& m) { return glm::vec2(m.transform().localPosition()); }
};

TEST_F(PlaneMarkers, TwentyPlanesTakeTheTwentyMarkersAndAFreedOneGoesToTheNextPlane) {
    ASSERT_EQ(markers->_planeIndicators.size(), 20u);
    for (const PlaneIndicator* m : markers->_planeIndicators) EXPECT_FALSE(m->object().activeSelf());
    std::vector<PlaneObject*> planes;
    for (int i = 0; i < 21; ++i) planes.push_back(&PlaneAt({0, 25, 0}));
    stepper.Frame();
    EXPECT_EQ(Busy().size(), 20u);
    EXPECT_EQ(markers->Next(), nullptr);
    EXPECT_EQ(markers->_planeIndicators[0]->plane(), planes[0]);

    engine::Destroy(planes[3]->object());
    stepper.Frame();
    EXPECT_EQ(Busy().size(), 19u);
    EXPECT_FALSE(markers->_planeIndicators[3]->object().activeSelf());
    PlaneObject& next = PlaneAt({0, 25, 0});
    EXPECT_EQ(markers->_planeIndicators[3]->plane(), &next);
    EXPECT_TRUE(markers->_planeIndicators[3]->object().activeSelf());
}

TEST_F(PlaneMarkers, AMarkerFloatsAboveItsPlaneAndWaitsAtTheNearestEdgeBelowTheTopBar) {
    const float half = PlaneIndicators::kBadge / 2;
    struct Case {
        const char* what;
        glm::vec3 plane;
    };
    const Case cases[] = {
        {"in the middle", {0, 25, 0}},
        {"far beyond the bottom edge", {0, 25, -300}},
        {"far beyond the top edge", {0, 25, 300}},
        {"far to the left", {-300, 25, 0}},
        {"far to the right and below", {300, 25, -300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlaneObject& plane = PlaneAt(c.plane);
        stepper.Frame();
        const PlaneIndicator* marker = nullptr;
        for (const PlaneIndicator* m : markers->_planeIndicators)
            if (m->plane() == &plane) marker = m;
        ASSERT_NE(marker, nullptr);
        const glm::vec2 at = At(*marker) + canvasSize / 2.0f;  // from the top left
        const glm::vec2 planeAt =
            glm::vec2(camera->WorldToScreenPoint(plane.transform().position())) * canvasSize / glm::vec2(540, 960);
        // Always whole on screen and clear of the top bar.
        EXPECT_GE(at.x, half);
        EXPECT_LE(at.x, canvasSize.x - half);
        EXPECT_GE(at.y, hud::kTopBarTop + hud::kTopBarHeight + half);
        EXPECT_LE(at.y, canvasSize.y - half);
        if (planeAt.y > canvasSize.y) {
            EXPECT_GT(at.y, canvasSize.y - 2 * half);  // the bottom edge, not the top
        }
        if (planeAt.y < 0) {
            EXPECT_LT(at.y, hud::kTopBarTop + hud::kTopBarHeight + 2 * half);
        }
        if (planeAt.x < 0) {
            EXPECT_LT(at.x, 2 * half);
        }
        if (planeAt.x > canvasSize.x) {
            EXPECT_GT(at.x, canvasSize.x - 2 * half);
        }
        if (planeAt.x > 0 && planeAt.x < canvasSize.x && planeAt.y > 0 && planeAt.y < canvasSize.y) {
            EXPECT_NEAR(at.x, planeAt.x, 1);
            EXPECT_LT(at.y, planeAt.y);  // above it, not over it
        }
        engine::Destroy(plane.object());
        stepper.Frame();
    }
}

}  // namespace
