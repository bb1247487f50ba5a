// Text layout: shaping the runs once, breaking lines at each trial size, then emitting quads.
#include "engine/text/layout.h"

#include <algorithm>
#include <cmath>

namespace engine::text {

namespace {

// Slack for comparisons of summed float advances against the box.
constexpr float kEpsilon = 0.01f;

// One placeable piece of the text, in em so that any trial size can place it.
struct Element {
    // Glyph and Sprite take up width, Position moves the pen, and Break ends a line.
    enum class Kind : uint8_t { Glyph, Sprite, Position, Break };
    Kind kind = Kind::Glyph;
    bool space = false;  // a place where a line may wrap
    FaceId face = FaceId::Regular;
    // Only the first element of a line decides its alignment; a Break also passes its own on to an
    // empty last line.
    TextAlign align = TextAlign::Left;
    uint32_t glyph = 0;
    int sprite = 0;
    int charIndex = 0;  // for a glyph, the first character of its cluster
    float advance = 0;  // em
    float xOffset = 0, yOffset = 0;
    float scale = 1;  // its size over the base size
    Length position;
    Rgba color;
    // Overwritten by every trial, so it belongs to the latest Arrange call.
    float x = 0;  // px from the line's start, set when a line is measured
};

// Half-open ranges of element indices; `next` is greater than the line's `begin` until the text is
// used up, so Arrange makes progress.
struct LineRange {
    size_t begin = 0, end = 0;  // elements on the line, its break included
    size_t next = 0;            // where the next line starts
    bool cutWord = false;       // wrapped inside a word: nothing better was possible
};

// The outcome of one trial size. `ranges` and `lines` run in parallel, one entry per line, and
// Emit reads them by the same index.
struct Trial {
    std::vector<LineRange> ranges;
    std::vector<LineMetrics> lines;
    float width = 0, height = 0;
    bool fits = true;
};

// The no-break space U+00A0 is left out, so words joined by it stay together. The zero-width space
// U+200B permits a wrap where no gap shows.
bool IsBreakingSpace(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000 || cp == 0x200B; }

Rgba ResolveColor(const TextStyle& style, Rgba base) {
    Rgba c = style.color ? *style.color : base;
    float a = static_cast<float>(c.a) * (static_cast<float>(style.alpha) / 255.0f);
    // Without a style colour `c` is the base colour and already carries its alpha, so multiplying
    // again would fade it twice. With one, a base alpha of 128 turns an opaque word's 255 into
    // 128.
    if (style.color) a *= static_cast<float>(base.a) / 255.0f;  // a fading label fades its coloured words too
    c.a = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 255.0f)));
    return c;
}

// Holds the elements between the steps of one layout: BuildElements once, Arrange for each trial
// size, then Emit. It keeps references to the fonts and options, so both must outlive it.
class Builder {
public:
    Builder(FontSet& fonts, const LayoutOptions& o) : fonts_(fonts), o_(o) {}

    // Flattens the runs into elements_ and returns the number of characters. It appends without
    // clearing, so it is meant to run once per Builder.
    int BuildElements(const std::vector<MarkupRun>& runs) {
        int chars = 0;
        for (const MarkupRun& run : runs) {
            Element e;
            e.align = run.style.align.value_or(o_.align);
            e.scale = ScaleOf(run.style);
            e.color = ResolveColor(run.style, o_.color);
            e.charIndex = chars;
            switch (run.kind) {
                case MarkupRun::Kind::Text:
                    AddText(run, e, chars);
                    break;
                case MarkupRun::Kind::Sprite:
                    e.kind = Element::Kind::Sprite;
                    e.sprite = run.sprite;
                    // An em value like a glyph's advance, so the sprite scales with the text and
                    // takes part in wrapping.
                    e.advance = o_.spriteScale;
                    // Untinted sprites are drawn white to keep their own colours, but still take
                    // the alpha so they fade with the text.
                    if (!o_.tintSprites) e.color = Rgba{255, 255, 255, e.color.a};
                    elements_.push_back(e);
                    ++chars;
                    break;
                case MarkupRun::Kind::LineBreak:
                    e.kind = Element::Kind::Break;
                    elements_.push_back(e);
                    ++chars;
                    break;
                // A position is not a character: it leaves the count alone and shares the index of
                // whatever follows it.
                case MarkupRun::Kind::Position:
                    e.kind = Element::Kind::Position;
                    e.position = run.position;
                    elements_.push_back(e);
                    break;
            }
        }
        totalChars_ = chars;
        return chars;
    }

