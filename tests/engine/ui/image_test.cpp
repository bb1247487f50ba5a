// Image drawing on a recording batch: fills (linear and radial) as quads, nine-slice scaled with the
// canvas, sliced bars cut by a clip, aspect fitting, tints.
#include "engine/ui/image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "engine/render/recording_batch2d.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/ui/builder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui.h"
#include "support/frame_stepper.h"

using namespace engine;
using namespace engine::ui;

namespace {

void ExpectRect(const Rect& r, const Rect& e, float tolerance = 1e-3f) {
    EXPECT_NEAR(r.x, e.x, tolerance);
    EXPECT_NEAR(r.y, e.y, tolerance);
    EXPECT_NEAR(r.width, e.width, tolerance);
    EXPECT_NEAR(r.height, e.height, tolerance);
}

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override { Canvas::SetScreenSize(1080, 1920); }  // one reference pixel per pixel

    // An image at the top-left corner of a fresh canvas.
    Image& MakeImage(float w, float h) {
        UIBuilder canvas = UIBuilder::NewCanvas("Canvas");
        UIBuilder b = canvas.Child("Image").Anchor(Anchor::TopLeft).Size(w, h).WithImage(render::Sprite{&texture});
        return b.image();
    }

    const std::vector<render::RecordedQuad>& Draw() {
        batch.Begin(1080, 1920);
        UI::Draw(batch);
        batch.End();
        EXPECT_EQ(batch.unbalanced(), 0);
        return batch.quads();
    }

    testing_support::FrameStepper stepper;
    render::Texture texture{7, 64, 64};
    render::RecordingBatch2D batch;
};

TEST_F(ImageTest, LinearFillsCutTheQuadAndItsTextureTogether) {
    struct Case {
        FillMethod method;
        FillOrigin origin;
        float amount;
        Rect dest, uv;
    };
    const Case cases[] = {
        {FillMethod::Horizontal, FillOrigin::Default, 0.3f, {0, 0, 60, 100}, {0, 0, 0.3f, 1}},
        {FillMethod::Horizontal, FillOrigin::Right, 0.3f, {140, 0, 60, 100}, {0.7f, 0, 0.3f, 1}},
        {FillMethod::Vertical, FillOrigin::Default, 0.25f, {0, 75, 200, 25}, {0, 0.75f, 1, 0.25f}},  // from the bottom
        {FillMethod::Vertical, FillOrigin::Top, 0.25f, {0, 0, 200, 25}, {0, 0, 1, 0.25f}},
        {FillMethod::Horizontal, FillOrigin::Default, 1.3f, {0, 0, 200, 100}, {0, 0, 1, 1}},  // clamped to full
        {FillMethod::None, FillOrigin::Default, 0.0f, {0, 0, 200, 100}, {0, 0, 1, 1}},        // no fill: amount unused
    };
    for (const Case& c : cases) {
        Image& image = MakeImage(200, 100);
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillAmount = c.amount;
        const auto& quads = Draw();
        ASSERT_EQ(quads.size(), 1u) << c.amount;
        ExpectRect(quads[0].dest, c.dest);
        ExpectRect(quads[0].uv, c.uv);
        EXPECT_EQ(quads[0].texture, &texture);
        image.object().SetActive(false);
    }
}

TEST_F(ImageTest, EmptyOrInvalidFillsDrawNothing) {
    for (float amount : {0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN()}) {
        for (FillMethod method : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360}) {
            Image& image = MakeImage(200, 100);
            image.fillMethod = method;
            image.fillAmount = amount;
            EXPECT_TRUE(Draw().empty()) << amount;
            image.object().SetActive(false);
        }
    }
}

