// The 2D layer registry (order, ties, changes while drawing) and drawing laid-out text through a batch.
#include "engine/render/renderer2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/icon_sheet.h"
#include "engine/render/recording_batch2d.h"

namespace engine::render {
namespace {

// These tests open no window: the drawing code is handed a RecordingBatch2D, which keeps what it
// was given so that it can be inspected afterwards. The layer tests build their own Renderer2D and
// let each callback append a name to a vector, so the vector's order is the draw order. The text
// tests share a fixture that lays out markup, draws it between Begin and End, and compares the
// recorded quads with the layout's glyphs and sprites.
TEST(Renderer2DLayers, DrawInOrderWithTiesInTheOrderAdded) {
    Renderer2D renderer;
    std::vector<std::string> drawn;
    // The inner lambda copies the name, because the callback runs long after this call's parameter
    // is gone; the vector is shared by reference.
    auto layer = [&drawn](std::string name) { return [&drawn, name](Batch2D&) { drawn.push_back(name); }; };
    renderer.AddLayer(10, layer("hud"));
    renderer.AddLayer(-5, layer("world labels"));
    const int popup = renderer.AddLayer(10, layer("popup"));
    renderer.AddLayer(kDebugOverlayOrder, layer("overlay"));
    renderer.AddLayer(10, layer("toast"));

    RecordingBatch2D batch;
    renderer.DrawLayers(batch, 540, 960);
    // Order -5 comes first, then the three layers of order 10 as added. The overlay was added
    // before the toast but still draws last, so order wins over time of adding.
    EXPECT_EQ(drawn, (std::vector<std::string>{"world labels", "hud", "popup", "toast", "overlay"}));
    EXPECT_EQ(batch.width(), 540);
    EXPECT_FALSE(batch.inFrame());  // Begin and End around the layers

    drawn.clear();
    renderer.RemoveLayer(popup);
    renderer.RemoveLayer(12345);  // unknown ids are ignored
    renderer.DrawLayers(batch, 540, 960);
    EXPECT_EQ(drawn, (std::vector<std::string>{"world labels", "hud", "toast", "overlay"}));
}

TEST(Renderer2DLayers, LayersMayChangeTheRegistryWhileTheyDraw) {
    Renderer2D renderer;
    std::vector<std::string> drawn;
    // The ids exist only once AddLayer has returned, so the callback captures these variables by
    // reference and reads them when it draws.
    int self = 0, later = 0;
    // Removes itself and a later layer, and adds a new one, all during its own draw.
    self = renderer.AddLayer(0, [&](Batch2D&) {
        drawn.push_back("first");
        // The statements after this one still use the callback's captures, so the renderer must
        // keep a callback alive until it returns, even when it has removed itself.
        renderer.RemoveLayer(self);
        renderer.RemoveLayer(later);
        renderer.AddLayer(1, [&drawn](Batch2D&) { drawn.push_back("added"); });
    });
    later = renderer.AddLayer(2, [&drawn](Batch2D&) { drawn.push_back("removed"); });
    RecordingBatch2D batch;
    renderer.DrawLayers(batch, 10, 10);
    // A removal takes effect within the same pass, while an added layer waits for the next one,
    // even though its order 1 was still to come after 0.
    EXPECT_EQ(drawn, (std::vector<std::string>{"first"}));
    drawn.clear();
    renderer.DrawLayers(batch, 10, 10);
    EXPECT_EQ(drawn, (std::vector<std::string>{"added"}));
    EXPECT_EQ(renderer.layerCount(), 1u);
}

class DrawTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        fonts_ = text::FontSet::Default();
        // A skip or a fatal failure in SetUp keeps the test body from running, so the tests use
        // both pointers without checking them.
        if (!fonts_) GTEST_SKIP() << "the game's fonts are not installed";
        icons_ = IconSheet::Default();
        ASSERT_NE(icons_, nullptr) << "assets/sprites/icons.json";
    }
    // With the default of -1 every character is visible; otherwise the count limits how many are
    // drawn.
    text::TextLayout Lay(const std::string& markup, int visible = -1) const {
        text::LayoutOptions o;
        o.fontSize = 30;
        o.fonts = fonts_;
        o.color = {10, 200, 30, 255};
        o.maxVisibleCharacters = visible;
        return text::Layout(markup, o);
    }
    text::FontSet* fonts_ = nullptr;
    const IconSheet* icons_ = nullptr;
};

