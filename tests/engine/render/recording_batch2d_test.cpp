// The recording batch: clips intersect and cut quads with their texture coordinates, alphas
// multiply, nine-slices keep their corners, and unbalanced pushes and pops are counted.
#include "engine/render/recording_batch2d.h"

#include <cmath>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace engine::render {
namespace {

// The tolerance is absolute, so one bound serves both pixel positions and texture coordinates. On
// a 64-pixel texture a whole texel is about 0.016, far above 1e-4. Each side is a separate
// non-fatal check, so a failure shows all the sides that differ.
void ExpectRect(const Rect& actual, const Rect& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-4) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-4) << what;
}

TEST(RecordingBatch2D, NestedClipsIntersectAndCutTextureCoordinates) {
    const Texture tex{7, 64, 64};
    // Clips are listed outermost first, in the order they are pushed. The cut rectangles are read
    // only when kept is true, so dropped cases leave them empty.
    struct Case {
        const char* name;
        std::vector<Rect> clips;
        Rect dest, uv;
        bool kept;
        Rect cutDest, cutUv;
    };
    // Cutting takes the same fraction off the texture rectangle as off the destination. In the
    // corner case x and y run 40..60 and the clip starts at 50, so half of each axis is left: u
    // becomes 0.25 + 0.5 * 0.5 = 0.5 with width 0.25, v becomes 0.5 + 0.5 * 0.25 = 0.625 with
    // height 0.125. In the flipped case v starts at 1 and runs by -1, so losing the top half gives
    // 1 - 0.5 = 0.5 with height -0.5.
    const std::vector<Case> cases = {
        {"no clip", {}, {5, 5, 10, 10}, {0, 0, 1, 1}, true, {5, 5, 10, 10}, {0, 0, 1, 1}},
        {"inside both", {{0, 0, 100, 100}, {20, 20, 100, 100}}, {30, 30, 10, 10}, {0, 0, 1, 1}, true, {30, 30, 10, 10}, {0, 0, 1, 1}},
        // The inner clip alone would keep x 20..40; the outer one ends at 30.
        {"cut by the intersection", {{0, 0, 30, 100}, {20, 0, 100, 100}}, {10, 0, 20, 10}, {0, 0, 1, 1}, true,
         {20, 0, 10, 10}, {0.5f, 0, 0.5f, 1}},
        {"corner cut in a sub-rectangle of the texture", {{50, 50, 100, 100}}, {40, 40, 20, 20}, {0.25f, 0.5f, 0.5f, 0.25f},
         true, {50, 50, 10, 10}, {0.5f, 0.625f, 0.25f, 0.125f}},
        // A vertically flipped image keeps its orientation when cut.
        {"flipped coordinates", {{0, 5, 10, 5}}, {0, 0, 10, 10}, {0, 1, 1, -1}, true, {0, 5, 10, 5}, {0, 0.5f, 1, -0.5f}},
        {"outside the inner clip", {{0, 0, 100, 100}, {50, 50, 10, 10}}, {0, 0, 40, 40}, {0, 0, 1, 1}, false, {}, {}},
        {"disjoint clips keep nothing", {{0, 0, 10, 10}, {20, 20, 10, 10}}, {0, 0, 100, 100}, {0, 0, 1, 1}, false, {}, {}},
        {"touching edges are not overlap", {{0, 0, 10, 10}}, {10, 0, 5, 5}, {0, 0, 1, 1}, false, {}, {}},
        {"empty quad", {}, {0, 0, 0, 10}, {0, 0, 1, 1}, false, {}, {}},
        {"negative size", {}, {10, 10, -5, 5}, {0, 0, 1, 1}, false, {}, {}},
    };
    for (const Case& c : cases) {
        // A fresh batch per case keeps clips from leaking into the next one. The clips are never
        // popped and End is not called, because only the recorded quads are read here.
        RecordingBatch2D batch;
        batch.Begin(200, 200);
        for (const Rect& clip : c.clips) batch.PushClip(clip);
        batch.Quad(c.dest, &tex, c.uv, Color{});
        // Fatal because the lines below index the first quad. A dropped quad must leave no record
        // at all, not an empty one.
        ASSERT_EQ(batch.quads().size(), c.kept ? 1u : 0u) << c.name;
        if (c.kept) {
            ExpectRect(batch.quads()[0].dest, c.cutDest, c.name);
            ExpectRect(batch.quads()[0].uv, c.cutUv, c.name);
            EXPECT_EQ(batch.quads()[0].texture, &tex) << c.name;
        }
    }
}

