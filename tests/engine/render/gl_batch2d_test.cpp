// The GL batch in a real context (SDL's offscreen driver): scissored clips land on the right rows,
// blending is premultiplied, coverage textures tint, and batches break only where they must.
#include "engine/render/gl_batch2d.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/window.h"
#include "engine/render/textures.h"
#include "support/gl_window.h"


namespace engine::render {
namespace {

constexpr int kW = 64, kH = 48;

class GlBatch2DTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string skip;
        window_ = testing_support::OpenTestWindow("gl test", kW, kH, skip);
        if (!window_) GTEST_SKIP() << skip;
        batch_ = GlBatch2D::Create();
        ASSERT_NE(batch_, nullptr);
    }
    void TearDown() override {
        batch_.reset();
        window_.reset();
    }

    // RGBA at (x, y), y from the top.
    std::array<int, 4> Pixel(int x, int y) const {
        unsigned char p[4] = {};
        glReadBuffer(GL_BACK);
        glReadPixels(x, window_->drawableHeight() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }

    std::unique_ptr<Window> window_;
    std::unique_ptr<GlBatch2D> batch_;
};

void ExpectRgb(std::array<int, 4> got, int r, int g, int b, const char* what) {
    EXPECT_NEAR(got[0], r, 2) << what;
    EXPECT_NEAR(got[1], g, 2) << what;
    EXPECT_NEAR(got[2], b, 2) << what;
}

TEST_F(GlBatch2DTest, ClipsCutAtTheirTopLeftRows) {
    window_->BeginFrame(0, 0, 0);
    batch_->Begin(kW, kH);
    batch_->PushClip({0, 0, 32, 40});
    batch_->PushClip({8, 4, 100, 10});  // effective x 8..32, y 4..14 (from the top)
    batch_->Fill({0, 0, kW, kH}, Color{1, 0, 0, 1});
    batch_->PopClip();
    batch_->PopClip();
    batch_->Fill({40, 30, 10, 10}, Color{0, 0, 1, 1});  // no clip any more
    batch_->End();
    ExpectRgb(Pixel(8, 4), 255, 0, 0, "first pixel inside");
    ExpectRgb(Pixel(31, 13), 255, 0, 0, "last pixel inside");
    ExpectRgb(Pixel(7, 8), 0, 0, 0, "left of the clip");
    ExpectRgb(Pixel(20, 3), 0, 0, 0, "above the clip");
    ExpectRgb(Pixel(20, 14), 0, 0, 0, "below the clip");
    ExpectRgb(Pixel(20, kH - 6), 0, 0, 0, "the clip's mirror image at the bottom");
    ExpectRgb(Pixel(32, 8), 0, 0, 0, "right of the clip");
    ExpectRgb(Pixel(45, 35), 0, 0, 255, "after the pops");
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));  // the next frame's clear must reach everything
}

TEST_F(GlBatch2DTest, BlendsPremultipliedWithTheAlphaStack) {
    window_->BeginFrame(0, 0, 1);  // blue
    batch_->Begin(kW, kH);
    batch_->Fill({0, 0, 10, 10}, Color{1, 1, 1, 0.5f});
    batch_->PushAlpha(0.5f);
    batch_->Fill({10, 0, 10, 10}, Color{1, 0, 0, 1});
    batch_->PushAlpha(0.0f);
    batch_->Fill({20, 0, 10, 10}, Color{1, 1, 1, 1});
    batch_->PopAlpha();
    batch_->PopAlpha();
    batch_->End();
    ExpectRgb(Pixel(5, 5), 128, 128, 255, "half white over blue");
    ExpectRgb(Pixel(15, 5), 128, 0, 128, "red at half alpha over blue");
    ExpectRgb(Pixel(25, 5), 0, 0, 255, "hidden");
}

