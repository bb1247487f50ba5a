// Images: a sprite or a solid colour over the rectangle, nine-sliced, filled (bars, radial timers)
// or fitted to the sprite's aspect.
#pragma once

#include <optional>
#include <vector>

#include "engine/render/batch2d.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };
// Where a fill starts. Default: the left for horizontal fills, the bottom for vertical ones, the top
// for radial ones.
enum class FillOrigin : uint8_t { Default, Left, Right, Top, Bottom };

// One piece of a fill, in shares (0..1) of the rectangle from its top-left corner.
struct FillPiece {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    bool operator==(const FillPiece&) const = default;
};

class Image final : public Graphic {
public:
    Image() = default;
    explicit Image(render::Color tint) { color = tint; }
    explicit Image(const render::Sprite& s, render::Color tint = {}) : sprite(s) { color = tint; }

    render::Sprite sprite;  // without a texture the image is a solid fill of `color`
    // Drawn instead of `sprite` while set (a button's pressed or disabled look).
    std::optional<render::Sprite> overrideSprite;
    // Nine-slice by the sprite's border; borders are in reference pixels, so they scale with the canvas.
    bool sliced = false;
    // Sliced: false leaves the middle out. A drop shadow whose middle lies under an opaque card then
    // blends only where it shows, not over the card's whole area every frame.
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;  // 0..1; values outside are clamped, NaN draws nothing
    FillOrigin fillOrigin = FillOrigin::Default;
    bool fillClockwise = true;  // radial fills
    // Fits the sprite inside the rectangle at its own aspect, centred (not for sliced images).
    bool preserveAspect = false;

    const render::Sprite& activeSprite() const { return overrideSprite ? *overrideSprite : sprite; }

    void Draw(render::Batch2D& batch, const Placement& place) override;

    // The pieces a fill of `amount` covers. A radial fill is approximated by up to `columns` strips
    // per half (areas exact but where a strip meets the rectangle's edge); linear fills are one piece.
    static void FillPieces(FillMethod method, FillOrigin origin, bool clockwise, float amount, int columns,
                           std::vector<FillPiece>& out);

private:
    std::vector<FillPiece> pieces_;  // reused between draws
};

}  // namespace engine::ui