TEST_F(ImageTest, RadialQuartersAreExactQuads) {
    struct Case {
        float amount;
        FillOrigin origin;
        bool clockwise;
        std::vector<Rect> dest;  // a 200 × 200 image
    };
    const Case cases[] = {
        {0.25f, FillOrigin::Default, true, {{100, 0, 100, 100}}},  // from the top, clockwise: top right
        {0.5f, FillOrigin::Default, true, {{100, 0, 100, 200}}},
        {0.75f, FillOrigin::Default, true, {{100, 0, 100, 200}, {0, 100, 100, 100}}},
        {0.25f, FillOrigin::Default, false, {{0, 0, 100, 100}}},   // counter-clockwise: top left
        {0.25f, FillOrigin::Right, true, {{100, 100, 100, 100}}},
        {0.25f, FillOrigin::Bottom, true, {{0, 100, 100, 100}}},
        {0.25f, FillOrigin::Left, true, {{0, 0, 100, 100}}},
        {0.5f, FillOrigin::Left, false, {{0, 100, 200, 100}}},     // from the left, downwards: bottom half
        {1.0f, FillOrigin::Default, true, {{0, 0, 200, 200}}},
    };
    for (const Case& c : cases) {
        Image& image = MakeImage(200, 200);
        image.fillMethod = FillMethod::Radial360;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.fillAmount = c.amount;
        const auto& quads = Draw();
        ASSERT_EQ(quads.size(), c.dest.size()) << c.amount << " origin " << static_cast<int>(c.origin);
        for (size_t i = 0; i < quads.size(); ++i) {
            ExpectRect(quads[i].dest, c.dest[i]);
            // The texture follows the piece: uv is the piece's share of the sprite.
            const Rect& d = c.dest[i];
            ExpectRect(quads[i].uv, {d.x / 200, d.y / 200, d.width / 200, d.height / 200});
        }
        image.object().SetActive(false);
    }
}

// The share of the rectangle within `amount` of a turn clockwise from the top (the angle measured
// in the rectangle's own shares, so any aspect gives the same share), by sampling a fine grid.
float WedgeShare(float amount) {
    constexpr int kGrid = 500;
    const double limit = amount * 2 * std::numbers::pi;
    int inside = 0;
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j) {
            const double dx = (i + 0.5) / kGrid - 0.5, dy = (j + 0.5) / kGrid - 0.5;
            double angle = std::atan2(dx, -dy);
            if (angle < 0) angle += 2 * std::numbers::pi;
            if (angle <= limit) ++inside;
        }
    return static_cast<float>(inside) / (kGrid * kGrid);
}

TEST_F(ImageTest, RadialFillCoversTheWedge) {
    // Strips approximate the wedge; their area stays within 1% of the rectangle of the wedge's, on
    // any aspect, and no strip leaves the rectangle or overlaps another.
    for (glm::vec2 size : {glm::vec2(200, 200), glm::vec2(300, 100)}) {
        for (float amount : {0.05f, 0.1f, 0.3f, 0.45f, 0.6f, 0.9f, 0.99f}) {
            Image& image = MakeImage(size.x, size.y);
            image.fillMethod = FillMethod::Radial360;
            image.fillAmount = amount;
            const auto& quads = Draw();
            float area = 0;
            for (size_t i = 0; i < quads.size(); ++i) {
                const Rect& q = quads[i].dest;
                EXPECT_GE(q.x, -1e-3f);
                EXPECT_GE(q.y, -1e-3f);
                EXPECT_LE(q.xMax(), size.x + 1e-3f);
                EXPECT_LE(q.yMax(), size.y + 1e-3f);
                area += q.width * q.height;
                for (size_t j = 0; j < i; ++j) {
                    const Rect& o = quads[j].dest;
                    const float overlapW = std::min(q.xMax(), o.xMax()) - std::max(q.x, o.x);
                    const float overlapH = std::min(q.yMax(), o.yMax()) - std::max(q.y, o.y);
                    EXPECT_FALSE(overlapW > 1e-3f && overlapH > 1e-3f) << amount << ": pieces " << i << ", " << j;
                }
            }
            EXPECT_NEAR(area / (size.x * size.y), WedgeShare(amount), 0.01f)
                << size.x << "x" << size.y << " at " << amount;
            image.object().SetActive(false);
        }
    }
}

