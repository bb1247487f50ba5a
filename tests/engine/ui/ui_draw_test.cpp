// Drawing the interface tree on a recording batch: canvas order, children over parents, canvas
// group alpha, hidden parts, clipping, and labels laid out at the canvas scale.
#include "engine/ui/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/recording_batch2d.h"
#include "engine/scene/lifecycle.h"
#include "engine/ui/builder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "support/frame_stepper.h"

using namespace engine;
using namespace engine::ui;

namespace {

class UIDrawTest : public ::testing::Test {
protected:
    void SetUp() override { Canvas::SetScreenSize(540, 960); }
    void TearDown() override {
        Canvas::SetScreenSize(1080, 1920);
        Label::TextDrawer = nullptr;
    }

    // A solid image whose red channel names it in the record.
    static UIBuilder Box(UIBuilder parent, int id, float x = 0, float y = 0, float w = 100, float h = 100) {
        return parent.Child("Box" + std::to_string(id)).Anchor(Anchor::TopLeft).Position(x, y).Size(w, h)
            .WithImage(render::Color{static_cast<float>(id) / 100.0f, 1, 1, 1});
    }

    // The ids of the quads drawn, in order.
    std::vector<int> DrawnIds() {
        batch.Begin(540, 960);
        UI::Draw(batch);
        batch.End();
        EXPECT_EQ(batch.unbalanced(), 0);
        std::vector<int> ids;
        for (const auto& q : batch.quads()) ids.push_back(static_cast<int>(q.color.r * 100.0f + 0.5f));
        return ids;
    }

