// The consent flag in the preferences store.
#include "game/platform/gdpr.h"

#include "engine/prefs/prefs.h"

namespace game {

void GDPR::SetAccepted(bool accepted) { engine::Prefs::Current().SetInt(kKey, accepted ? 1 : 0); }

}  // namespace game
