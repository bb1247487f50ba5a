// What the tutorial points with: the HUD's hands, the hand in the city, the camera's viewpoint on
// the tram, and the guide that points a beginner at the next thing to buy or claim.
#pragma once

#include <optional>

#include <glm/vec3.hpp>

namespace engine {
class SceneObject;
}

namespace game::tutorial {

// The HUD's hand (GUIManager::FollowHand) on `target`; nothing without a HUD or a target.
void PointHand(engine::SceneObject* target, bool fromRight, float translateX = 0, float translateY = 0);
void HideScreenHand();
// The quick hand (GUIManager::FollowHandFast) that tours the research list.
void PointFastHand(engine::SceneObject* target, bool fromRight, float translateX = 0, float translateY = 0);
void HideFastHand();
// The two hands at the promote button.
void ShowPromoteHands(bool shown);
// The hand inside the island map.
void ShowIslandHand(bool shown);
// The map button's hand.
void ShowMapButtonHand();
// The hand in the city: 4 units above `position`, bobbing.
void ShowWorldHandAt(glm::vec3 position);
void HideWorldHand();
// Where the camera looks at the tram station from, when the city has the marker.
std::optional<glm::vec3> TramViewpoint();

// The HUD's buttons the steps point at.
engine::SceneObject* MissionIconObject();
engine::SceneObject* ResearchButtonObject();
// Inside the open mission panel: its claim button once the mission is done, else its close button.
engine::SceneObject* MissionPanelNextTap();

// What the guide points at while a step waits for the player, where the step shows no hand of its own:
//   Build: the first house, store or car still to buy in that order, then the building panel's buy button;
//   BuyButton: only the building panel's buy button (the step points at the plot itself);
//   Grow: a mission ready to claim (the mission button, then the claim button; not one a later step
//         waits for), else research the player can pay (the research button, then the cheapest cell in
//         view, else the panel's close button), else the cheapest building the player can pay (the
//         plot, then the buy button), else the promote button while its gauge has invitations.
enum class Guidance { None, Build, BuyButton, Grow };
void Guide(Guidance guidance);
Guidance CurrentGuidance();
// One frame of the guide (the tutorial calls it every frame).
void UpdateGuide();

}  // namespace game::tutorial
