// Text layout: a marked-up string in a box becomes positioned glyph and sprite quads.
#pragma once

#include <string>
#include <vector>

#include "engine/text/font.h"
#include "engine/text/markup.h"

namespace engine::text {

enum class VerticalAlign : uint8_t { Top, Middle, Bottom };

struct LayoutOptions {
    float width = 0;   // box width in px; 0 or less: no limit (no wrapping, percentages of <pos> ignored)
    float height = 0;  // box height in px; 0 or less: no limit
    float fontSize = 36;  // base size in px; <size=N%> is relative to it
    // Screen pixels per unit of a <size=N> tag: a label on a scaled canvas writes its sizes, tags
    // included, in the canvas's units.
    float sizeTagScale = 1;
    TextAlign align = TextAlign::Left;  // lines without an <align> tag
    VerticalAlign verticalAlign = VerticalAlign::Top;
    bool wordWrap = true;
    // Lowers the size by `shrinkStep` until the text fits the box (height, width, no word cut in
    // two), stopping at `minFontSize`. Sizes from <size=N> shrink in proportion.
    bool autoShrink = false;
    float minFontSize = 10;  // at least 1
    float shrinkStep = 1;
    // Characters from this index on are laid out but hidden (a typewriter reveal); below 0: all show.
    int maxVisibleCharacters = -1;
    float spriteScale = 1.0f;  // sprite side as a share of the font size where it stands
    Rgba color;                // text colour where no colour tag is open
    bool tintSprites = false;  // sprites take the text colour too (they always take its alpha)
    FontSet* fonts = nullptr;  // nullptr: FontSet::Default()
};

// Positions are in px from the box's top-left corner, y downwards.
struct GlyphQuad {
    float x = 0, y = 0, w = 0, h = 0;
    AtlasRect atlas;  // where its coverage bitmap is in fonts->atlas()
    Rgba color;       // alpha already includes <alpha> and the colour's own alpha
    int charIndex = 0;  // its first character (a ligature such as "fi" draws two as one)
    bool visible = true;
};

struct SpriteQuad {
    int index = 0;  // icon of the sprite sheet
    float x = 0, y = 0, w = 0, h = 0;
    Rgba color;  // tint: white unless tintSprites, with the text's alpha
    int charIndex = 0;
    bool visible = true;
};

struct LineMetrics {
    float x = 0;         // left edge after alignment
    float top = 0;       // top edge
    float baseline = 0;  // y of the baseline
    float width = 0;     // ink advance, trailing spaces excluded
    float height = 0;    // ascent + descent + line gap
    float ascent = 0, descent = 0;  // both positive
    int firstChar = 0;   // first character index on the line
    int charCount = 0;   // characters on the line, its line break and wrapped spaces included
    TextAlign align = TextAlign::Left;
};

struct TextLayout {
    std::vector<GlyphQuad> glyphs;
    std::vector<SpriteQuad> sprites;
    std::vector<LineMetrics> lines;
    float width = 0;     // widest line
    float height = 0;    // sum of line heights
    float fontSize = 0;  // the base size used, after auto-shrink
    bool fits = true;    // false when the text overflows the box even at the final size
    int characterCount = 0;
    int visibleCount = 0;  // characters shown under the visible-character limit
    bool fontsLoaded = true;  // false: the fonts are missing and the layout is empty
};

TextLayout Layout(const std::string& markup, const LayoutOptions& o);

}  // namespace engine::text
