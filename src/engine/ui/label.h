// Text labels: rich-text markup laid out in the rectangle at a size given in reference pixels.
#pragma once

#include <functional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/render/batch2d.h"
#include "engine/text/layout.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

// Laid out in screen pixels for the rectangle it is drawn in (font sizes scale with the canvas and
// the local scales), again only when the text, the box or a setting changed. Glyphs and inline
// sprites are drawn by TextDrawer, which the renderer fills; without it a label draws nothing.
class Label final : public Graphic {
public:
    Label() = default;
    explicit Label(std::string markup, float size = 36) : text(std::move(markup)), fontSize(size) {}

    std::string text;  // markup: <b>, <#RRGGBB>, <size=N>, <sprite=N>, <align=...>, ...
    float fontSize = 36;        // reference pixels
    text::TextAlign align = text::TextAlign::Left;
    text::VerticalAlign verticalAlign = text::VerticalAlign::Top;
    bool wordWrap = true;
    bool autoShrink = false;
    float minFontSize = 10;     // reference pixels
    int maxVisibleCharacters = -1;  // below 0: all
    bool tintSprites = false;

    // Draws `layout` with its box's top-left corner at `origin` (screen pixels).
    static inline std::function<void(render::Batch2D&, const text::TextLayout&, glm::vec2 origin)> TextDrawer;

    void Draw(render::Batch2D& batch, const Placement& place) override;

    // The layout for the label's rectangle as it is now.
    const text::TextLayout& layout();
    // How many layouts were made (the cache at work; tests and benchmarks).
    int layoutCount() const { return layoutCount_; }

private:
    const text::TextLayout& LayoutFor(const Placement& place);

    text::TextLayout layout_;
    std::string laidText_;
    text::LayoutOptions laidOptions_;
    bool laidOut_ = false;
    int layoutCount_ = 0;
};

}  // namespace engine::ui