TEST(RecordingBatch2D, PoppingAClipRestoresTheOuterOne) {
    RecordingBatch2D batch;
    batch.Begin(100, 100);
    batch.PushClip({0, 0, 50, 50});
    batch.PushClip({40, 40, 50, 50});  // effective 40..50
    // The same oversized fill is repeated after each pop, so each recorded rectangle is exactly
    // the clip in force at that moment.
    batch.Fill({0, 0, 100, 100}, Color{});
    batch.PopClip();
    batch.Fill({0, 0, 100, 100}, Color{});
    batch.PopClip();
    batch.Fill({0, 0, 100, 100}, Color{});
    batch.End();
    ASSERT_EQ(batch.quads().size(), 3u);
    ExpectRect(batch.quads()[0].dest, {40, 40, 10, 10}, "both clips");
    ExpectRect(batch.quads()[1].dest, {0, 0, 50, 50}, "outer clip");
    ExpectRect(batch.quads()[2].dest, {0, 0, 100, 100}, "no clip");
    EXPECT_EQ(batch.quads()[0].texture, nullptr);  // a fill
    EXPECT_EQ(batch.unbalanced(), 0);
}

TEST(RecordingBatch2D, AlphasMultiplyIntoColoursAndPopBack) {
    RecordingBatch2D batch;
    batch.Begin(10, 10);
    const Color c{0.2f, 0.4f, 0.6f, 0.8f};
    const Rect r{0, 0, 1, 1};
    batch.PushAlpha(0.5f);
    batch.Fill(r, c);
    batch.PushAlpha(0.5f);
    batch.Fill(r, c);
    batch.PushAlpha(3.0f);  // more than opaque is opaque: no change
    batch.Fill(r, c);
    batch.PopAlpha();
    batch.PopAlpha();
    batch.Fill(r, c);
    batch.PopAlpha();
    batch.Fill(r, c);
    batch.PushAlpha(-1.0f);  // below zero hides
    // A quad hidden by alpha is still recorded, with alpha 0, whereas one outside its clip is
    // dropped. That is why six quads are expected below.
    batch.AlphaQuad(r, nullptr, r, c);
    batch.PopAlpha();
    batch.End();
    // The colour's own alpha 0.8 times the stack: 0.8 * 0.5 = 0.4, then 0.8 * 0.25 = 0.2,
    // unchanged under the clamped 3.0. Two pops bring back 0.4, the third 0.8, and the negative
    // alpha clamps to 0.
    const std::vector<float> expected = {0.4f, 0.2f, 0.2f, 0.4f, 0.8f, 0.0f};
    ASSERT_EQ(batch.quads().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Color got = batch.quads()[i].color;
        EXPECT_NEAR(got.a, expected[i], 1e-6) << "quad " << i;
        EXPECT_EQ(got.r, c.r);  // straight alpha: colour channels untouched
        EXPECT_EQ(got.b, c.b);
    }
    EXPECT_TRUE(batch.quads().back().coverage);
    EXPECT_FALSE(batch.quads().front().coverage);
    EXPECT_EQ(batch.unbalanced(), 0);
}

// Sorted column and row edges of the recorded pieces.
struct Grid {
    std::vector<float> xs, ys, us, vs;
};

