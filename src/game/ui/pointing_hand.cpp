// The pointing hands: their look, pulse, following a target, and the dump of where they point.
#include "game/ui/pointing_hand.h"

#include "engine/app/app.h"
#include "engine/render3d/components.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "game/ui/hud_style.h"

namespace game {

using namespace hud;

// The root has no size and the image's pivot is the fingertip, so placing the root places the
// fingertip. The mirror goes on the root's scale and the pulse on the image's, so SetHandSide can
// run in the middle of a pulse without the tween overwriting it.
PointingHand AddPointingHand(UIBuilder parent, const std::string& name, Anchor anchor, float x, float y, bool fromRight) {
    UIBuilder root = parent.Child(name).Anchor(anchor).Position(x, y).Size(0, 0);
    UIBuilder image = root.Child("Image").Pivot(kHandFingertip).Position(0, 0).Size(kHandSize, kHandSize).WithImage(Icon("Hand"), kWhite);
    Quiet(image);
    image.Add<HandAnimation>();
    PointingHand hand{&root.object(), &image.image()};
    SetHandSide(hand, fromRight);
    return hand;
}

void SetHandSide(const PointingHand& hand, bool fromRight) {
    if (!hand.root || !hand.image) return;
    const float side = fromRight ? 1.0f : -1.0f;
    hand.root->transform().setLocalScale({side, 1, 1});
    // A mirrored parent does not mirror a turn: the image turns the other way to match.
    hand.image->transform().setLocalEulerAngles({0, 0, kHandTilt * side});
}

// Takes the centre of a UI target's rectangle, or else projects the object's position through the
// main camera. On false `windowPoint` is left as it was, so callers must check the result before
// using it.
bool WindowPointOf(const engine::SceneObject& target, glm::vec2& windowPoint) {
    if (target.isDestroyed()) return false;
    if (const auto* rect = target.GetComponent<engine::ui::UIRect>(); rect && rect->canvas()) {
        windowPoint = engine::App::CanvasToWindow(rect->screenRect().center());
        return true;
    }
    const engine::render3d::Camera* camera = engine::render3d::Camera::main();
    if (!camera) return false;
    const glm::vec3 at = camera->WorldToScreenPoint(target.transform().position());
    if (!(at.z > 0)) return false;  // behind the camera
    windowPoint = engine::App::CanvasToWindow({at.x, at.y});
    return true;
}

// ---------------------------------------------------------------------------------------------
// HandAnimation

void HandAnimation::onEnable() {
    engine::Transform& t = transform();
    // Read afresh at each enabling, which is why onDisable puts the scale back: a pulse cut off at
    // 0.95 would otherwise become the new rest size.
    restScale_ = t.localScale();
    engine::Sequence& pulse = engine::Tweens::NewSequence();
    // One cycle lasts twice `_time`: with 0.5 the hand shrinks to 90% in half a second and grows
    // back in the next half.
    pulse.Append(engine::Tweens::ScaleTo(t, restScale_ * glm::vec3(0.9f, 0.9f, 1.0f), _time).SetEase(engine::Ease::InOutQuad));
    pulse.Append(engine::Tweens::ScaleTo(t, restScale_, _time).SetEase(engine::Ease::InOutQuad));
    pulse.SetDelay(_delay).SetLoops(engine::Tween::kEndlessLoops).SetTarget(this);
}

void HandAnimation::onDisable() {
    // Finds the endless pulse by the target set in onEnable. It has to end before the scale is
    // restored.
    engine::Tweens::Kill(this);
    transform().setLocalScale(restScale_);
}

// ---------------------------------------------------------------------------------------------
// FollowHand

FollowHand& FollowHand::Create(UIBuilder& parent, const std::string& name, float pulseTime) {
    // Placed from the canvas's top left, in its reference pixels.
    const PointingHand hand = AddPointingHand(parent, name, Anchor::TopLeft, 0, 0, true);
    // onEnable reads `_time` when it builds the pulse, so this value counts from the next
    // enabling, such as the one ShowHand brings.
    hand.image->object().GetComponent<HandAnimation>()->_time = pulseTime;
    FollowHand& follow = hand.root->AddComponent<FollowHand>();
    follow.hand = hand;
    hand.root->SetActive(false);
    return follow;
}

void FollowHand::ShowHand(engine::SceneObject& target, bool fromRight, float translateX, float translateY) {
    _target = engine::Ref<engine::SceneObject>(&target);
    _translate = {translateX, translateY};
    SetHandSide(hand, fromRight);
    // Placed before it is activated, so the hand does not first appear at its previous target.
    Place();
    object().SetActive(true);
}

void FollowHand::HideHand() {
    _target = {};
    object().SetActive(false);
}

bool FollowHand::Shown() const { return object().activeInHierarchy(); }

void FollowHand::lateUpdate() {
    if (_target.get()) Place();
}

// Every early return leaves the hand at its last position.
void FollowHand::Place() {
    engine::SceneObject* target = _target.get();
    auto* rect = GetComponent<engine::ui::UIRect>();
    if (!target || !rect || !object().parent()) return;
    glm::vec2 window;
    if (!WindowPointOf(*target, window)) return;
    // Takes out the window position of the canvas's origin: with the origin at (0, 40), window
    // point (300, 240) becomes (300, 200).
    const glm::vec2 canvasPixel = window - engine::App::CanvasToWindow({0, 0});
    // The root hangs from the parent's top left: its position is the point in the parent's units.
    const glm::vec2 local = engine::ui::UIRect::PlacementOf(*object().parent()).ToLocal(canvasPixel);
    rect->setAnchoredPosition(local + _translate);
}

// Worked out from the target again, not read from the hand's rectangle. `_translate` is in canvas
// units, so it is scaled to window pixels here: 10 units at a scale factor of 1.5 move the point
// by 15.
bool FollowHand::PointedWindowPoint(glm::vec2& windowPoint) const {
    const engine::SceneObject* target = _target.get();
    if (!Shown() || !target) return false;
    glm::vec2 at;
    if (!WindowPointOf(*target, at)) return false;
    const engine::ui::Canvas* canvas = GetComponent<engine::ui::UIRect>()->canvas();
    windowPoint = at + _translate * (canvas ? canvas->scaleFactor() : 1.0f);
    return true;
}

void FollowHand::DumpState(nlohmann::json& out) const {
    glm::vec2 at;
    if (PointedWindowPoint(at)) DumpHand(out, object().name(), at, _target.get()->name());
}

// ---------------------------------------------------------------------------------------------
// The promote hands

PromoteHands AddPromoteHands(UIBuilder button, const std::string& name, float radius) {
    // The fingertips just inside the button's rim, a little below the middle, the hands outside it.
    const float x = radius * 0.82f, y = radius * 0.35f;
    // For a radius of 100 the fingertips sit at (-82, 35) and (82, 35), about 89 from the centre.
    PromoteHands hands{AddPointingHand(button, name + "1", Anchor::Center, -x, y, false),
                       AddPointingHand(button, name + "2", Anchor::Center, x, y, true)};
    for (const PointingHand* h : {&hands.left, &hands.right}) {
        h->root->AddComponent<HandMarker>().target = button.object().name();
        // Both hands start hidden; activating their roots shows them and lets HandMarker report
        // them.
        h->root->SetActive(false);
    }
    return hands;
}

void HandMarker::DumpState(nlohmann::json& out) const {
    if (!object().activeInHierarchy()) return;
    const auto* rect = GetComponent<engine::ui::UIRect>();
    if (!rect || !rect->canvas()) return;
    // The root's own origin is the fingertip, so (0, 0) gives the point the hand touches.
    DumpHand(out, object().name(), engine::App::CanvasToWindow(rect->placement().ToScreen({0, 0})), target);
}

}  // namespace game