TEST_F(ImageTest, NineSliceBordersScaleWithTheCanvas) {
    Canvas::SetScreenSize(540, 960);  // half scale: 16-pixel borders draw 8 pixels wide
    Image& image = MakeImage(400, 200);
    image.sprite.border = {16, 16, 16, 16};
    image.sliced = true;
    batch.Begin(540, 960);
    UI::Draw(batch);
    batch.End();
    const auto& quads = batch.quads();
    ASSERT_EQ(quads.size(), 9u);
    ExpectRect(quads[0].dest, {0, 0, 8, 8});          // top-left corner
    ExpectRect(quads[0].uv, {0, 0, 0.25f, 0.25f});
    ExpectRect(quads[4].dest, {8, 8, 184, 84});       // centre
    ExpectRect(quads[4].uv, {0.25f, 0.25f, 0.5f, 0.5f});
    ExpectRect(quads[8].dest, {192, 92, 8, 8});       // bottom-right corner

    // Without its middle (a shadow under a card): the eight border pieces, in the same places.
    image.fillCenter = false;
    batch.Begin(540, 960);
    UI::Draw(batch);
    batch.End();
    ASSERT_EQ(batch.quads().size(), 8u);
    ExpectRect(batch.quads()[3].dest, {0, 8, 8, 84});     // left edge
    ExpectRect(batch.quads()[4].dest, {192, 8, 8, 84});   // right edge
    ExpectRect(batch.quads()[7].dest, {192, 92, 8, 8});
}

TEST_F(ImageTest, SlicedBarFillKeepsItsEndsAndClipsTheRest) {
    Image& image = MakeImage(400, 100);
    image.sprite.border = {20, 20, 20, 20};
    image.sliced = true;
    image.fillMethod = FillMethod::Horizontal;
    image.fillAmount = 0.5f;
    const auto& quads = Draw();
    ASSERT_EQ(quads.size(), 6u);  // the right column is clipped away
    for (const auto& q : quads) EXPECT_LE(q.dest.xMax(), 200 + 1e-3f);
    ExpectRect(quads[0].dest, {0, 0, 20, 20});  // the left end is whole
    ExpectRect(quads[1].dest, {20, 0, 180, 20});  // the middle is cut at the fill
    EXPECT_NEAR(quads[1].uv.xMax(), 0.5f, 1e-3f);  // with its texture
}

TEST_F(ImageTest, PreserveAspectCentresTheSprite) {
    render::Texture wide{8, 64, 32};
    Image& image = MakeImage(200, 200);
    image.sprite = render::Sprite{&wide};
    image.preserveAspect = true;
    const auto& quads = Draw();
    ASSERT_EQ(quads.size(), 1u);
    ExpectRect(quads[0].dest, {0, 50, 200, 100});
}

TEST_F(ImageTest, ColourIsTintedAndOverrideSpriteWins) {
    render::Texture pressed{9, 64, 64};
    Image& image = MakeImage(100, 100);
    image.color = {1, 0.5f, 1, 0.8f};
    image.setStateTint({0.5f, 1, 1, 0.5f});
    image.overrideSprite = render::Sprite{&pressed};
    const auto& quads = Draw();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].texture, &pressed);
    EXPECT_FLOAT_EQ(quads[0].color.r, 0.5f);
    EXPECT_FLOAT_EQ(quads[0].color.g, 0.5f);
    EXPECT_FLOAT_EQ(quads[0].color.a, 0.4f);

    // A solid image has no texture; a transparent one draws nothing.
    image.overrideSprite.reset();
    image.sprite = render::Sprite{};
    ASSERT_EQ(Draw().size(), 1u);
    EXPECT_EQ(batch.quads()[0].texture, nullptr);
    image.color.a = 0;
    EXPECT_TRUE(Draw().empty());
}

TEST_F(ImageTest, ANegativeScaleMirrorsTheSpriteAlongThatAxis) {
    struct Case {
        glm::vec3 scale;
        Rect uv;
    };
    const Rect sprite{0.25f, 0.5f, 0.25f, 0.125f};
    for (const Case& c : {Case{{1, 1, 1}, sprite}, Case{{-1, 1, 1}, {0.5f, 0.5f, -0.25f, 0.125f}},
                          Case{{1, -1, 1}, {0.25f, 0.625f, 0.25f, -0.125f}}, Case{{-2, -1, 1}, {0.5f, 0.625f, -0.25f, -0.125f}}}) {
        Image& image = MakeImage(100, 50);
        image.sprite.uv = sprite;
        image.transform().setLocalScale(c.scale);
        const auto& quads = Draw();
        ASSERT_EQ(quads.size(), 1u);
        // The rectangle stays where the scale puts it, with a positive size; only the picture turns over.
        EXPECT_GT(quads[0].dest.width, 0);
        EXPECT_NEAR(quads[0].dest.width, 100 * std::fabs(c.scale.x), 1e-3f);
        ExpectRect(quads[0].uv, c.uv, 1e-6f);
        DestroyImmediate(image.object().parent());  // the next case draws alone
    }
}

}  // namespace
