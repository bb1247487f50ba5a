// The look the HUD's screens share: the palette, the icon sheet's sprites by name, and decoration
// that lets taps through to what lies below.
#pragma once

#include "engine/render/batch2d.h"
#include "engine/ui/builder.h"

namespace game::hud {

// A bright, friendly palette: white cards, dark navy text, a soft navy dim behind open screens.
inline constexpr engine::render::Color kInk{0.15f, 0.20f, 0.31f, 1};
inline constexpr engine::render::Color kSoftInk{0.36f, 0.42f, 0.53f, 1};
inline constexpr engine::render::Color kWhite{1, 1, 1, 1};
inline constexpr engine::render::Color kDim{0.04f, 0.07f, 0.15f, 0.6f};

// A sprite of the icon sheet ("RoundedPanel", "Circle"); an empty sprite (a plain fill) when the
// sheet lacks it.
const engine::render::Sprite& Icon(const char* name);

// The object's image and label no longer take touches.
engine::ui::UIBuilder& Quiet(engine::ui::UIBuilder& b);

}  // namespace game::hud
