// The canvas scaler and anchored rectangles: stretch, corners, pivots, nesting, local scale, and
// panels moved by transform tweens.
#include "engine/ui/ui_rect.h"

#include <gtest/gtest.h>

#include "engine/scene/object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/builder.h"
#include "engine/ui/canvas.h"
#include "support/frame_stepper.h"

using namespace engine;
using namespace engine::ui;

namespace {

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

class UIRectTest : public ::testing::Test {
protected:
    void SetUp() override { Canvas::SetScreenSize(540, 960); }
    void TearDown() override { Canvas::SetScreenSize(1080, 1920); }

    testing_support::FrameStepper stepper;
};

TEST_F(UIRectTest, ScalerMatchesWidthHeightOrBlend) {
    struct Case {
        float w, h, match, scale;
    };
    const Case cases[] = {
        {540, 960, 0, 0.5f},      {540, 960, 1, 0.5f},          // the desktop window: half the reference
        {1080, 1920, 0, 1},       {1080, 1920, 0.5f, 1},         // the reference itself
        {1920, 1080, 0, 1.7778f}, {1920, 1080, 1, 0.5625f},      // landscape, by width or by height
        {1920, 1080, 0.5f, 1},                                    // log blend: 16/9 × 9/16 under a square root
        {720, 1600, 0, 0.6667f},  {720, 1600, 1, 0.8333f},       // a taller phone
        {540, 960, -3, 0.5f},     {1920, 1080, 7, 0.5625f},      // match clamped to 0..1
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CanvasScaler::ScaleFactor({c.w, c.h}, {1080, 1920}, c.match), c.scale, 1e-4f)
            << c.w << "x" << c.h << " match " << c.match;
    }
    EXPECT_EQ(CanvasScaler::ScaleFactor({0, 960}, {1080, 1920}, 0), 1.0f);  // no screen yet
}

TEST_F(UIRectTest, CanvasCoversTheScreenInReferencePixels) {
    UIBuilder canvas = UIBuilder::NewCanvas("HUD");
    const Canvas& c = canvas.Get<Canvas>();
    EXPECT_FLOAT_EQ(c.scaleFactor(), 0.5f);
    EXPECT_FLOAT_EQ(c.size().x, 1080);
    EXPECT_FLOAT_EQ(c.size().y, 1920);
    ExpectRect(canvas.rect().screenRect(), 0, 0, 540, 960);

    Canvas::SetScreenSize(1920, 1080);  // landscape, matching the width: the canvas gets shorter
    EXPECT_NEAR(c.size().y, 607.5f, 1e-3f);
    ExpectRect(canvas.rect().screenRect(), 0, 0, 1920, 1080);

    // Without a scaler a reference pixel is a screen pixel.
    SceneObject& plain = CreateObject("Plain");
    plain.AddComponent<Canvas>();
    EXPECT_FLOAT_EQ(plain.GetComponent<Canvas>()->scaleFactor(), 1.0f);
}

