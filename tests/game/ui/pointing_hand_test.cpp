// The pointing hands: the HUD's follow hand placed at its target (mirrored or not, with an offset),
// following a moving HUD element or a world object, its place in the dump; the pulse; the map
// button's hand; the hand over the city and its bob.
#include <gtest/gtest.h>

#include "engine/prefs/prefs.h"
#include "engine/render3d/components.h"
#include "engine/scene/find.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/builder.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "game/ui/gui_manager.h"
#include "game/ui/hud_style.h"
#include "game/ui/island_map.h"
#include "game/ui/pointing_hand.h"
#include "game/world/hand_world_image.h"
#include "hud_world.h"

using namespace game;

namespace {

using economy_test::HudWorld;

// The screen pixel of a hand's fingertip as it is drawn now.
glm::vec2 Fingertip(const FollowHand& hand) { return engine::ui::UIRect::PlacementOf(hand.object()).ToScreen({0, 0}); }
glm::vec2 CentreOf(const engine::SceneObject& o) { return engine::ui::UIRect::PlacementOf(o).screenRect().center(); }

void ExpectNear(glm::vec2 a, glm::vec2 b, float tolerance = 0.01f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

class PointingHandTest : public HudWorld {
protected:
    FollowHand& hand() { return *GUIManager::Instance->FollowHand; }
    // A small square on the HUD, 300 px from its top left.
    engine::SceneObject& HudTarget(const char* name = "Target") {
        engine::ui::UIBuilder canvas(GUIManager::Instance->object());
        return canvas.Child(name).Anchor(engine::ui::Anchor::TopLeft).Position(300, 300).Size(100, 100).WithImage(game::hud::kWhite).object();
    }
};

TEST_F(PointingHandTest, TheFingertipSitsOnTheTargetPlusTheOffsetOnEitherSide) {
    engine::SceneObject& target = HudTarget();
    const float scale = engine::ui::Canvas::screenSize().x / 1080.0f;  // screen pixels per reference pixel
    struct Case {
        bool fromRight;
        float x, y;  // the offset, reference pixels
    };
    for (const Case& c : {Case{true, 0, 0}, Case{false, 0, 0}, Case{true, -50, 0}, Case{false, 40, -30}}) {
        SCOPED_TRACE(testing::Message() << c.fromRight << " " << c.x << "," << c.y);
        hand().ShowHand(target, c.fromRight, c.x, c.y);
        EXPECT_TRUE(hand().Shown());
        EXPECT_FLOAT_EQ(hand().transform().localScale().x, c.fromRight ? 1.0f : -1.0f);
        const glm::vec2 expected = CentreOf(target) + glm::vec2(c.x, c.y) * scale;
        ExpectNear(Fingertip(hand()), expected);
        glm::vec2 dumped;
        ASSERT_TRUE(hand().PointedWindowPoint(dumped));
        ExpectNear(dumped, expected);
        // The hand's picture lies on the side it comes from: below the fingertip, and to its right
        // unless mirrored.
        const engine::Rect drawn = engine::ui::UIRect::PlacementOf(hand().hand.image->object()).screenRect();
        EXPECT_GT(drawn.center().y, expected.y);
        EXPECT_EQ(drawn.center().x > expected.x, c.fromRight);
    }
    hand().HideHand();
    EXPECT_FALSE(hand().Shown());
    glm::vec2 unused;
    EXPECT_FALSE(hand().PointedWindowPoint(unused));
}

TEST_F(PointingHandTest, TheHandFollowsAMovingTargetEveryFrameAndTheDumpSaysWhere) {
    engine::SceneObject& target = HudTarget("MovingTarget");
    hand().ShowHand(target, true, 0, 0);
    stepper.Frame();
    target.GetComponent<engine::ui::UIRect>()->setAnchoredPosition({700, 1200});
    stepper.Frame();
    ExpectNear(Fingertip(hand()), CentreOf(target));

    nlohmann::json dump;
    hand().DumpState(dump);
    EXPECT_EQ(dump["Hands"]["FollowHand"]["Target"], "MovingTarget");
    EXPECT_NEAR(dump["Hands"]["FollowHand"]["X"].get<float>(), CentreOf(target).x, 0.01f);
    EXPECT_NEAR(dump["Hands"]["FollowHand"]["Y"].get<float>(), CentreOf(target).y, 0.01f);

    // A target that goes leaves the hand where it was, out of the dump, and nothing breaks.
    const glm::vec2 last = Fingertip(hand());
    engine::Destroy(target);
    stepper.Frame();
    stepper.Frame();
    ExpectNear(Fingertip(hand()), last);
    nlohmann::json after;
    hand().DumpState(after);
    EXPECT_FALSE(after.contains("Hands"));
}

TEST_F(PointingHandTest, AWorldTargetIsProjectedThroughTheCamera) {
    engine::SceneObject& eye = engine::CreateObject("Eye");
    eye.transform().setPosition({0, 50, -50});
    eye.transform().setLocalEulerAngles({45, 0, 0});
    auto& camera = eye.AddComponent<engine::render3d::Camera>();
    camera.isMain = true;
    camera.orthographicSize = 20;
    engine::render3d::Camera::SetScreenSize(540, 960);
    engine::SceneObject& car = engine::CreateObject("Car");
    car.transform().setPosition({3, 0, 0});
    hand().ShowHand(car, false, 0, 0);
    for (float x : {3.0f, -6.0f}) {
        car.transform().setPosition({x, 0, 0});
        stepper.Frame();
        const glm::vec3 at = camera.WorldToScreenPoint(car.transform().position());
        ExpectNear(Fingertip(hand()), {at.x, at.y});
    }
    hand().HideHand();
}

TEST_F(PointingHandTest, ThePulseShrinksToNineTenthsAndBackAndStopsWhenHidden) {
    engine::SceneObject& target = HudTarget();
    hand().ShowHand(target);
    engine::Transform& image = hand().hand.image->transform();
    float smallest = 1;
    float largest = 0;
    stepper.setFrameSeconds(0.01);
    for (int i = 0; i < 100; ++i) {
        stepper.Frame();
        smallest = std::min(smallest, image.localScale().x);
        largest = std::max(largest, image.localScale().x);
    }
    EXPECT_NEAR(smallest, 0.9f, 0.005f);
    EXPECT_NEAR(largest, 1.0f, 0.005f);
    // Hidden halfway down, it comes back at its own size, and stays so.
    while (image.localScale().x > 0.95f) stepper.Frame();
    hand().HideHand();
    EXPECT_FLOAT_EQ(image.localScale().x, 1.0f);
    stepper.Frames(10);
    EXPECT_FLOAT_EQ(image.localScale().x, 1.0f);
}

TEST_F(PointingHandTest, TheMapButtonsHandUntilTheMapIsFirstOpened) {
    engine::Prefs::Current().DeleteKey("map_show");
    MapButton::Instance->ShowHandIfMapNowShownBefore();
    ASSERT_TRUE(hand().Shown());
    EXPECT_EQ(hand().target(), &MapButton::Instance->object());
    ExpectNear(Fingertip(hand()), CentreOf(MapButton::Instance->object()));
    IslandMap::Instance->Show();  // with citizens in the city: the map counts as seen
    EXPECT_FALSE(hand().Shown());
    IslandMap::Instance->Hide();
    MapButton::Instance->ShowHandIfMapNowShownBefore();
    EXPECT_FALSE(hand().Shown());
}

TEST_F(PointingHandTest, TheTutorialsHandsAreHiddenUntilShownAndDumpWhereTheyPoint) {
    const GUIManager& gui = *GUIManager::Instance;
    ASSERT_TRUE(gui.PromoteHand1 && gui.PromoteHand2 && IslandMap::Instance->IslandHand);
    for (engine::SceneObject* h : {gui.PromoteHand1, gui.PromoteHand2, IslandMap::Instance->IslandHand}) EXPECT_FALSE(h->activeSelf());
    gui.PromoteHand1->SetActive(true);
    gui.PromoteHand2->SetActive(true);
    nlohmann::json dump;
    for (const HandMarker* m : engine::FindObjectsOfType<HandMarker>()) m->DumpState(dump);
    const engine::Rect button = engine::ui::UIRect::PlacementOf(gui.promoteButton->object()).screenRect();
    for (const char* name : {"PromoteHand1", "PromoteHand2"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(dump["Hands"].contains(name));
        const glm::vec2 at(dump["Hands"][name]["X"].get<float>(), dump["Hands"][name]["Y"].get<float>());
        EXPECT_TRUE(button.Contains(at));  // a tap there promotes
        EXPECT_EQ(dump["Hands"][name]["Target"], "PromoteButton");
    }
    EXPECT_LT(dump["Hands"]["PromoteHand1"]["X"].get<float>(), button.center().x);
    EXPECT_GT(dump["Hands"]["PromoteHand2"]["X"].get<float>(), button.center().x);
}

// The hand over the city, without a picture: its place, its bob and where it says it points.
class WorldHandTest : public HudWorld {};

TEST_F(WorldHandTest, ItHoversFourUnitsUpAndBobsOneMoreEachSecondWhereverItIsShownAgain) {
    HandWorldImage& world = engine::CreateObject("WorldHand").AddComponent<HandWorldImage>();
    ASSERT_EQ(HandWorldImage::Instance, &world);
    EXPECT_FALSE(world.Shown());
    stepper.setFrameSeconds(0.02);
    for (const glm::vec3 at : {glm::vec3(10, 0, 5), glm::vec3(-20, 2, 8)}) {
        SCOPED_TRACE(at.y);
        world.Show(at);
        ASSERT_TRUE(world.Shown());
        const engine::Transform& t = world.hand->transform();
        float low = 1e9f, high = -1e9f;
        for (int i = 0; i < 150; ++i) {  // three seconds: up, down, up
            stepper.Frame();
            low = std::min(low, t.position().y);
            high = std::max(high, t.position().y);
            EXPECT_NEAR(t.position().x, at.x, 1e-4f);
            EXPECT_NEAR(t.position().z, at.z, 1e-4f);
        }
        EXPECT_NEAR(low, at.y + 4, 0.01f);
        EXPECT_NEAR(high, at.y + 5, 0.01f);
    }
    world.Hide();
    EXPECT_FALSE(world.Shown());
    const float y = world.hand->transform().position().y;
    stepper.Frames(20);
    EXPECT_FLOAT_EQ(world.hand->transform().position().y, y);  // the bob ended with it
}

}  // namespace
