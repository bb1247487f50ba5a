// The recording stand-in of the haptic pulses.
#include "game/platform/haptic_feedback.h"

namespace game {
namespace {
std::vector<FeedbackType>& Recorded() {
    static std::vector<FeedbackType> calls;
    return calls;
}
}  // namespace

void HapticFeedback::Trigger(FeedbackType type) { Recorded().push_back(type); }
const std::vector<FeedbackType>& HapticFeedback::Calls() { return Recorded(); }
void HapticFeedback::Clear() { Recorded().clear(); }

}  // namespace game
