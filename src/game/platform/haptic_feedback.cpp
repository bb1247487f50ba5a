// The recording stand-in of the haptic pulses.
#include "game/platform/haptic_feedback.h"

namespace game {
namespace {
// The calls so far; a long session keeps only the most recent ones.
std::vector<FeedbackType>& Recorded() {
    static std::vector<FeedbackType> calls;
    if (calls.size() >= 10000) calls.erase(calls.begin(), calls.begin() + 5000);
    return calls;
}
}  // namespace

void HapticFeedback::Trigger(FeedbackType type) { Recorded().push_back(type); }
const std::vector<FeedbackType>& HapticFeedback::Calls() { return Recorded(); }
void HapticFeedback::Clear() { Recorded().clear(); }

}  // namespace game
