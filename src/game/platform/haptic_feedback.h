// Haptic pulses. A recording stand-in until the haptics layer exists: it vibrates nothing and
// keeps the requested pulses in order (the latest 5,000 to 10,000), so tests can see them.
#pragma once

#include <vector>

namespace game {

enum class FeedbackType { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact };

class HapticFeedback {
public:
    HapticFeedback() = delete;

    static void Trigger(FeedbackType type);

    static const std::vector<FeedbackType>& Calls();
    static void Clear();
};

}  // namespace game
