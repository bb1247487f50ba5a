// Text layout with the game's fonts: wrapping, alignment, positions, auto-shrink, reveal, fallback, atlas.
#include "engine/text/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>

#include <unistd.h>

namespace engine::text {
namespace {

// Runs the text layout on real font files and compares the resulting quads, lines and flags with
// values worked out by hand or measured by simpler layouts. The fixture supplies the font set and
// builds the options, and most expectations are relative, such as a width taken from WidthOf, so
// they do not depend on exact glyph sizes. Later tests go below the layout: shaping with fallback,
// the cached bitmaps in the atlas, the atlas alone with synthetic tiles, and the search for font
// files.
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        fonts_ = FontSet::Default();
        // A skip raised in SetUp keeps the test body from running, which is why the tests use
        // fonts_ without a null check.
        if (!fonts_) GTEST_SKIP() << "fonts-roboto-unhinted or fonts-dejavu-core is not installed";
    }

    // Zero for width or height means no limit in that direction: nothing wraps at width 0, and a
    // height of 0 never makes fits false.
    LayoutOptions Options(float width = 0, float height = 0, float size = 36) const {
        LayoutOptions o;
        o.width = width;
        o.height = height;
        o.fontSize = size;
        o.fonts = fonts_;
        return o;
    }

    // Width of a text on one unbounded line.
    float WidthOf(const std::string& text, float size = 36) const { return Layout(text, Options(0, 0, size)).width; }

    FontSet* fonts_ = nullptr;
};

TEST_F(TextLayoutTest, EmptyTextHasNothing) {
    // The second text has tags but no characters, and must give the same result as the empty one:
    // not even an empty line, whereas a lone trailing line break does open one.
    for (const std::string text : {"", "<b><#F00></color></b>"}) {
        const TextLayout l = Layout(text, Options(300, 100));
        EXPECT_TRUE(l.fontsLoaded);
        EXPECT_TRUE(l.glyphs.empty()) << text;
        EXPECT_TRUE(l.sprites.empty()) << text;
        EXPECT_TRUE(l.lines.empty()) << text;
        EXPECT_EQ(l.width, 0);
        EXPECT_EQ(l.height, 0);
        EXPECT_EQ(l.characterCount, 0);
        EXPECT_EQ(l.visibleCount, 0);
        EXPECT_EQ(l.fontSize, 36);
        EXPECT_TRUE(l.fits);
    }
}

TEST_F(TextLayoutTest, WrapsAfterTheLastSpaceThatFits) {
    const std::string text = "alpha beta gamma";
    const float twoWords = WidthOf("alpha beta");

    // Room for two words: "alpha beta " stays together, its trailing space outside the measured width.
    TextLayout l = Layout(text, Options(twoWords + 2));
    ASSERT_EQ(l.lines.size(), 2u);
    // Five letters, a space, four letters and the trailing space make 11, so "gamma" starts at
    // character 11. The space belongs to the line's count but not to its width.
    EXPECT_EQ(l.lines[0].charCount, 11);
    EXPECT_EQ(l.lines[1].firstChar, 11);
    EXPECT_NEAR(l.lines[0].width, twoWords, 0.5f);
    EXPECT_NEAR(l.lines[1].width, WidthOf("gamma"), 0.5f);
    EXPECT_TRUE(l.fits);

    // A little less room: "beta" moves down and the second line starts at its 'b'.
    l = Layout(text, Options(twoWords - 2));
    // At least two, not exactly two: whether "beta gamma" still fits in this width depends on the
    // letter widths of the installed font.
    ASSERT_GE(l.lines.size(), 2u);
    EXPECT_EQ(l.lines[0].charCount, 6);
    EXPECT_EQ(l.lines[1].firstChar, 6);
    for (const LineMetrics& line : l.lines) EXPECT_LE(line.width, twoWords - 2);

    // The wrapped line begins at the box's left edge, where an unwrapped "beta" would.
    const GlyphQuad* firstOfSecond = nullptr;
    // The pointer refers into l.glyphs, so l must not be assigned again until the last use of
    // firstOfSecond.
    for (const GlyphQuad& g : l.glyphs)
        if (g.charIndex == 6) firstOfSecond = &g;
    ASSERT_NE(firstOfSecond, nullptr);
    EXPECT_NEAR(firstOfSecond->x, Layout("beta", Options()).glyphs[0].x, 0.01f);
    // y grows downwards. The margin is less than a full line because 'b' is taller than 'a', which
    // brings the tops of the two quads closer together than the lines are.
    EXPECT_GT(firstOfSecond->y, l.glyphs[0].y + 30);
}

