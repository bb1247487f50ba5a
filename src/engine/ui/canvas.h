// Canvases, the roots of interface trees, and the scaler that maps the reference resolution to the screen.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/ui_behaviour.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {

// Scales a canvas so that a layout made for `referenceResolution` fills the screen. `match` blends
// between fitting the width (0) and the height (1) logarithmically, as a zoom should: at 0.5 a screen
// twice as wide and half as tall keeps the scale 1.
class CanvasScaler final : public UIBehaviour {
public:
    static constexpr glm::vec2 kDefaultReference{1080.0f, 1920.0f};

    glm::vec2 referenceResolution = kDefaultReference;
    float matchWidthOrHeight = 0;  // 0..1

    float ScaleFactor(glm::vec2 screen) const { return ScaleFactor(screen, referenceResolution, matchWidthOrHeight); }
    // Screen pixels per reference pixel; 1 when a size is not positive.
    static float ScaleFactor(glm::vec2 screen, glm::vec2 reference, float match);
};

// The root of an interface tree drawn over the screen. Enabled root canvases draw in ascending
// `sortOrder` (equal orders: the one enabled first draws first), each object before its children,
// children in order; the last drawn is the top-most for input. A canvas below another canvas is part
// of that tree (disabling it hides its part); only root canvases sort.
//
// The canvas covers the whole screen: its rectangle is the screen size divided by the scale factor,
// which comes from a CanvasScaler on the same object (none: 1, one reference pixel per pixel).
class Canvas final : public UIBehaviour {
public:
    Canvas() : UIBehaviour(ComponentRole::UICanvas) {}

    int sortOrder = 0;

    float scaleFactor() const;
    glm::vec2 size() const;  // reference pixels
    Placement rootPlacement() const;
    // No canvas on any ancestor.
    bool isRootCanvas() const;

    // The window's size in pixels; the app sets it every frame (default 1080 × 1920).
    static void SetScreenSize(int width, int height);
    static glm::vec2 screenSize();

    // Enabled root canvases in drawing order. The vector is reused by the next call.
    static const std::vector<Canvas*>& Ordered();

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine::ui
