// Haptic pulses: the game's one entry point, which sends them to the haptics service in use (none
// by default and on the desktop; tests install the recording backend).
#pragma once

#include "services/haptics.h"

namespace game {

using services::FeedbackType;

class HapticFeedback {
public:
    HapticFeedback() = delete;

    static void Trigger(FeedbackType type);
};

}  // namespace game
