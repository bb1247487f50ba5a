// Raw pointer input: mouse buttons, fingers and scripted touches arrive here as one stream,
// which the gesture recogniser reads.
#pragma once

#include "engine/core/event.h"

namespace engine {

enum class PointerPhase { Down, Move, Up, Cancel };

struct PointerEvent {
    PointerPhase phase = PointerPhase::Down;
    int finger = 0;
    float x = 0, y = 0;  // window pixels, origin top left
};

class PointerInput {
public:
    static void Push(const PointerEvent& e) { OnPointer.Invoke(e); }
    static inline Event<const PointerEvent&> OnPointer;
};

}  // namespace engine