TEST_F(DrawTextTest, GlyphsComeFromTheAtlasAndSpritesFromTheSheet) {
    const text::TextLayout layout = Lay("Ab<sprite=3>");
    ASSERT_EQ(layout.glyphs.size(), 2u);
    ASSERT_EQ(layout.sprites.size(), 1u);
    RecordingBatch2D batch;
    batch.Begin(200, 100);
    // The fractional origin makes the whole-pixel checks below meaningful.
    const glm::vec2 origin(10.4f, 20.6f);
    DrawText(batch, layout, origin, icons_, fonts_);
    batch.End();
    ASSERT_EQ(batch.quads().size(), 3u);

    for (size_t i = 0; i < 2; ++i) {
        const text::GlyphQuad& g = layout.glyphs[i];
        const RecordedQuad& q = batch.quads()[i];
        SCOPED_TRACE(i);
        EXPECT_TRUE(q.coverage);
        const Texture* page = Renderer2D::Instance().GlyphPage(*fonts_, g.atlas.page);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(q.texture, page);
        // The texture coordinates select exactly the glyph's pixels of its page.
        EXPECT_NEAR(q.uv.x * static_cast<float>(page->width), static_cast<float>(g.atlas.x), 1e-3);
        EXPECT_NEAR(q.uv.y * static_cast<float>(page->height), static_cast<float>(g.atlas.y), 1e-3);
        EXPECT_NEAR(q.uv.width * static_cast<float>(page->width), static_cast<float>(g.atlas.w), 1e-3);
        EXPECT_NEAR(q.uv.height * static_cast<float>(page->height), static_cast<float>(g.atlas.h), 1e-3);
        // Whole pixels, within half a pixel of where the layout put it.
        EXPECT_EQ(q.dest.x, std::round(q.dest.x));
        EXPECT_EQ(q.dest.y, std::round(q.dest.y));
        EXPECT_NEAR(q.dest.x, origin.x + g.x, 0.5f);
        EXPECT_NEAR(q.dest.y, origin.y + g.y, 0.5f);
        EXPECT_EQ(q.dest.width, g.w);
        EXPECT_EQ(q.color, (Color{10 / 255.0f, 200 / 255.0f, 30 / 255.0f, 1}));
    }
    // Sprites are recorded after the glyphs, so the two letters are quads 0 and 1 and the icon is
    // quad 2.
    const RecordedQuad& s = batch.quads()[2];
    const Sprite* money = icons_->Icon(3);
    ASSERT_NE(money, nullptr);
    EXPECT_FALSE(s.coverage);
    EXPECT_EQ(s.texture, money->texture);
    EXPECT_EQ(s.uv, money->uv);
    // Unlike a glyph, a sprite is not snapped to whole pixels: the fraction of the origin stays in
    // its position.
    EXPECT_FLOAT_EQ(s.dest.x, origin.x + layout.sprites[0].x);
    EXPECT_FLOAT_EQ(s.dest.width, layout.sprites[0].w);
    EXPECT_EQ(s.color, (Color{1, 1, 1, 1}));  // sprites keep their own colours
}

TEST_F(DrawTextTest, HiddenCharactersUnknownSpritesAndNoSheetDrawNothing) {
    // "A", the money icon, "B": a reveal that has shown two characters.
    const text::TextLayout partial = Lay("A<sprite=3>B", 2);
    RecordingBatch2D batch;
    batch.Begin(200, 100);
    DrawText(batch, partial, {0, 0}, icons_, fonts_);
    batch.End();
    // A sprite counts as one character of the reveal, so a limit of 2 covers the letter and the
    // icon.
    ASSERT_EQ(batch.quads().size(), 2u);
    EXPECT_TRUE(batch.quads()[0].coverage);   // A
    EXPECT_FALSE(batch.quads()[1].coverage);  // the icon; B is hidden

    const text::TextLayout unknown = Lay("<sprite=5><sprite=999>x<sprite=3>");
    batch.Begin(200, 100);
    DrawText(batch, unknown, {0, 0}, nullptr, fonts_);  // no sheet: glyphs only
    batch.End();
    // Only the x is left, and the count of 1 also shows that Begin drops the previous frame's
    // quads.
    ASSERT_EQ(batch.quads().size(), 1u);
    batch.Begin(200, 100);
    DrawText(batch, unknown, {0, 0}, icons_, fonts_);  // 5 and 999 have no icon
    batch.End();
    // The x and the icon for sprite 3.
    EXPECT_EQ(batch.quads().size(), 2u);
}

}  // namespace
}  // namespace engine::render
