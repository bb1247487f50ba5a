// Haptic pulses, sent to the haptics service in use.
#include "game/platform/haptic_feedback.h"

#include "services/locator.h"

namespace game {

void HapticFeedback::Trigger(FeedbackType type) { services::Locator<services::Haptics>::Get().Trigger(type); }

}  // namespace game