TEST_F(TextLayoutTest, CutsAWordOnlyWhenItCannotFitAndSaysSo) {
    const std::string word = "Supercalifragilistic";
    TextLayout l = Layout(word, Options(80));
    ASSERT_GT(l.lines.size(), 2u);
    int chars = 0;
    for (const LineMetrics& line : l.lines) {
        EXPECT_LE(line.width, 80.0f);
        // Each line must take at least one character even in a very narrow box, or cutting the
        // word would make no progress.
        EXPECT_GT(line.charCount, 0);
        chars += line.charCount;
    }
    // The word has 20 letters, so the sum shows that the cuts neither drop nor repeat a character.
    EXPECT_EQ(chars, 20);
    // Every line is within the 80 px, yet fits is false: having to cut a word counts as not
    // fitting.
    EXPECT_FALSE(l.fits);

    // Without wrapping it stays on one line, wider than the box.
    LayoutOptions o = Options(80);
    o.wordWrap = false;
    l = Layout(word, o);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_GT(l.width, 80.0f);
    EXPECT_FALSE(l.fits);
}

TEST_F(TextLayoutTest, AlignsEachLineByTheTagAtItsStart) {
    const float w = WidthOf("abc");
    LayoutOptions o = Options(400);
    o.align = TextAlign::Right;  // lines without a tag
    const TextLayout l =
        Layout("<align=center>abc</align=center>\n<align=left>abc</align=left>\nabc\n<align=right>abc</align>", o);
    ASSERT_EQ(l.lines.size(), 4u);
    EXPECT_NEAR(l.lines[0].x, (400 - w) / 2, 0.01f);
    EXPECT_NEAR(l.lines[1].x, 0, 0.01f);
    // The first two lines closed their tags, so the third has none in effect and falls back to the
    // alignment in the options.
    EXPECT_NEAR(l.lines[2].x, 400 - w, 0.01f);
    EXPECT_NEAR(l.lines[3].x, 400 - w, 0.01f);
    EXPECT_EQ(l.lines[0].align, TextAlign::Center);
    // The glyphs move with their line.
    ASSERT_EQ(l.glyphs.size(), 12u);
    // Glyphs 0, 3 and 6 are the 'a' of the first three lines. Subtracting two of them cancels the
    // letter's own offset from the pen and leaves just the shift of the line.
    EXPECT_NEAR(l.glyphs[0].x - l.glyphs[3].x, (400 - w) / 2, 0.01f);
    EXPECT_NEAR(l.glyphs[6].x - l.glyphs[3].x, 400 - w, 0.01f);

    // Without a box width, lines align within the widest one.
    const TextLayout free = Layout("<align=center>a</align>\nabcdef", Options());
    EXPECT_NEAR(free.lines[0].x, (WidthOf("abcdef") - WidthOf("a")) / 2, 0.01f);
}

TEST_F(TextLayoutTest, AlignsTheBlockVertically) {
    LayoutOptions o = Options(300, 200);
    o.verticalAlign = VerticalAlign::Middle;
    TextLayout l = Layout("one\ntwo", o);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_NEAR(l.lines[0].top, (200 - l.height) / 2, 0.01f);
    o.verticalAlign = VerticalAlign::Bottom;
    l = Layout("one\ntwo", o);
    EXPECT_NEAR(l.lines[1].top + l.lines[1].height, 200, 0.01f);
}

