// Warning cones: a pose from the time since shown, drawn only where there is a picture.
#include "game/world/info_cone.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/textures.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/game_time.h"
#include "engine/tween/ease.h"

namespace game {

namespace {

constexpr double kBobSeconds = 1.5;   // up, then as long down
constexpr double kTurnSeconds = 3.0;  // to 45°, then as long back
constexpr float kTurnDegrees = 45.0f;

// 0 → 1 → 0 over two `legs`, eased in and out on each leg.
float YoyoEased(double seconds, double leg) {
    const double loops = seconds / leg;
    const double whole = std::floor(loops);
    double fraction = loops - whole;
    if (static_cast<long long>(whole) % 2 == 1) fraction = 1.0 - fraction;
    return static_cast<float>(engine::EaseValue(engine::Ease::InOutSine, fraction));
}

}  // namespace

void InfoCone::awake() {
    startPosition = transform().localPosition();
    moveY = startPosition.y + 2;
}

void InfoCone::onEnable() {
    // Counted from the start of the frame it appears in: that frame already shows it one frame along.
    shownAt_ = engine::Time::time() - engine::Time::deltaTime();
    Pose(0);
}

void InfoCone::lateUpdate() {
    // Without a GL context nothing is drawn: the default call takes the cone off the per-frame list.
    if (!engine::render::HasGLContext()) return Component::lateUpdate();
    Pose(engine::Time::time() - shownAt_);
}

void InfoCone::Pose(double seconds) {
    const float bob = YoyoEased(seconds, kBobSeconds);
    const float turn = YoyoEased(seconds, kTurnSeconds);
    transform().setLocalPosition({startPosition.x, startPosition.y + (moveY - startPosition.y) * bob, startPosition.z});
    transform().setLocalRotation(glm::angleAxis(glm::radians(kTurnDegrees * turn), glm::vec3(0, 1, 0)));
}

void WarningCones::Show(const engine::Component& owner, bool on) {
    if (!found_) {
        cones_ = owner.GetComponentsInChildren<InfoCone>(true);
        found_ = true;
    }
    for (InfoCone* cone : cones_) cone->object().SetActive(on);
}

}  // namespace game