TEST_F(UIRectTest, AnchorsPivotsAndPositionsResolveToScreenPixels) {
    UIBuilder canvas = UIBuilder::NewCanvas("HUD");  // 1080 × 1920 reference at scale 0.5
    struct Case {
        const char* name;
        void (*build)(UIBuilder&);
        Rect expected;  // screen pixels
    };
    const Case cases[] = {
        {"stretch with margins", [](UIBuilder& b) { b.Stretch(10, 20, 30, 40); }, {5, 10, 520, 930}},
        {"top-left corner", [](UIBuilder& b) { b.Anchor(Anchor::TopLeft).Position(100, 50).Size(200, 80); },
         {50, 25, 100, 40}},
        {"bottom-right corner, y down",
         [](UIBuilder& b) { b.Anchor(Anchor::BottomRight).Position(-20, -30).Size(200, 80); }, {430, 905, 100, 40}},
        {"centre, off-centre pivot", [](UIBuilder& b) { b.Pivot({0.25f, 0.75f}).Size(200, 100); },
         {245, 442.5f, 100, 50}},
        {"top bar", [](UIBuilder& b) { b.Anchor(Anchor::StretchTop).Size(0, 160); }, {0, 0, 540, 80}},
        {"right column", [](UIBuilder& b) { b.Anchor(Anchor::StretchRight).Size(300, -100); }, {390, 25, 150, 910}},
        {"anchor box", [](UIBuilder& b) { b.Anchors({0.25f, 0.5f}, {0.75f, 1}).Size(0, 0); }, {135, 480, 270, 480}},
    };
    for (const Case& c : cases) {
        UIBuilder b = canvas.Child(c.name);
        c.build(b);
        SCOPED_TRACE(c.name);
        ExpectRect(b.rect().screenRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }
}

TEST_F(UIRectTest, ChildrenNestAndScaleAboutTheirPivot) {
    UIBuilder canvas = UIBuilder::NewCanvas("HUD");
    UIBuilder panel = canvas.Child("Panel").Size(400, 400);  // reference (340, 760)
    // The right half of the panel, 10 in from every edge.
    UIBuilder half = panel.Child("Half").Anchors({0.5f, 0}, {1, 1}).Size(-20, -20);
    ExpectRect(half.rect().screenRect(), 275, 385, 90, 190);
    UIBuilder corner = panel.Child("Corner").Anchor(Anchor::TopLeft).Size(100, 100);
    ExpectRect(corner.rect().screenRect(), 170, 380, 50, 50);

    // Doubling the panel about its centre doubles its children, which keep their place in it.
    panel.Scale(2);
    ExpectRect(panel.rect().screenRect(), 70, 280, 400, 400);
    ExpectRect(corner.rect().screenRect(), 70, 280, 100, 100);
    ExpectRect(half.rect().screenRect(), 280, 290, 180, 380);

    // A child scaled about a top-left pivot grows right and down only.
    corner.Scale(0.5f);
    ExpectRect(corner.rect().screenRect(), 70, 280, 50, 50);

    // An object without a rectangle covers its parent.
    SceneObject& group = panel.object().CreateChild("Group");
    UIBuilder inner(group.CreateChild("Inner"));
    inner.Stretch();
    ExpectRect(inner.rect().screenRect(), 70, 280, 400, 400);
    ExpectRect(UIRect::PlacementOf(group).screenRect(), 70, 280, 400, 400);

    // Under no canvas the root's rectangle stands on the screen, one reference pixel per pixel.
    UIBuilder loose(CreateObject("Loose"));
    loose.Anchor(Anchor::TopLeft).Position(10, 20).Size(100, 100);
    UIBuilder looseChild = loose.Child("Child").Anchor(Anchor::BottomRight).Size(20, 20);
    ExpectRect(looseChild.rect().screenRect(), 90, 100, 20, 20);
}

TEST_F(UIRectTest, SetSizeKeepsTheAnchorsShare) {
    UIBuilder canvas = UIBuilder::NewCanvas("HUD");
    UIBuilder bar = canvas.Child("Bar").Anchor(Anchor::StretchTop).Size(-100, 160);
    EXPECT_FLOAT_EQ(bar.rect().size().x, 980);
    bar.rect().setSize({500, 200});
    EXPECT_FLOAT_EQ(bar.rect().size().x, 500);
    EXPECT_FLOAT_EQ(bar.rect().size().y, 200);
    EXPECT_FLOAT_EQ(bar.rect().sizeDelta.x, -580);  // still stretched: a wider screen widens it
}

TEST_F(UIRectTest, PanelsSlideWithTransformTweens) {
    UIBuilder canvas = UIBuilder::NewCanvas("HUD");
    // Parked off the right edge, it slides in to the centre.
    UIBuilder panel = canvas.Child("Panel").Size(800, 1200).Position(1080, 0);
    ExpectRect(panel.rect().screenRect(), 610, 180, 400, 600);
    Tweens::LocalMoveTo(panel.object().transform(), glm::vec3(0.0f), 0.25f);
    float lastX = panel.rect().screenRect().x;
    for (int i = 0; i < 20; ++i) {
        stepper.Frame();
        const float x = panel.rect().screenRect().x;
        EXPECT_LE(x, lastX);
        lastX = x;
    }
    ExpectRect(panel.rect().screenRect(), 70, 180, 400, 600);
    Tweens::KillAll();
}

}  // namespace
