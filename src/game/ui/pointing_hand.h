// The HUD's pointing hands: the hand's look, its pulse (HandAnimation), the hand that follows a target
// on the screen or in the city (FollowHand), and the pair that points at the promote button.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/app/state_dump.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/tween/tween.h"
#include "engine/ui/builder.h"
#include "game/world/hand_world_image.h"

namespace engine::ui {
class Image;
}

namespace game {

// A hand drawn with its fingertip at its object's origin, so that placing the object at a point is
// pointing at it. `fromRight` true: the hand comes from the lower right, its finger up and to the
// left; false: mirrored, from the lower left.
struct PointingHand {
    engine::SceneObject* root = nullptr;   // placed at the point; its local scale x is the side (1 or −1)
    engine::ui::Image* image = nullptr;    // the hand itself, tilted, scaled about the fingertip
};

// The hand's look. Reference pixels: the hand is kHandSize square, tilted by kHandTilt degrees.
inline constexpr float kHandSize = 150;
inline constexpr float kHandTilt = 28;

// A hand under `parent` with its fingertip at (x, y) of `parent`'s anchor point (`anchor`); it takes
// no touches (a tap where it points reaches what lies below), and it pulses.
PointingHand AddPointingHand(engine::ui::UIBuilder parent, const std::string& name, engine::ui::Anchor anchor, float x, float y,
                             bool fromRight);
// Turns a hand to come from the right (scale 1) or mirrored, from the left (scale −1).
void SetHandSide(const PointingHand& hand, bool fromRight);

// The window pixel (x, y) of an interface object's centre, or of a world object projected through the
// main camera. False when the object is absent, or behind the camera.
bool WindowPointOf(const engine::SceneObject& target, glm::vec2& windowPoint);

// A pulse on a hand image: when enabled, after `_delay`, it scales to 0.9 × its scale in `_time` and
// back in `_time` (ease in-out-quad), again and again; when disabled the pulse stops and the scale is
// as it was.
class HandAnimation : public engine::Component {
public:
    float _time = 0.2f;
    float _delay = 0;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    glm::vec3 restScale_{1.0f};
    engine::Tween* sequence_ = nullptr;
};

// A screen-space pointing hand (GUIManager holds two, FollowHand and FollowHandFast). ShowHand places
// the fingertip at the target's position plus the offset and keeps it there every frame while the
// target lives; a world target is projected through the city camera. The component sits on the
// hand's root object, which ShowHand activates and HideHand deactivates.
class FollowHand : public engine::Component, public engine::IStateDump {
public:
    // A hidden hand under `parent`, named `name` (the name the dump lists it under).
    static FollowHand& Create(engine::ui::UIBuilder& parent, const std::string& name, float pulseTime);

    // `translateX`, `translateY`: an offset of the fingertip in reference pixels (y down).
    void ShowHand(engine::SceneObject& target, bool fromRight = true, float translateX = 0, float translateY = 0);
    void HideHand();
    bool Shown() const;
    // What it points at now (nullptr when hidden or once the target is gone).
    engine::SceneObject* target() const { return _target.get(); }

    // The fingertip's window pixel where the target is now; false when hidden, without a target, or
    // with the target behind the camera.
    bool PointedWindowPoint(glm::vec2& windowPoint) const;

    // "Hands": {name: {X, Y, Target}} while shown: where a tap-only script taps.
    void DumpState(nlohmann::json& out) const override;

    PointingHand hand;

protected:
    void lateUpdate() override;

private:
    void Place();

    engine::Ref<engine::SceneObject> _target;
    glm::vec2 _translate{0.0f};
};

// Two hands pointing in at a round button from both sides, a little below its middle: the promote
// button's reminder and the tutorial's promote hands. `radius`: the button's, in reference pixels.
// Both start hidden.
struct PromoteHands {
    PointingHand left, right;
};
PromoteHands AddPromoteHands(engine::ui::UIBuilder button, const std::string& name, float radius);

// Dumps a fixed hand (one that does not follow) while it is shown, pointing at `target`.
class HandMarker : public engine::Component, public engine::IStateDump {
public:
    std::string target;  // what it points at, by name
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace game