    // Breaks and measures the text at base size `f`.
    Trial Arrange(float f) {
        Trial t;
        const size_t n = elements_.size();
        float emptyScale = 1;  // a line with nothing on it takes the size of the break before it
        TextAlign emptyAlign = o_.align;
        // Text without elements skips the loop and yields no lines and zero height.
        for (size_t i = 0; n > 0;) {
            const LineRange r = BreakLine(i, f);
            t.ranges.push_back(r);
            t.lines.push_back(Measure(r, f, emptyScale, emptyAlign));
            // A cut word counts as not fitting, so shrinking tries a smaller size before accepting
            // a word split over two lines.
            if (r.cutWord) t.fits = false;
            const bool endedByBreak = r.end > r.begin && elements_[r.end - 1].kind == Element::Kind::Break;
            if (endedByBreak) {
                emptyScale = elements_[r.end - 1].scale;
                emptyAlign = elements_[r.end - 1].align;
            }
            i = r.next;
            if (i < n) continue;
            if (endedByBreak) {  // a final line break opens one more, empty line
                const LineRange last{n, n, n, false};
                t.ranges.push_back(last);
                t.lines.push_back(Measure(last, f, emptyScale, emptyAlign));
            }
            break;
        }
        // Tops are stacked from zero here; alignment within the box waits until Emit, when the
        // final size is known.
        float top = 0;
        for (LineMetrics& line : t.lines) {
            line.top = top;
            line.baseline = top + line.ascent;
            top += line.height;
            t.width = std::max(t.width, line.width);
        }
        t.height = top;
        // A width or height of zero or less means no limit in that direction.
        if (o_.height > 0 && t.height > o_.height + kEpsilon) t.fits = false;
        if (o_.width > 0 && t.width > o_.width + kEpsilon) t.fits = false;
        return t;
    }

    // Turns the chosen trial into quads. `f` must be the size of the latest Arrange call, because
    // the elements' x values come from it. The trial's lines are moved out at the end, so it
    // cannot be emitted twice.
    void Emit(Trial& t, float f, TextLayout& out) {
        // Without a box width, lines are centred or right-aligned against the widest line.
        const float boxWidth = o_.width > 0 ? o_.width : t.width;
        float dy = 0;
        // The shift is negative when the text is taller than the box, so middle alignment
        // overflows equally above and below.
        if (o_.height > 0 && o_.verticalAlign == VerticalAlign::Middle) dy = (o_.height - t.height) / 2;
        if (o_.height > 0 && o_.verticalAlign == VerticalAlign::Bottom) dy = o_.height - t.height;
        const int limit = o_.maxVisibleCharacters;
        for (size_t li = 0; li < t.lines.size(); ++li) {
            LineMetrics& line = t.lines[li];
            const LineRange& r = t.ranges[li];
            if (line.align == TextAlign::Center) line.x = (boxWidth - line.width) / 2;
            if (line.align == TextAlign::Right) line.x = boxWidth - line.width;
            line.top += dy;
            line.baseline += dy;
            line.firstChar = r.begin < elements_.size() ? elements_[r.begin].charIndex : totalChars_;
            // The count runs up to the first character of the next line, so wrapped spaces and the
            // line break belong to the line they end.
            const int nextChar = r.next < elements_.size() ? elements_[r.next].charIndex : totalChars_;
            line.charCount = nextChar - line.firstChar;
            for (size_t k = r.begin; k < r.end; ++k) {
                const Element& e = elements_[k];
                const float px = e.scale * f;
                // Characters past the limit still produce quads, only marked as not visible, so
                // revealing text step by step never moves it.
                const bool visible = limit < 0 || e.charIndex < limit;
                if (e.kind == Element::Kind::Glyph) {
                    // Glyphs are rasterised at whole pixel sizes and the quad is scaled by the
                    // rest: 20.4 px uses the 20 px bitmap times 1.02, and 400 px uses the 256 px
                    // one times 1.5625. Only Emit asks for bitmaps, so sizes tried and rejected
                    // add nothing to the atlas.
                    const int raster = std::clamp(static_cast<int>(std::lround(px)), 1, 256);
                    const GlyphBitmap& g = fonts_.Glyph(e.face, e.glyph, raster);
                    // A space has no bitmap, but its advance is already in the x of the elements
                    // after it.
                    if (g.empty) continue;
                    const float k2 = px / static_cast<float>(raster);  // bitmap px to layout px
                    GlyphQuad q;
                    q.x = line.x + e.x + e.xOffset * px + g.left * k2;
                    // y grows downwards here, while the font's offset and top point up, so both
                    // are subtracted.
                    q.y = line.baseline - e.yOffset * px - g.top * k2;
                    q.w = static_cast<float>(g.rect.w) * k2;
                    q.h = static_cast<float>(g.rect.h) * k2;
                    q.atlas = g.rect;
                    q.color = e.color;
                    q.charIndex = e.charIndex;
                    q.visible = visible;
                    out.glyphs.push_back(q);
                } else if (e.kind == Element::Kind::Sprite) {
                    // Standing on the baseline, as a capital letter does.
                    const float side = o_.spriteScale * px;
                    SpriteQuad q;
                    q.index = e.sprite;
                    q.x = line.x + e.x;
                    q.y = line.baseline - side;
                    q.w = side;
                    q.h = side;
                    q.color = e.color;
                    q.charIndex = e.charIndex;
                    q.visible = visible;
                    out.sprites.push_back(q);
                }
            }
        }
        out.lines = std::move(t.lines);
        out.width = t.width;
        out.height = t.height;
        out.fits = t.fits;
    }

private:
    float ScaleOf(const TextStyle& style) const {
        if (!style.size) return 1;
        if (style.size->unit == Length::Unit::Percent) return style.size->value / 100.0f;
        // A tag of 30 with a tag scale of 1 and a base size of 20 gives 1.5, so after shrinking
        // the base to 10 it is drawn at 15. Layout has already refused a base size of zero.
        return style.size->value * o_.sizeTagScale / o_.fontSize;  // absolute sizes follow the base when it shrinks
    }

