// The markers of the planes in flight: one follows each plane over the screen and waits at the
// nearest screen edge while the plane is off screen, so the player knows where to look.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/app/state_dump.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class Scene;
}
namespace engine::ui {
class Canvas;
class Image;
}  // namespace engine::ui

namespace game {

class PlaneObject;

// One marker: a badge whose tip points at its plane's screen point, kept inside the screen.
class PlaneIndicator : public engine::Component {
public:
    engine::ui::Image* _image = nullptr;  // the badge's ring, in the colour of the plane's kind
    engine::ui::Image* _icon = nullptr;   // the plane on it
    engine::ui::Canvas* canvas = nullptr;
    engine::Ref<PlaneObject> _planeObject;

    void SetPlane(PlaneObject& plane);
    PlaneObject* plane() const { return _planeObject.get(); }
    // Where the badge goes for a plane at `screen` on a screen of `size` (reference pixels from the
    // top left): just above the plane, or at the nearest edge (below the top bar) while the plane
    // is off screen; a plane beyond the bottom edge is shown at the bottom edge.
    static glm::vec2 BadgePoint(glm::vec2 screen, glm::vec2 size);

protected:
    void start() override;
    void lateUpdate() override;

private:
    void Follow();
};

// The 20 markers on their canvas; each new plane takes the first free one (none when all are busy).
class PlaneIndicators : public engine::Component, public engine::IStateDump {
public:
    static constexpr int kIndicators = 20;
    static constexpr float kBadge = 96;  // reference pixels, 48 on the default window

    std::vector<PlaneIndicator*> _planeIndicators;

    // The first marker that follows no plane, or nullptr.
    PlaneIndicator* Next() const;
    void DumpState(nlohmann::json& out) const override;

    // The markers' canvas, between the city and the HUD; it outlives scene loads as the HUD does.
    static PlaneIndicators& Create(engine::Scene* scene);

protected:
    void onEnable() override;
};

}  // namespace game
