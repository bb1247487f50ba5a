// The segments of the frame in which routines resume, and the options of a routine start.
#pragma once

#include <string>

namespace engine {

enum class Segment {
    Update,      // every frame, after the components' update()
    SlowUpdate,  // 7 steps per second of game time, after the update segment
    Fixed,       // every fixed step, after the components' fixedUpdate()
};

struct RoutineOptions {
    Segment segment = Segment::Update;
    std::string tag;
    // Routines on a component end when its object is deactivated, unless this is set;
    // destroying the component always ends them.
    bool survivesDeactivation = false;
};

}  // namespace engine