    void AddText(const MarkupRun& run, Element proto, int& chars) {
        fonts_.Shape(run.text, run.style.bold, shaped_);
        // Clusters rise monotonically (left to right), so one walk maps them to character indices.
        size_t byte = 0;
        int cpIndex = 0;
        char32_t cpAtByte = 0;
        int cpLen = DecodeUtf8(run.text, cpAtByte);
        for (const ShapedGlyph& g : shaped_) {
            // Advances to the character at which the glyph's cluster starts. In "é!" the second
            // cluster is byte 2, which is character 1. The minimum step of one byte keeps the loop
            // moving even if decoding returns zero.
            while (byte < g.cluster && byte < run.text.size()) {
                byte += static_cast<size_t>(std::max(cpLen, 1));
                ++cpIndex;
                cpLen = byte < run.text.size() ? DecodeUtf8(std::string_view(run.text).substr(byte), cpAtByte) : 0;
            }
            Element e = proto;
            e.kind = Element::Kind::Glyph;
            e.face = g.face;
            e.glyph = g.glyph;
            e.advance = g.advance;
            e.xOffset = g.xOffset;
            e.yOffset = g.yOffset;
            e.charIndex = chars + cpIndex;
            e.space = IsBreakingSpace(cpAtByte);
            elements_.push_back(e);
        }
        int count = 0;
        // Characters are counted from the text, not the glyphs, because a ligature can merge
        // several characters into one glyph and an accent can add one.
        ForEachCodepoint(run.text, [&](char32_t, int) { ++count; });
        chars += count;
    }

    float PositionTarget(const Element& e) const {
        // A percentage has no meaning without a box width; -1 tells both callers to leave the pen
        // where it is. Other positions are used as given and do not shrink with the text.
        if (e.position.unit == Length::Unit::Percent) return o_.width > 0 ? e.position.value / 100.0f * o_.width : -1;
        return e.position.value;
    }