TEST_F(TextLayoutTest, PositionTagMovesThePenToAShareOfTheBoxWidth) {
    // A quad's x includes the glyph's offset from the pen, so the position of a lone 'b' is
    // subtracted below to leave the pen movement alone: 50% of 300 is 150.
    const float alone = Layout("b", Options(300)).glyphs[0].x;
    TextLayout l = Layout("aaaa<pos=50%>b", Options(300));
    ASSERT_EQ(l.glyphs.size(), 5u);
    EXPECT_NEAR(l.glyphs[4].x - alone, 150, 0.01f);
    // The line's width runs from its start to the final pen position, so the gap skipped by the
    // tag is part of it.
    EXPECT_NEAR(l.lines[0].width, 150 + WidthOf("b"), 0.01f);

    // Columns of the boost list line up whatever the first column holds.
    l = Layout("<sprite=14>2<pos=15%>x<pos=70%>1h\n<sprite=14>10<pos=15%>x<pos=70%>59m", Options(600));
    ASSERT_EQ(l.lines.size(), 2u);
    std::vector<float> xs;
    for (const GlyphQuad& g : l.glyphs)
        if (g.charIndex == 2 || g.charIndex == 9) xs.push_back(g.x);  // the two 'x'
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_NEAR(xs[0], xs[1], 0.01f);
    // 15% of the 600 px box is 90.
    EXPECT_NEAR(xs[0] - Layout("x", Options(600)).glyphs[0].x, 90, 0.01f);

    // Pixel positions need no box; percentages without one are ignored.
    EXPECT_NEAR(Layout("a<pos=200>b", Options()).glyphs[1].x - alone, 200, 0.01f);
    EXPECT_NEAR(Layout("a<pos=50%>b", Options()).width, WidthOf("ab"), 0.01f);
}

TEST_F(TextLayoutTest, AutoShrinkFindsTheLargestStepThatFits) {
    const std::string text =
        "Research upgrades to earn more money from every citizen, store and car in every city you build.";
    LayoutOptions o = Options(300, 120, 48);
    // The text has to overflow at 48, otherwise the shrinking below would have nothing to do and
    // the test would prove nothing.
    ASSERT_FALSE(Layout(text, o).fits);

    o.autoShrink = true;
    o.minFontSize = 8;
    const TextLayout l = Layout(text, o);
    EXPECT_TRUE(l.fits);
    EXPECT_LT(l.fontSize, 48);
    EXPECT_GE(l.fontSize, 8);
    EXPECT_FLOAT_EQ(l.fontSize, std::round(l.fontSize));  // whole steps of 1 px from 48
    EXPECT_LE(l.height, 120.0f);
    for (const LineMetrics& line : l.lines) EXPECT_LE(line.width, 300.0f);

    // One step larger would not have fitted.
    LayoutOptions larger = Options(300, 120, l.fontSize + 1);
    // These options are built afresh without autoShrink, so the text is laid out at exactly this
    // size.
    EXPECT_FALSE(Layout(text, larger).fits);

    // The floor holds even when nothing fits there.
    o.height = 10;
    o.minFontSize = 20;
    const TextLayout floor = Layout(text, o);
    EXPECT_FLOAT_EQ(floor.fontSize, 20);
    EXPECT_FALSE(floor.fits);
}