    testing_support::FrameStepper stepper;
    render::RecordingBatch2D batch;
};

TEST_F(UIDrawTest, CanvasesBySortOrderThenDepthFirst) {
    UIBuilder top = UIBuilder::NewCanvas("Top", 5);
    UIBuilder bottom = UIBuilder::NewCanvas("Bottom", -1);
    UIBuilder also = UIBuilder::NewCanvas("AlsoBottom", -1);  // same order: after the one enabled first
    UIBuilder a = Box(top, 10);
    Box(a, 11);
    Box(Box(a, 12), 13);
    Box(top, 14);
    Box(bottom, 20);
    Box(also, 30);
    EXPECT_EQ(DrawnIds(), (std::vector<int>{20, 30, 10, 11, 12, 13, 14}));

    // Raising a canvas's order moves it up; disabling it takes it out.
    bottom.Get<Canvas>().sortOrder = 9;
    EXPECT_EQ(DrawnIds(), (std::vector<int>{30, 10, 11, 12, 13, 14, 20}));
    top.Get<Canvas>().setEnabled(false);
    EXPECT_EQ(DrawnIds(), (std::vector<int>{30, 20}));
}

TEST_F(UIDrawTest, HiddenPartsAreSkipped) {
    UIBuilder canvas = UIBuilder::NewCanvas("HUD");
    UIBuilder a = Box(canvas, 1);
    Box(a, 2);
    UIBuilder b = Box(canvas, 3);
    UIBuilder nested = canvas.Child("Nested");
    nested.Add<Canvas>();
    Box(nested, 4);
    EXPECT_EQ(DrawnIds(), (std::vector<int>{1, 2, 3, 4}));

    a.object().SetActive(false);        // the object and its children
    b.image().setEnabled(false);        // only the image
    nested.Get<Canvas>().setEnabled(false);  // a nested canvas hides its part
    EXPECT_TRUE(DrawnIds().empty());
}

TEST_F(UIDrawTest, CanvasGroupAlphasMultiply) {
    UIBuilder canvas = UIBuilder::NewCanvas("HUD");
    UIBuilder outer = canvas.Child("Outer").Stretch().WithGroup(0.5f);
    Box(outer, 1);
    UIBuilder inner = outer.Child("Inner").Stretch().WithGroup(0.5f);
    UIBuilder box = Box(inner, 2);
    box.image().color.a = 0.8f;
    Box(canvas, 3);
    ASSERT_EQ(DrawnIds(), (std::vector<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(batch.quads()[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(batch.quads()[1].color.a, 0.2f);
    EXPECT_FLOAT_EQ(batch.quads()[2].color.a, 1.0f);  // outside the groups

    // A group at alpha 0 draws nothing below it; a disabled group has no effect.
    inner.Get<CanvasGroup>().alpha = 0;
    EXPECT_EQ(DrawnIds(), (std::vector<int>{1, 3}));
    outer.Get<CanvasGroup>().setEnabled(false);
    inner.Get<CanvasGroup>().setEnabled(false);
    ASSERT_EQ(DrawnIds(), (std::vector<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(batch.quads()[1].color.a, 0.8f);
}

TEST_F(UIDrawTest, ATurnedNodeTurnsItsChildrenToo) {
    UIBuilder canvas = UIBuilder::NewCanvas("HUD");
    UIBuilder turned = Box(canvas, 1);
    Box(turned, 2);
    Box(canvas, 3);
    turned.object().transform().setLocalEulerAngles({0, 0, 30});
    ASSERT_EQ(DrawnIds(), (std::vector<int>{1, 2, 3}));
    // Counter-clockwise angles of the transform turn clockwise-negative on the y-down screen.
    EXPECT_NEAR(batch.quads()[0].rotation, -glm::radians(30.0f), 1e-5);
    EXPECT_NEAR(batch.quads()[1].rotation, -glm::radians(30.0f), 1e-5);
    EXPECT_EQ(batch.quads()[2].rotation, 0.0f);
}

TEST_F(UIDrawTest, MasksAndScrollViewsClipTheirChildren) {
    UIBuilder canvas = UIBuilder::NewCanvas("HUD");
    // Reference (100, 100) to (300, 300): screen (50, 50) to (150, 150).
    UIBuilder masked = Box(canvas, 1, 100, 100, 200, 200).WithMask();
    Box(masked, 2, -100, -100, 1000, 1000);  // spills out on every side
    UIBuilder scroll = Box(canvas, 3, 600, 0, 200, 200);
    scroll.Add<ScrollView>();
    UIBuilder content = Box(scroll, 4, 0, 100, 200, 800);
    EXPECT_EQ(DrawnIds(), (std::vector<int>{1, 2, 3, 4}));
    const auto& q = batch.quads();
    EXPECT_EQ(q[0].dest, (Rect{50, 50, 100, 100}));   // the mask's own image is not clipped
    EXPECT_EQ(q[1].dest, (Rect{50, 50, 100, 100}));   // its child is cut to it
    EXPECT_EQ(q[3].dest, (Rect{300, 50, 100, 50}));   // content below the viewport's top half is cut

    // The clip ends with the masked subtree: a later sibling draws whole.
    Box(canvas, 5, 0, 0, 1000, 1000);
    DrawnIds();
    EXPECT_EQ(batch.quads().back().dest, (Rect{0, 0, 500, 500}));
    (void)content;
}

TEST_F(UIDrawTest, LabelsLayOutAtTheCanvasScaleAndOnlyWhenSomethingChanged) {
    if (!text::FontSet::Default()) GTEST_SKIP() << "fonts not installed";
    struct Drawn {
        float fontSize, boxWidth;
        glm::vec2 origin;
        int visible;
    };
    std::vector<Drawn> drawn;
    Label::TextDrawer = [&](render::Batch2D&, const text::TextLayout& layout, glm::vec2 origin) {
        drawn.push_back({layout.fontSize, layout.lines.empty() ? 0 : layout.lines[0].x, origin, layout.visibleCount});
    };
    UIBuilder canvas = UIBuilder::NewCanvas("HUD");
    UIBuilder b = canvas.Child("Money").Anchor(Anchor::TopLeft).Position(100, 200).Size(400, 100)
                      .WithLabel("12.5M", 40, text::TextAlign::Right);
    Label& label = b.label();
    DrawnIds();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].fontSize, 20);  // 40 reference pixels at scale 0.5
    EXPECT_EQ(drawn[0].origin, glm::vec2(50, 100));
    EXPECT_GT(drawn[0].boxWidth, 100);  // right-aligned in a 200-pixel box
    EXPECT_EQ(drawn[0].visible, 5);

    DrawnIds();
    EXPECT_EQ(label.layoutCount(), 1);  // unchanged: the layout is kept
    label.maxVisibleCharacters = 2;
    DrawnIds();
    EXPECT_EQ(label.layoutCount(), 2);
    EXPECT_EQ(drawn.back().visible, 2);
    b.Scale(1.5f);  // a punch on the label's button grows the text with it
    DrawnIds();
    EXPECT_EQ(label.layoutCount(), 3);
    EXPECT_FLOAT_EQ(drawn.back().fontSize, 30);
    label.text = "13M";
    DrawnIds();
    EXPECT_EQ(label.layoutCount(), 4);

    // Without a drawer nothing is laid out.
    Label::TextDrawer = nullptr;
    label.text = "14M";
    DrawnIds();
    EXPECT_EQ(label.layoutCount(), 4);
}

TEST_F(UIDrawTest, LabelColourAndTintReachTheGlyphs) {
    if (!text::FontSet::Default()) GTEST_SKIP() << "fonts not installed";
    text::Rgba glyphColour;
    Label::TextDrawer = [&](render::Batch2D&, const text::TextLayout& layout, glm::vec2) {
        ASSERT_FALSE(layout.glyphs.empty());
        glyphColour = layout.glyphs[0].color;
    };
    UIBuilder canvas = UIBuilder::NewCanvas("HUD");
    Label& label = canvas.Child("L").Size(400, 100).WithLabel("Go", 40, text::TextAlign::Center,
                                                              render::Color{1, 0, 0, 1}).label();
    DrawnIds();
    EXPECT_EQ(glyphColour, (text::Rgba{255, 0, 0, 255}));
    label.setStateTint({0.5f, 1, 1, 0.5f});
    DrawnIds();
    EXPECT_EQ(glyphColour, (text::Rgba{128, 0, 0, 128}));
}

}  // namespace