// Gathers both edges of every quad on each axis and merges values closer than 1e-4. Pieces that
// meet exactly share an edge, so a 3 by 3 grid yields four values per axis, while a gap or an
// overlap would add extra ones.
Grid EdgesOf(const std::vector<RecordedQuad>& quads) {
    Grid g;
    auto add = [](std::vector<float>& v, float a) {
        if (std::none_of(v.begin(), v.end(), [a](float b) { return std::abs(a - b) < 1e-4f; })) v.push_back(a);
    };
    for (const RecordedQuad& q : quads) {
        add(g.xs, q.dest.xMin()), add(g.xs, q.dest.xMax()), add(g.ys, q.dest.yMin()), add(g.ys, q.dest.yMax());
        add(g.us, q.uv.xMin()), add(g.us, q.uv.xMax()), add(g.vs, q.uv.yMin()), add(g.vs, q.uv.yMax());
    }
    for (auto* v : {&g.xs, &g.ys, &g.us, &g.vs}) std::sort(v->begin(), v->end());
    return g;
}

void ExpectValues(const std::vector<float>& actual, const std::vector<float>& expected, const char* what) {
    // Guards the indexing below. A fatal check in a helper leaves only the helper, so the calling
    // test carries on.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4) << what << " [" << i << "]";
}

TEST(RecordingBatch2D, NineSliceKeepsCornersAndStretchesTheRest) {
    // A 32×32 sprite at (128, 0) of a 256×128 atlas, borders left 8, top 4, right 8, bottom 12.
    const Texture atlas{3, 256, 128};
    // The border is in texels, ordered left, top, right, bottom, while the rectangle is in
    // fractions of the atlas: 128 / 256 = 0.5 and 32 / 256 = 0.125.
    const Sprite sprite{&atlas, Rect{0.5f, 0, 0.125f, 0.25f}, glm::vec4(8, 4, 8, 12)};
    RecordingBatch2D batch;
    batch.Begin(400, 400);
    batch.NineSlice({10, 20, 200, 100}, sprite, Color{1, 0, 0, 1});
    batch.End();
    ASSERT_EQ(batch.quads().size(), 9u);
    const Grid g = EdgesOf(batch.quads());
    // Corners keep their size on screen: 10 + 8 = 18 and 210 - 8 = 202 across, 20 + 4 = 24 and 120
    // - 12 = 108 down. Only the middle column and row stretch.
    ExpectValues(g.xs, {10, 18, 202, 210}, "x");
    ExpectValues(g.ys, {20, 24, 108, 120}, "y");
    ExpectValues(g.us, {0.5f, 0.5f + 8 / 256.0f, 0.625f - 8 / 256.0f, 0.625f}, "u");
    ExpectValues(g.vs, {0, 4 / 128.0f, 0.25f - 12 / 128.0f, 0.25f}, "v");
    for (const RecordedQuad& q : batch.quads()) {
        EXPECT_EQ(q.texture, &atlas);
        EXPECT_EQ(q.color, (Color{1, 0, 0, 1}));
    }
    // The top-left corner is drawn at its texture size.
    const auto corner = std::find_if(batch.quads().begin(), batch.quads().end(),
                                     [](const RecordedQuad& q) { return q.dest.x == 10 && q.dest.y == 20; });
    // The search result is dereferenced next, so a missing corner has to stop the test here.
    ASSERT_NE(corner, batch.quads().end());
    ExpectRect(corner->dest, {10, 20, 8, 4}, "corner");
}

