// The base of everything an interface object draws (images, labels): colour, hit testing, state tint.
#pragma once

#include "engine/render/batch2d.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {

inline render::Color operator*(render::Color a, render::Color b) {
    return render::Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

class Graphic : public UIBehaviour {
public:
    render::Color color;
    // Hit by the pointer over its rectangle: blocks touches to the world and reaches the handlers above it.
    bool raycastTarget = true;

    // Draws over the placement's screen rectangle. Group alpha and clipping are already on the batch.
    virtual void Draw(render::Batch2D& batch, const Placement& place) = 0;

    // Set by a selectable that uses this as its target (pressed, disabled looks); white otherwise.
    void setStateTint(render::Color tint) { stateTint_ = tint; }
    render::Color stateTint() const { return stateTint_; }
    // The colour drawn: `color` times the state tint.
    render::Color drawColor() const { return color * stateTint_; }

protected:
    Graphic() : UIBehaviour(ComponentRole::UIGraphic) {}

private:
    render::Color stateTint_;
};

}  // namespace engine::ui