TEST_F(TextLayoutTest, AutoShrinkScalesAbsoluteSizesWithTheBase) {
    LayoutOptions o = Options(200, 60, 48);
    o.autoShrink = true;
    o.minFontSize = 4;
    const TextLayout l = Layout("<size=24>a long line of small print that must wrap <sprite=3></size>", o);
    ASSERT_EQ(l.sprites.size(), 1u);
    // The size must really have dropped: at 48 the next check would expect 24 whether or not the
    // tag's size is scaled.
    EXPECT_LT(l.fontSize, 48);
    // The tag's 24 px is half the base of 48 and stays half. At a base of 40, for example, the
    // sprite would be 24 * 40 / 48 = 20 px high.
    EXPECT_NEAR(l.sprites[0].h, 24 * l.fontSize / 48, 0.01f);
}

TEST_F(TextLayoutTest, SpritesStandOnTheBaselineAtTheirTextSize) {
    LayoutOptions o = Options();
    o.spriteScale = 0.9f;
    const TextLayout l = Layout("Ab<sprite=3><size=50%><sprite=13></size>", o);
    ASSERT_EQ(l.sprites.size(), 2u);
    ASSERT_EQ(l.lines.size(), 1u);
    const float baseline = l.lines[0].baseline;
    EXPECT_EQ(l.sprites[0].index, 3);
    // The scale applies to the text size in effect at the sprite: 36 * 0.9 = 32.4 here, and 18 *
    // 0.9 = 16.2 for the second one inside the 50% tag.
    EXPECT_NEAR(l.sprites[0].h, 36 * 0.9f, 0.01f);
    EXPECT_NEAR(l.sprites[0].w, l.sprites[0].h, 0.01f);
    EXPECT_NEAR(l.sprites[0].y + l.sprites[0].h, baseline, 0.01f);
    EXPECT_NEAR(l.sprites[0].x, WidthOf("Ab"), 0.01f);
    EXPECT_EQ(l.sprites[1].index, 13);
    EXPECT_NEAR(l.sprites[1].h, 18 * 0.9f, 0.01f);
    EXPECT_NEAR(l.sprites[1].y + l.sprites[1].h, baseline, 0.01f);
    EXPECT_NEAR(l.sprites[1].x, l.sprites[0].x + l.sprites[0].w, 0.01f);
    // A capital letter stands on the same line (its bitmap reaches the baseline, give or take a pixel).
    EXPECT_NEAR(l.glyphs[0].y + l.glyphs[0].h, baseline, 1.5f);
}

TEST_F(TextLayoutTest, VisibleLimitHidesLaterCharactersAndCountsASpriteAsOne) {
    const std::string text = "<sprite=3>ab<b>cd</b>";
    const TextLayout all = Layout(text, Options());
    LayoutOptions o = Options();
    o.maxVisibleCharacters = 2;
    const TextLayout part = Layout(text, o);

    // The sprite is character 0 and the letters are 1 to 4. A limit of 2 therefore shows the
    // sprite and 'a', though glyphs holds just the four letters.
    EXPECT_EQ(part.characterCount, 5);
    EXPECT_EQ(part.visibleCount, 2);
    ASSERT_EQ(part.sprites.size(), 1u);
    EXPECT_TRUE(part.sprites[0].visible);
    ASSERT_EQ(part.glyphs.size(), 4u);
    EXPECT_TRUE(part.glyphs[0].visible);  // 'a' is the second character
    EXPECT_FALSE(part.glyphs[1].visible);
    EXPECT_FALSE(part.glyphs[3].visible);
    // Hidden characters keep their places, so the reveal does not move the text.
    for (size_t i = 0; i < all.glyphs.size(); ++i) EXPECT_EQ(part.glyphs[i].x, all.glyphs[i].x);

    // Zero is a real limit that hides everything, unlike a zero width or height, which means
    // unbounded.
    o.maxVisibleCharacters = 0;
    const TextLayout none = Layout(text, o);
    EXPECT_EQ(none.visibleCount, 0);
    EXPECT_FALSE(none.sprites[0].visible);
    o.maxVisibleCharacters = 99;
    EXPECT_EQ(Layout(text, o).visibleCount, 5);
}

