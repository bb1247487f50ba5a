// The marker of where the camera looks to show the tram stop, below the buildings manager.
#pragma once

#include "engine/scene/component.h"

namespace game {

// No fields: its object's position is the point. The tutorial flies the camera there.
class TramViewpoint : public engine::Component {
public:
    // The one among the descendants of the current city's buildings manager; nullptr without one.
    static TramViewpoint* Find();
};

}  // namespace game
