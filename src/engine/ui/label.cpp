// Label layout with a cache keyed by the text and every layout setting, and drawing through the hook.
#include "engine/ui/label.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/object.h"

namespace engine::ui {
namespace {

text::Rgba ToRgba(render::Color c) {
    auto byte = [](float v) {
        // NaN fails `v == v` and becomes 0, since clamp would let it through to lround. 0.85 gives
        // 216.75, stored as 217.
        const float clamped = std::clamp(v == v ? v : 0.0f, 0.0f, 1.0f);
        return static_cast<uint8_t>(std::lround(clamped * 255.0f));
    };
    return text::Rgba{byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// A setting that LayoutFor starts to fill in must be compared here too, or a change to it leaves
// the old layout on screen.
bool SameOptions(const text::LayoutOptions& a, const text::LayoutOptions& b) {
    return a.width == b.width && a.height == b.height && a.fontSize == b.fontSize && a.sizeTagScale == b.sizeTagScale && a.align == b.align &&
           a.verticalAlign == b.verticalAlign && a.wordWrap == b.wordWrap && a.autoShrink == b.autoShrink &&
           a.minFontSize == b.minFontSize && a.shrinkStep == b.shrinkStep &&
           a.maxVisibleCharacters == b.maxVisibleCharacters && a.spriteScale == b.spriteScale &&
           a.color == b.color && a.tintSprites == b.tintSprites && a.fonts == b.fonts;
}

}  // namespace

const text::TextLayout& Label::LayoutFor(const Placement& place) {
    const Rect box = place.screenRect();
    // The sign is dropped so a mirrored label keeps a positive font size. A size of 36 at scale
    // 0.5 is laid out at 18 pixels.
    const float scale = std::abs(place.scale.y);
    text::LayoutOptions o;
    o.width = box.width;
    o.height = box.height;
    o.fontSize = std::max(fontSize * scale, 1.0f);
    o.sizeTagScale = scale;
    o.align = align;
    o.verticalAlign = verticalAlign;
    o.wordWrap = wordWrap;
    o.autoShrink = autoShrink;
    o.minFontSize = std::max(minFontSize * scale, 1.0f);
    o.maxVisibleCharacters = maxVisibleCharacters;
    // The tinted colour is part of the key, so a change of state tint also makes a new layout.
    o.color = ToRgba(drawColor());
    o.tintSprites = tintSprites;
    // The box's position is not compared: a label that only moves keeps its layout, and Draw
    // passes the new origin separately.
    if (!laidOut_ || laidText_ != text || !SameOptions(o, laidOptions_)) {
        layout_ = text::Layout(text, o);
        laidText_ = text;
        laidOptions_ = o;
        laidOut_ = true;
        ++layoutCount_;
    }
    return layout_;
}

const text::TextLayout& Label::layout() { return LayoutFor(UIRect::PlacementOf(object())); }

void Label::Draw(render::Batch2D& batch, const Placement& place) {
    // Leaves before LayoutFor, so an empty label costs no layout.
    if (!TextDrawer || text.empty()) return;
    const text::TextLayout& laid = LayoutFor(place);
    TextDrawer(batch, laid, place.screenRect().min());
}

}  // namespace engine::ui