TEST_F(TextLayoutTest, GlyphsRobotoLacksComeFromTheFallbackFace) {
    const char32_t check = U'\u2713';
    // Glyph index 0 means the face has no glyph for the character. If the regular face had the
    // tick, the fallback would not be used and the checks below would fail.
    ASSERT_EQ(fonts_->GlyphIndex(FaceId::Regular, check), 0u);
    const uint32_t fallbackGlyph = fonts_->GlyphIndex(FaceId::Fallback, check);
    ASSERT_NE(fallbackGlyph, 0u);

    std::vector<ShapedGlyph> shaped;
    fonts_->Shape("a\u2713b", false, shaped);
    ASSERT_EQ(shaped.size(), 3u);
    EXPECT_EQ(shaped[0].face, FaceId::Regular);
    EXPECT_EQ(shaped[1].face, FaceId::Fallback);
    EXPECT_EQ(shaped[1].glyph, fallbackGlyph);
    // Clusters are byte offsets into the UTF-8 text: the tick starts at byte 1 and takes three
    // bytes, so 'b' is at 4.
    EXPECT_EQ(shaped[1].cluster, 1u);
    EXPECT_EQ(shaped[2].face, FaceId::Regular);
    EXPECT_EQ(shaped[2].cluster, 4u);
    // Shape takes plain text, so the angle brackets are ordinary characters here. The vector is
    // reused, and the count of 3 below shows that its old contents are replaced, not appended to.
    fonts_->Shape("<\u2713>", true, shaped);
    ASSERT_EQ(shaped.size(), 3u);
    EXPECT_EQ(shaped[0].face, FaceId::Bold);
    EXPECT_EQ(shaped[1].face, FaceId::Fallback);

    // In a layout the tick is drawn from the fallback's bitmap.
    const TextLayout l = Layout("a\u2713", Options());
    ASSERT_EQ(l.glyphs.size(), 2u);
    // charIndex counts characters and not bytes, unlike the cluster above.
    EXPECT_EQ(l.glyphs[1].charIndex, 1);
    EXPECT_EQ(l.glyphs[1].atlas, fonts_->Glyph(FaceId::Fallback, fallbackGlyph, 36).rect);
    EXPECT_GT(l.glyphs[1].w, 10);
}

TEST_F(TextLayoutTest, LinesStackByTheirTallestContent) {
    // Font metrics are per unit of font size, so they are multiplied by the pixel size.
    const float lineHeight = fonts_->metrics().lineHeight() * 36;
    TextLayout l = Layout("a\n\nb\n", Options());
    ASSERT_EQ(l.lines.size(), 4u);  // the final break opens an empty last line
    for (size_t i = 0; i < l.lines.size(); ++i) {
        EXPECT_NEAR(l.lines[i].top, lineHeight * static_cast<float>(i), 0.01f);
        EXPECT_NEAR(l.lines[i].baseline - l.lines[i].top, fonts_->metrics().ascender * 36, 0.01f);
    }
    EXPECT_NEAR(l.height, 4 * lineHeight, 0.01f);
    // A break belongs to the line it ends. The characters are 'a' 0, breaks 1 and 2, 'b' 3, break
    // 4, so the last line starts at 5 and holds none.
    EXPECT_EQ(l.lines[1].charCount, 1);
    EXPECT_EQ(l.lines[3].firstChar, 5);
    EXPECT_EQ(l.lines[3].charCount, 0);

    // A doubled word makes its line twice as tall; an empty line takes the size of its break.
    l = Layout("a<size=200%>B</size>\nc<size=200%>\n</size>", Options());
    ASSERT_EQ(l.lines.size(), 3u);
    EXPECT_NEAR(l.lines[0].height, 2 * lineHeight, 0.01f);
    // The 'c' has normal size; it is the enlarged break at its end that doubles this line. The
    // line after it is empty and takes its height from the same break, although the size tag is
    // closed there.
    EXPECT_NEAR(l.lines[1].height, 2 * lineHeight, 0.01f);
    EXPECT_NEAR(l.lines[2].height, 2 * lineHeight, 0.01f);
}

