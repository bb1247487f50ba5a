// The warning cones of buildings and cars: their bob and turn, and showing a building's or car's
// cones together.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/component.h"

namespace game {

// A warning cone inside a building or over a car: bobs and turns while shown. The motion is
// decoration, worked out from the time since it was shown whenever there is a picture to draw; a run
// without one (headless) leaves the cone where it was placed and costs nothing per frame.
class InfoCone : public engine::Component {
public:
    glm::vec3 startPosition{0.0f};
    float moveY = 0;

    // The cone's pose `seconds` after it was shown: up to moveY and back every 3 s, turning to 45°
    // and back every 6 s, easing in and out at both ends.
    void Pose(double seconds);

protected:
    void awake() override;
    void onEnable() override;
    void lateUpdate() override;

private:
    double shownAt_ = 0;
};

// The warning cones below a building or car, found the first time they are shown: they are made
// with it and live as long, so showing them again walks nothing.
class WarningCones {
public:
    // Shows (hides) every cone below `owner`'s object, inactive ones included.
    void Show(const engine::Component& owner, bool on);

private:
    std::vector<InfoCone*> cones_;
    bool found_ = false;
};

}  // namespace game
