// The tutorial's hands. The HUD's two pointing hands, the island map's hand and the hand in the city
// are on their way; until they are there these show nothing, and the steps guide by their dialogs,
// banners and checklist alone. The promote button's hands are the reminder's pair.
#include "game/tutorial/tutorial_aids.h"

#include "engine/scene/find.h"
#include "game/ui/promote_reminder.h"

namespace game::tutorial {

void PointHand(engine::SceneObject*, bool, float, float) {}
void HideScreenHand() {}
void PointFastHand(engine::SceneObject*, bool, float, float) {}
void HideFastHand() {}

void ShowPromoteHands(bool shown) {
    PromoteButtonReminder* reminder = engine::FindObjectOfType<PromoteButtonReminder>();
    if (!reminder) return;
    if (shown) reminder->ShowHands();
    else reminder->HideHands();
}

void ShowIslandHand(bool) {}
void ShowMapButtonHand() {}
void ShowWorldHandAt(glm::vec3) {}
void HideWorldHand() {}
std::optional<glm::vec3> TramViewpoint() { return std::nullopt; }

}  // namespace game::tutorial