TEST_F(TextLayoutTest, ColoursCombineTagsAlphaAndTheLabelColour) {
    LayoutOptions o = Options();
    o.color = Rgba{10, 20, 30, 128};
    const TextLayout l = Layout("<#FF0000>r</color>w<alpha=#55>a<#00FF0080>g<sprite=1>", o);
    ASSERT_EQ(l.glyphs.size(), 4u);
    EXPECT_EQ(l.glyphs[0].color, (Rgba{255, 0, 0, 128}));
    EXPECT_EQ(l.glyphs[1].color, (Rgba{10, 20, 30, 128}));
    // The alphas are multiplied and rounded to nearest: 128 * 85 / 255 = 42.67 gives 43. The
    // colour tag after it does not reset the alpha tag, so its product is 64.25 * 85 / 255 = 21.4,
    // giving 21.
    EXPECT_EQ(l.glyphs[2].color, (Rgba{10, 20, 30, 43}));  // 128 * 0x55 / 255
    EXPECT_EQ(l.glyphs[3].color, (Rgba{0, 255, 0, 21}));   // 128 * 0x80 / 255 * 0x55 / 255
    ASSERT_EQ(l.sprites.size(), 1u);
    // Without tinting, a sprite is drawn white and takes just the combined alpha from the text;
    // with tintSprites it also takes the text colour.
    EXPECT_EQ(l.sprites[0].color, (Rgba{255, 255, 255, 21}));  // icons keep their colours
    o.tintSprites = true;
    EXPECT_EQ(Layout("<#00FF0080>g<sprite=1>", o).sprites[0].color, (Rgba{0, 255, 0, 64}));
}

TEST_F(TextLayoutTest, BoldUsesTheBoldFace) {
    // Ink of a glyph quad's bitmap: the bold face covers more of it.
    auto ink = [&](const GlyphQuad& g) {
        // A page stores one byte per pixel, row by row, so the page's width and not the glyph's is
        // the stride.
        const AtlasPage& p = fonts_->atlas().pages()[static_cast<size_t>(g.atlas.page)];
        long sum = 0;
        for (int y = 0; y < g.atlas.h; ++y)
            for (int x = 0; x < g.atlas.w; ++x)
                sum += p.pixels[static_cast<size_t>(g.atlas.y + y) * static_cast<size_t>(p.width) +
                                static_cast<size_t>(g.atlas.x + x)];
        return sum;
    };
    const TextLayout l = Layout("m<b>m</b>m", Options());
    ASSERT_EQ(l.glyphs.size(), 3u);
    // The same glyph at the same size and face shares one bitmap in the atlas.
    EXPECT_EQ(l.glyphs[0].atlas, l.glyphs[2].atlas);
    EXPECT_GT(ink(l.glyphs[1]), ink(l.glyphs[0]) * 5 / 4);
}

TEST_F(TextLayoutTest, WarmTextDoesNotTouchTheAtlas) {
    const std::string text = "<b>Warm</b> cache <sprite=3>123";
    // The first pass puts the bitmaps into the atlas; once the flag is cleared, a second pass that
    // needs nothing new must leave it clear.
    Layout(text, Options());
    fonts_->atlas().MarkClean();
    Layout(text, Options());
    EXPECT_FALSE(fonts_->atlas().dirty());
    Layout(text, Options(0, 0, 37));  // a new size is new bitmaps
    EXPECT_TRUE(fonts_->atlas().dirty());
}