TEST(RecordingBatch2D, NineSliceSmallerThanItsCornersShrinksThem) {
    const Texture tex{1, 64, 64};
    const Sprite sprite{&tex, Rect{0, 0, 1, 1}, glm::vec4(16, 16, 16, 16)};
    RecordingBatch2D batch;
    batch.Begin(100, 100);
    // Half the corners' joint size: every corner at half size, no edges or centre left.
    batch.NineSlice({0, 0, 16, 16}, sprite, Color{});
    batch.End();
    // The two 16-pixel borders need 32 pixels but get 16, so each scales to 8. The middle row and
    // column then have no size and their five pieces are not recorded.
    ASSERT_EQ(batch.quads().size(), 4u);
    const Grid g = EdgesOf(batch.quads());
    ExpectValues(g.xs, {0, 8, 16}, "x");
    // The texture cuts stay at 16 / 64 = 0.25 and 48 / 64 = 0.75: the whole corner image is
    // squeezed, not cropped, and the middle of the texture is skipped.
    ExpectValues(g.us, {0, 0.25f, 0.75f, 1}, "u");
}

TEST(RecordingBatch2D, SpriteWithoutBorderIsOneQuad) {
    const Texture tex{1, 64, 64};
    const Sprite sprite{&tex, Rect{0.5f, 0.5f, 0.5f, 0.5f}, glm::vec4(0)};
    RecordingBatch2D batch;
    batch.Begin(100, 100);
    batch.NineSlice({5, 5, 50, 20}, sprite, Color{});
    batch.End();
    ASSERT_EQ(batch.quads().size(), 1u);
    ExpectRect(batch.quads()[0].uv, sprite.uv, "uv");
}

TEST(RecordingBatch2D, CountsUnbalancedPushesAndBeginStartsClean) {
    RecordingBatch2D batch;
    batch.Begin(100, 100);
    batch.PopClip();  // nothing pushed
    batch.PushClip({0, 0, 1, 1});
    batch.PushAlpha(0.5f);
    batch.End();  // two pushes left open
    // One for the pop with nothing pushed, one for the open clip and one for the open alpha. The
    // stray pop is not cancelled by the later push.
    EXPECT_EQ(batch.unbalanced(), 3);

    batch.Begin(100, 100);
    EXPECT_EQ(batch.unbalanced(), 0);
    EXPECT_EQ(batch.clipDepth(), 0u);
    batch.Fill({50, 50, 10, 10}, Color{});  // the clip of the last frame is gone
    batch.End();
    ASSERT_EQ(batch.quads().size(), 1u);
    // The alpha of 0.5 left open in the last frame is gone as well.
    EXPECT_EQ(batch.quads()[0].color.a, 1.0f);
}

TEST(RotationStack, TurnsAboutThePivotAndNestedTurnsCompose) {
    RotationStack turns;
    EXPECT_EQ(turns.Apply({3, 4}), glm::vec2(3, 4));
    // The arc cosine of zero is half of pi, a quarter turn in radians.
    const float quarter = std::acos(0.0f);
    turns.Push({10, 10}, quarter);  // clockwise as seen with y down: right of the pivot goes below it
    // The point lies (10, 0) from the pivot; the turn makes that (0, 10), which lands on (10, 20).
    const glm::vec2 p = turns.Apply({20, 10});
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 20, 1e-4);
    turns.Push({0, 0}, -quarter);  // undoes the turn's angle, about another point
    // The inner turn applies first: (20, 10) -> (10, -20) about the origin, then -> (40, 10) about (10, 10).
    const glm::vec2 q = turns.Apply({20, 10});
    EXPECT_NEAR(q.x, 40, 1e-4);
    EXPECT_NEAR(q.y, 10, 1e-4);
    // The angles cancel, yet the point still moved: opposite turns about different pivots leave a
    // shift, here 20 to the right. A zero angle therefore does not mean that points stay put.
    EXPECT_NEAR(turns.angle(), 0, 1e-6);
    EXPECT_TRUE(turns.Pop());
    EXPECT_TRUE(turns.Pop());
    // Popping an empty stack reports false and leaves points unturned, as the exact comparison
    // below confirms.
    EXPECT_FALSE(turns.Pop());
    EXPECT_EQ(turns.Apply({20, 10}), glm::vec2(20, 10));
}

}  // namespace
}  // namespace engine::render
