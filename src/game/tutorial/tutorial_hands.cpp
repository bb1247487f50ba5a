// The tutorial's hands: the HUD's two, the pair at the promote button, the island map's, the map
// button's, and the hand in the city; and the camera's viewpoint on the tram.
#include "game/tutorial/tutorial_aids.h"

#include "engine/scene/object.h"
#include "game/ui/gui_manager.h"
#include "game/ui/island_map.h"
#include "game/ui/pointing_hand.h"
#include "game/world/hand_world_image.h"
#include "game/world/tram_viewpoint.h"

namespace game::tutorial {

// Wraps the hands of the HUD, the island map and the city, so that steps and the guide can show or
// hide them without checking first whether the object behind them exists. A call made while it is
// missing simply does nothing. The steps and the guide share the same FollowHand, and the guide
// moves it only when its own target changes, so whichever called last decides where it points.
void PointHand(engine::SceneObject* target, bool fromRight, float translateX, float translateY) {
    if (target && GUIManager::Instance && GUIManager::Instance->FollowHand)
        GUIManager::Instance->FollowHand->ShowHand(*target, fromRight, translateX, translateY);
}

void HideScreenHand() {
    if (GUIManager::Instance && GUIManager::Instance->FollowHand) GUIManager::Instance->FollowHand->HideHand();
}

void PointFastHand(engine::SceneObject* target, bool fromRight, float translateX, float translateY) {
    if (target && GUIManager::Instance && GUIManager::Instance->FollowHandFast)
        GUIManager::Instance->FollowHandFast->ShowHand(*target, fromRight, translateX, translateY);
}

void HideFastHand() {
    if (GUIManager::Instance && GUIManager::Instance->FollowHandFast) GUIManager::Instance->FollowHandFast->HideHand();
}

void ShowPromoteHands(bool shown) {
    if (!GUIManager::Instance) return;
    // Each hand is checked on its own, so a HUD with just one of them still shows that one.
    for (engine::SceneObject* hand : {GUIManager::Instance->PromoteHand1, GUIManager::Instance->PromoteHand2})
        if (hand) hand->SetActive(shown);
}

void ShowIslandHand(bool shown) {
    if (IslandMap::Instance && IslandMap::Instance->IslandHand) IslandMap::Instance->IslandHand->SetActive(shown);
}

void ShowMapButtonHand() {
    if (MapButton::Instance) MapButton::Instance->ShowHand();
}

void ShowWorldHandAt(glm::vec3 position) {
    if (HandWorldImage::Instance) HandWorldImage::Instance->Show(position);
}

void HideWorldHand() {
    if (HandWorldImage::Instance) HandWorldImage::Instance->Hide();
}

std::optional<glm::vec3> TramViewpoint() {
    // An empty result tells the caller to leave the camera where it is, as FlyToTram() does.
    if (const game::TramViewpoint* marker = game::TramViewpoint::Find()) return marker->transform().position();
    return std::nullopt;
}

}  // namespace game::tutorial