TEST(GlyphAtlasTest, GrowsThenPagesAndKeepsEveryBitmap) {
    // Each 10 px tile takes 11 px with its gap. Five make 55, and a sixth would pass the page's
    // 64, both across and down. A page thus holds 25 tiles, and 40 tiles need two pages.
    GlyphAtlas atlas(64, 16);
    std::vector<AtlasRect> rects;
    std::vector<uint8_t> tile(10 * 10);
    for (int i = 0; i < 40; ++i) {  // 5 per shelf of 11 px, 5 shelves per page
        // Each tile is filled with its own value, 1 to 40, so a tile that was overwritten or lost
        // can be told apart below.
        std::fill(tile.begin(), tile.end(), static_cast<uint8_t>(i + 1));
        auto r = atlas.Add(10, 10, tile.data(), 10);
        ASSERT_TRUE(r.has_value());
        rects.push_back(*r);
    }
    ASSERT_EQ(atlas.pages().size(), 2u);
    EXPECT_EQ(atlas.pages()[0].height, 64);  // grew from 16 in doublings
    EXPECT_EQ(rects[24].page, 0);
    EXPECT_EQ(rects[25].page, 1);
    for (size_t i = 0; i < rects.size(); ++i) {
        // The pixels are read back after all tiles are in, so this also shows that growing a page
        // keeps the bitmaps already placed on it.
        const AtlasPage& p = atlas.pages()[static_cast<size_t>(rects[i].page)];
        for (int y : {0, 9})
            for (int x : {0, 9}) {
                const size_t at = static_cast<size_t>(rects[i].y + y) * static_cast<size_t>(p.width) +
                                  static_cast<size_t>(rects[i].x + x);
                ASSERT_EQ(p.pixels[at], i + 1) << "bitmap " << i;
            }
        for (size_t j = 0; j < i; ++j) {  // no overlaps
            if (rects[i].page != rects[j].page) continue;
            const bool apart = rects[i].x >= rects[j].x + 10 || rects[j].x >= rects[i].x + 10 ||
                               rects[i].y >= rects[j].y + 10 || rects[j].y >= rects[i].y + 10;
            EXPECT_TRUE(apart) << i << " overlaps " << j;
        }
    }
    EXPECT_TRUE(atlas.dirty());
    atlas.MarkClean();
    EXPECT_FALSE(atlas.dirty());
    EXPECT_FALSE(atlas.Add(64, 4, tile.data(), 64).has_value());  // wider than a page with its gap
    // A refused bitmap must not mark the atlas as changed.
    EXPECT_FALSE(atlas.dirty());
}

TEST(FontFilesTest, OverrideDirectoryComesFirst) {
    std::string missing;
    auto system = FindFontFiles(&missing);
    if (!system) GTEST_SKIP() << "font not installed: " << missing;

    // The process id in the name keeps test processes running at the same time out of each other's
    // directory.
    const auto dir = std::filesystem::temp_directory_path() / ("tarnvale-fonts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Just the regular face is placed in the directory, so the search has to take bold from
    // elsewhere.
    std::filesystem::create_symlink(system->fallback, dir / "Roboto-Regular.ttf");
    ::setenv("TARNVALE_FONT_DIR", dir.c_str(), 1);
    auto found = FindFontFiles();
    ::unsetenv("TARNVALE_FONT_DIR");
    // Checked after the variable is removed: a failed ASSERT returns at once and would otherwise
    // leave the override set for later tests in this process.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->regular, (dir / "Roboto-Regular.ttf").string());
    EXPECT_EQ(found->bold, system->bold);  // not in the directory: the system's

    // A file that is not a font is refused with a reason.
    std::ofstream(dir / "bad.ttf") << "not a font";
    // The temporary stream above is closed at the end of its statement, so the file is complete on
    // disk before Load reads it. Only the bold path is replaced, so the refusal must come from
    // that file.
    FontFiles bad = *system;
    bad.bold = (dir / "bad.ttf").string();
    std::string error;
    EXPECT_EQ(FontSet::Load(bad, &error), nullptr);
    EXPECT_NE(error.find("bad.ttf"), std::string::npos);
    // This removes the symbolic link itself, not the installed font it points to.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine::text