TEST_F(GlBatch2DTest, DrawsTexturesAndTintedCoverage) {
    // A 2×1 image: opaque green, then fully transparent red (its colour must not show).
    const uint8_t rgba[8] = {0, 255, 0, 255, 255, 0, 0, 0};
    Texture image = CreateTexture(2, 1, rgba, TextureFilter::Nearest);
    const uint8_t cover[2] = {255, 64};
    Texture coverage = CreateCoverageTexture(2, 1, cover);
    ASSERT_NE(image.id, 0u);
    ASSERT_NE(coverage.id, 0u);

    window_->BeginFrame(0, 0, 0);
    batch_->Begin(kW, kH);
    batch_->Quad({0, 0, 20, 10}, &image, {0, 0, 1, 1}, Color{});
    batch_->AlphaQuad({0, 20, 20, 10}, &coverage, {0, 0, 1, 1}, Color{1, 1, 0, 1});
    batch_->End();
    ExpectRgb(Pixel(5, 5), 0, 255, 0, "image texel");
    ExpectRgb(Pixel(15, 5), 0, 0, 0, "transparent texel");
    ExpectRgb(Pixel(2, 25), 255, 255, 0, "full coverage in yellow");
    ExpectRgb(Pixel(18, 25), 64, 64, 0, "quarter coverage");
    EXPECT_EQ(batch_->lastFrame().draws, 2);
    DestroyTexture(image);
    DestroyTexture(coverage);
}

TEST_F(GlBatch2DTest, BreaksBatchesOnlyForTexturesAndScissors) {
    const uint8_t white[4] = {255, 255, 255, 255};
    Texture a = CreateTexture(1, 1, white), b = CreateTexture(1, 1, white);
    window_->BeginFrame(0, 0, 0);
    batch_->Begin(kW, kH);
    for (int i = 0; i < 3; ++i) batch_->Quad({0, 0, 4, 4}, &a, {0, 0, 1, 1}, Color{});
    batch_->AlphaQuad({0, 0, 4, 4}, &a, {0, 0, 1, 1}, Color{});  // coverage shares the draw
    batch_->Quad({0, 0, 4, 4}, &b, {0, 0, 1, 1}, Color{});       // 2: texture
    batch_->PushClip({0, 0, 30, 30});
    batch_->Quad({1, 1, 4, 4}, &b, {0, 0, 1, 1}, Color{});    // inside: no scissor needed
    batch_->Quad({20, 20, 20, 20}, &b, {0, 0, 1, 1}, Color{});  // 3: crosses the edge
    batch_->Quad({40, 40, 4, 4}, &b, {0, 0, 1, 1}, Color{});    // outside: dropped
    batch_->PopClip();
    batch_->Fill({0, 0, 2, 2}, Color{});  // 4: the white texture, no scissor
    batch_->End();
    EXPECT_EQ(batch_->lastFrame().draws, 4);
    EXPECT_EQ(batch_->lastFrame().quads, 8);
    DestroyTexture(a);
    DestroyTexture(b);
}

TEST_F(GlBatch2DTest, FillsJoinADrawWhoseTextureHasAWhiteSpot) {
    // Left half red, right half white: the white spot is the right texel's centre.
    const uint8_t pixels[8] = {255, 0, 0, 255, 255, 255, 255, 255};
    Texture sheet = CreateTexture(2, 1, pixels, TextureFilter::Nearest);
    SetWhiteTexel(&sheet, {0.75f, 0.5f});
    window_->BeginFrame(0, 0, 0);
    batch_->Begin(kW, kH);
    batch_->Quad({0, 0, 10, 10}, &sheet, {0, 0, 0.5f, 1}, Color{});  // red
    batch_->Fill({10, 0, 10, 10}, Color{0, 1, 0, 1});                 // green, from the white spot
    batch_->Quad({20, 0, 10, 10}, &sheet, {0, 0, 0.5f, 1}, Color{});
    batch_->End();
    EXPECT_EQ(batch_->lastFrame().draws, 1);
    ExpectRgb(Pixel(5, 5), 255, 0, 0, "sheet texel");
    ExpectRgb(Pixel(15, 5), 0, 255, 0, "fill tinted from the white spot");
    ClearWhiteTexel(&sheet);
    DestroyTexture(sheet);
}

}  // namespace
}  // namespace engine::render
