// The pointing hand in the city: it hovers over a building and bobs, pointing down at it; and the shape
// in which every hand says in the dump where it points.
#pragma once

#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/app/state_dump.h"
#include "engine/scene/component.h"

namespace game {

// Adds "Hands": {name: {X, Y, Target}}: the window pixel a hand points at and what lies there, where
// a tap-only script taps.
void DumpHand(nlohmann::json& out, const std::string& name, glm::vec2 windowPixel, const std::string& target);

// The fingertip of the icon sheet's "Hand" (its index finger up), in shares of the sprite from its top
// left: every hand is placed by it.
inline constexpr glm::vec2 kHandFingertip{0.47f, 0.07f};

// On an object of the city scene, always active. Show places the hand (the child `HandWorldImage`)
// kHeight above a world position and bobs it kBob higher and back every kBobSeconds (ease in-out-sine)
// until Hide. The hand is a sprite drawn over the city at its projected point, under the interface.
class HandWorldImage : public engine::Component, public engine::IStateDump {
public:
    static inline HandWorldImage* Instance = nullptr;
    static constexpr float kHeight = 4, kBob = 1, kBobSeconds = 1;
    static constexpr float kSize = 80;  // pixels on a 540-wide screen

    // The hand's object: active while shown; its position is the fingertip's.
    engine::SceneObject* hand = nullptr;

    // `target`: what lies there, by name, for the dump.
    void Show(glm::vec3 position, const std::string& target = "City");
    void Hide();
    bool Shown() const;
    // Where it points: the position given to Show.
    glm::vec3 pointedPosition() const { return pointed_; }

    // "Hands": {"HandWorldImage": {X, Y, Target}} while shown: the window pixel of the pointed position.
    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    glm::vec3 pointed_{0.0f};
    std::string target_;
    int layer_ = 0;
};

}  // namespace game