    // Finds the end of the line that starts at `begin`. It must move the pen exactly as Measure
    // does, or the measured width would disagree with the wrap.
    LineRange BreakLine(size_t begin, float f) const {
        const size_t n = elements_.size();
        const bool wrap = o_.wordWrap && o_.width > 0;
        float x = 0;
        size_t lastSpace = n;  // none yet
        bool placed = false;   // something other than spaces is on the line
        for (size_t j = begin; j < n; ++j) {
            const Element& e = elements_[j];
            switch (e.kind) {
                case Element::Kind::Break:
                    return {begin, j + 1, j + 1, false};
                case Element::Kind::Position: {
                    const float target = PositionTarget(e);
                    if (target >= 0) x = target;
                    break;
                }
                case Element::Kind::Glyph:
                case Element::Kind::Sprite: {
                    const float w = e.advance * e.scale * f;
                    // Spaces never cause a wrap and may hang over the edge. `placed` lets the
                    // first visible element stay however wide it is, otherwise a line could end
                    // empty and Arrange would never advance.
                    if (wrap && !e.space && placed && x + w > o_.width + kEpsilon) {
                        // Wrap after the last space; the spaces stay at the end of this line.
                        if (lastSpace != n) return {begin, lastSpace + 1, lastSpace + 1, false};
                        return {begin, j, j, true};
                    }
                    if (e.space) {
                        lastSpace = j;
                    } else {
                        placed = true;
                    }
                    x += w;
                    break;
                }
            }
        }
        return {begin, n, n, false};
    }

    LineMetrics Measure(const LineRange& r, float f, float emptyScale, TextAlign emptyAlign) {
        const FontMetrics& m = fonts_.metrics();
        LineMetrics line;
        // An empty range has no first element, so the alignment of the preceding break is used.
        line.align = r.begin < r.end ? elements_[r.begin].align : emptyAlign;
        float x = 0, right = 0, maxScale = 0, spriteTop = 0;
        for (size_t k = r.begin; k < r.end; ++k) {
            Element& e = elements_[k];
            if (e.kind == Element::Kind::Position) {
                const float target = PositionTarget(e);
                if (target >= 0) x = target;
                continue;
            }
            // A break counts here although it has no width, so a blank line gets the height of its
            // own text size.
            maxScale = std::max(maxScale, e.scale);
            if (e.kind == Element::Kind::Break) continue;
            e.x = x;
            x += e.advance * e.scale * f;
            // Trailing spaces stay out of the width, so they neither push a centred line off
            // centre nor make the text too wide. The maximum also holds when a position moves the
            // pen back.
            if (!e.space) right = std::max(right, x);
            if (e.kind == Element::Kind::Sprite) spriteTop = std::max(spriteTop, o_.spriteScale * e.scale * f);
        }
        if (maxScale == 0) maxScale = emptyScale;
        line.width = right;
        // A sprite stands on the baseline, so one taller than the text raises the ascent and
        // pushes its line down instead of overlapping the line above.
        line.ascent = std::max(m.ascender * maxScale * f, spriteTop);
        line.descent = -m.descender * maxScale * f;
        // A negative gap is ignored so that lines never overlap.
        line.height = line.ascent + line.descent + std::max(0.0f, m.lineGap) * maxScale * f;
        return line;
    }

    FontSet& fonts_;
    const LayoutOptions& o_;
    std::vector<Element> elements_;
    std::vector<ShapedGlyph> shaped_;
    int totalChars_ = 0;
};

}  // namespace

TextLayout Layout(const std::string& markup, const LayoutOptions& o) {
    TextLayout out;
    FontSet* fonts = o.fonts ? o.fonts : FontSet::Default();
    if (!fonts) {
        out.fontsLoaded = false;
        return out;
    }
    // The negated comparison also rejects NaN, and the second test rejects infinity. ScaleOf
    // divides by this size.
    if (!(o.fontSize > 0) || !std::isfinite(o.fontSize)) return out;

    Builder builder(*fonts, o);
    out.characterCount = builder.BuildElements(ParseMarkup(markup));
    out.visibleCount = o.maxVisibleCharacters < 0 ? out.characterCount
                                                   : std::min(o.maxVisibleCharacters, out.characterCount);

    float size = o.fontSize;
    Trial trial = builder.Arrange(size);
    if (o.autoShrink) {
        const float step = o.shrinkStep > 0 ? o.shrinkStep : 1.0f;
        // Steps are counted from the base size so rounding does not pile up.
        const float minSize = std::max(1.0f, o.minFontSize);
        // With size 20, step 3 and minimum 12 the trials are 20, 17, 14 and 12, the last raised
        // from 11. If even the minimum does not fit, its trial is used and the result reports fits
        // as false.
        for (int k = 1; !trial.fits && size > minSize; ++k) {
            size = std::max(minSize, o.fontSize - step * static_cast<float>(k));
            // The elements are in em, so each trial only breaks and measures again without
            // shaping.
            trial = builder.Arrange(size);
        }
    }
    out.fontSize = size;
    builder.Emit(trial, size, out);
    return out;
}

}  // namespace engine::text
