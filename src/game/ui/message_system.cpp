// The swipe banner: showing, dragging, the swipe rules, the leave and pin routines, the hand hint
// and the banner's look.
#include "game/ui/message_system.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/sched/waits.h"
#include "engine/time/game_time.h"
#include "engine/tween/tweens.h"
#include "engine/ui/builder.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "game/platform/sfx_manager.h"
#include "game/ui/animations_manager.h"
#include "game/ui/hud_style.h"
#include "game/ui/widgets.h"

namespace game {

using engine::text::TextAlign;
using engine::ui::Anchor;
using engine::ui::UIBuilder;

namespace {

// Carries one message banner from entry to exit: it slides in to the screen centre, follows the
// finger, and on a swipe leaves past the top or pins itself there. Drags arrive through
// MessageDrag; each held step updates a velocity that helps decide on release whether the gesture
// was a swipe and then gives the exit its first speed. Leave and Pin share the "banner" routine
// tag, so starting one stops the other. The banner object's active state is the record of whether
// a message is shown.
constexpr float kBannerHeight = 300;

// One step of at most `maxDelta` from `current` toward `target` (a negative step moves away).
float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself on a short last step prevents overshoot: from 1760 toward 1770
    // with a step of 96 the result is 1770, not 1856.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace

// --- the hand ---

void HandMove::onEnable() {
    // A start position within 0.001 of zero counts as not set and is read from the hand; a value
    // set beforehand is kept.
    if (_hand && glm::length(_startPosition) < 1e-3f) {
        const glm::vec3 p = _hand->transform().localPosition();
        _startPosition = {p.x, p.y};
    }
    _routine = StartRoutine(Animate());
}

// Stopping the routine does not end the tweens it has already started, so the colour tween on the
// image and the move and scale tweens on its transform are killed too.
void HandMove::onDisable() {
    StopRoutine(_routine);
    if (_hand) {
        engine::Tweens::Kill(_hand);
        engine::Tweens::Kill(_hand->transform());
    }
}

// Each wait is the length of the tween just started plus a pause, so the steps never overlap. One
// round takes 0.45 + 0.45 + 1.05 + 0.45 + 0.6 + 4 = 7 seconds.
engine::Routine HandMove::Animate() {
    if (!_hand) co_return;
    engine::ui::Image* hand = _hand;
    engine::Transform& t = hand->transform();
    const float screenHeight = AnimationsManager::ScreenHeight(object());
    for (;;) {
        // The last round left the hand at the top of its swipe, so it is put back while fully
        // transparent and the jump is not seen.
        hand->color = {1, 1, 1, 0};
        t.setLocalScale(glm::vec3(1.0f));
        t.setLocalPosition({_startPosition.x, _startPosition.y, t.localPosition().z});
        TweenColor(*hand, {1, 1, 1, 1}, 0.3f);
        co_await engine::Seconds(0.3 + 0.15);
        engine::Tweens::ScaleTo(t, glm::vec3(0.8f, 0.8f, 1.0f), 0.3f);
        co_await engine::Seconds(0.3 + 0.15);
        // Up the screen (y points down in local positions).
        engine::Tweens::LocalMoveTo(t, {_startPosition.x, _startPosition.y - 0.2f * screenHeight, t.localPosition().z}, 0.6f)
            .SetEase(engine::Ease::InOutSine);
        co_await engine::Seconds(0.6 + 0.45);
        engine::Tweens::ScaleTo(t, glm::vec3(1.0f), 0.3f);
        co_await engine::Seconds(0.3 + 0.15);
        TweenColor(*hand, {1, 1, 1, 0}, 0.3f);
        co_await engine::Seconds(0.3 + 0.3);
        co_await engine::Seconds(4);
    }
}

// --- the banner ---

MessageSystem& MessageSystem::Create(UIBuilder& hud) {
    UIBuilder root = hud.Child("MessageSystem").Stretch();
    MessageSystem& system = root.Add<MessageSystem>();
    // Clear, but it takes the touches beside the banner while a message waits for its swipe.
    UIBuilder full = root.Child("FullScreen").Stretch().WithImage(hud::kClear);
    system._fullScreenImage = &full.image();
    system._fullScreenImage->setEnabled(false);

    UIBuilder banner = root.Child("Banner").Anchor(Anchor::StretchMiddle).Size(-80, kBannerHeight)
                           .WithImage(hud::Icon("RoundedPanel"), hud::kWhite, true);
    hud::AddShadow(banner);
    banner.Add<MessageDrag>().system = &system;
    system._image = &banner.image();
    UIBuilder text = banner.Child("Text").Stretch(50, 30, 50, 30).WithLabel("", 54, TextAlign::Center, hud::kInk);
    text.label().verticalAlign = engine::text::VerticalAlign::Middle;
    system._text = &hud::Quiet(text).label();

    // The hand rests on the banner's lower half and shows the swipe up.
    UIBuilder handRoot = banner.Child("Hand").Position(0, 90).Size(150, 150).Active(false);
    UIBuilder hand = handRoot.Child("Image").Stretch().WithImage(hud::Icon("Hand"), hud::kWhite);
    hud::Quiet(hand);
    // The hand's object is already inactive when HandMove is added, so the animation waits for
    // ShowHand, by which time _hand is set.
    HandMove& move = handRoot.Add<HandMove>();
    move._hand = &hand.image();
    system._handMove = &move;
    banner.object().SetActive(false);
    return system;
}

// The resting place and the top speed are taken from the screen size once, here. With a height of
// 1920 the banner rests at y 960 and may move at up to 5760 units per second.
void MessageSystem::awake() {
    Publish(Instance);
    _basePosition = {ScreenWidth() / 2, ScreenHeight() / 2};
    _maxSpeed = 3 * ScreenHeight();
}

float MessageSystem::ScreenHeight() const { return AnimationsManager::ScreenHeight(object()); }
float MessageSystem::ScreenWidth() const { return AnimationsManager::ScreenWidth(object()); }

// The banner is centred on the full-screen root: its anchored position is its offset from the
// screen centre, y down.
glm::vec2 MessageSystem::BannerPosition() const {
    // Flips the axis: on a screen 1920 high a local y of -810 (above the centre) becomes 960 + 810
    // = 1770 from the bottom. SetBannerPosition is the exact inverse, so change both together.
    if (!_image) return _basePosition;
    const glm::vec3 p = _image->transform().localPosition();
    return {ScreenWidth() / 2 + p.x, ScreenHeight() / 2 - p.y};
}

void MessageSystem::SetBannerPosition(glm::vec2 position) {
    if (!_image) return;
    engine::Transform& t = _image->transform();
    t.setLocalPosition({position.x - ScreenWidth() / 2, ScreenHeight() / 2 - position.y, t.localPosition().z});
}

// Gives 150 for a rectangle 300 high. Without a banner or a rectangle it gives 0, and the exit
// limits then treat the banner as a point.
float MessageSystem::BannerYMax() const {
    if (!_image) return 0;
    const auto* rect = _image->object().GetComponent<engine::ui::UIRect>();
    return rect ? rect->size().y / 2 : 0;
}

bool MessageSystem::IsActive() const { return _image && _image->object().activeSelf(); }

// A pinned banner is still active, so it also makes this return false; in that case nothing
// changes, and the new callback is dropped.
bool MessageSystem::ShowMessage(const std::string& message, CloseAction closeAction, std::function<void()> closeCallback,
                                float showCloseTipAfter) {
    if (IsActive()) return false;
    HideHand();
    if (_fullScreenImage) _fullScreenImage->setEnabled(true);
    SetText(message);
    if (_image) {
        const glm::vec2 base = _basePosition;
        AnimationsManager::ShowFromBottom(_image->object(), {base.x - ScreenWidth() / 2, ScreenHeight() / 2 - base.y});
    }
    SfxManager::Play("UIPanelInAnimation");
    _currentCloseAction = closeAction;
    _currentCloseCallback = std::move(closeCallback);
    _isPinned = false;
    _canDrag = true;
    _pressed = false;
    // The velocity carries over between drag steps, so one left by an earlier banner would count
    // as a flick on this one's first release.
    _velocity = glm::vec2(0.0f);
    CancelInvoke("hand");  // a hint of an earlier banner must not show early on this one
    Invoke([this] { ShowHand(); }, showCloseTipAfter, "hand");
    return true;
}

// Works from any state, pinned or still sliding in: dragging ends first, then a running Pin or
// Leave is replaced. The callback is still held until Leave reaches its end, so a repeated call
// during the exit does not run it twice.
void MessageSystem::HideMessage() {
    _canDrag = false;
    StopRoutines("banner");
    StartRoutine(Leave(), engine::Segment::Update, "banner");
}

// Only the first swipe of a PinToTop message pins it; once pinned, a further call sends it away.
// The screen beside the banner is released at once, before the movement ends.
void MessageSystem::SwipeMessage() {
    _canDrag = false;
    if (_fullScreenImage) _fullScreenImage->setEnabled(false);
    StopRoutines("banner");
    if (_currentCloseAction == CloseAction::PinToTop && !_isPinned) {
        StartRoutine(Pin(), engine::Segment::Update, "banner");
    } else {
        StartRoutine(Leave(), engine::Segment::Update, "banner");
    }
}

void MessageSystem::SetText(const std::string& text) {
    if (_text) _text->text = text;
}

void MessageSystem::OnMessageHeld(glm::vec2 touchScreenPosition) {
    if (!_canDrag || _isPinned || !_image) return;
    // The touch in the canvas's units, y up.
    const engine::ui::Placement place = engine::ui::UIRect::PlacementOf(object());
    const float touchY = ScreenHeight() - place.ToLocal(touchScreenPosition).y;
    const glm::vec2 banner = BannerPosition();
    // The first step of a drag records how far the finger is from the banner's centre, so the
    // banner does not jump to the finger. Touched at 900 with the centre at 960, the difference is
    // -60; a finger at 1100 then asks for 1160.
    if (!_pressed) {
        _startPosY = touchY;
        _startMessageY = banner.y;
        _differenceY = _startPosY - _startMessageY;
        _pressed = true;
    }
    engine::Tweens::Kill(_image->transform());  // a drag during the slide-in takes over from it
    const glm::vec2 target{banner.x, touchY - _differenceY};
    // SmoothDamp both moves the banner and updates _velocity, which OnMessageRelease and RampSpeed
    // read later. Only y can change, as the target keeps the banner's own x.
    SetBannerPosition(engine::SmoothDamp(banner, target, _velocity, _smoothTime, _maxSpeed,
                                         static_cast<float>(engine::Time::deltaTime())));
}

// Any one of three signs makes a swipe. On a screen 1920 high these are an upward velocity above
// 48, a centre above 1824, or a centre below 96. Otherwise the banner stays where it was let go
// and can be dragged again.
void MessageSystem::OnMessageRelease() {
    if (_isPinned) return;
    _pressed = false;
    if (!_canDrag) return;
    const float height = ScreenHeight();
    const float y = BannerPosition().y;
    const bool flick = _velocity.y > height / 40;
    const bool atTop = y + height / 20 > height;
    const bool atBottom = y - height / 20 < 0;
    if (flick || atTop || atBottom) SwipeMessage();
}

// The delayed hint may fire after the banner has left or been swiped, so the state is tested again
// here.
void MessageSystem::ShowHand() {
    if (_handMove && IsActive() && _canDrag) _handMove->object().SetActive(true);
}

void MessageSystem::HideHand() {
    if (_handMove) _handMove->object().SetActive(false);
}

// An empty callback is allowed, since Leave tests it before the call.
void MessageSystem::Show1() { ShowMessage("Quest 1 : Buy " + hud::Tag(SpriteIndex::Vehicle), CloseAction::PinToTop, {}, 10); }
void MessageSystem::Show2() { ShowMessage("Hello! Swipe to close.", CloseAction::Hide, {}, 10); }

// The exit picks up at the finger's speed and climbs to _maxSpeed. The tween is bound to this
// object so that Kill(this) finds it, and an earlier ramp is killed first so that two never write
// _speed together.
void MessageSystem::RampSpeed() {
    _speed = _velocity.y;
    engine::Tweens::Kill(this);
    engine::Tweens::To([this] { return _speed; }, [this](float s) { _speed = s; }, _maxSpeed, kRampSeconds).SetTarget(this);
}

engine::Routine MessageSystem::Leave() {
    HideHand();
    RampSpeed();
    const float height = ScreenHeight(), yMax = BannerYMax();
    // The target lies beyond the point where the loop ends, so the banner does not slow or stop at
    // the edge. With a height of 1920 and yMax 150 it heads for 2220 and is done at 2070, when its
    // lower edge has passed the top of the screen.
    const float destination = height + 2 * yMax;
    SfxManager::Play("UIPanelOutAnimation");
    if (_image) engine::Tweens::Kill(_image->transform());
    while (IsActive() && BannerPosition().y < height + yMax) {
        glm::vec2 p = BannerPosition();
        // After a downward drag the speed starts negative, so the banner first sinks a little
        // further and turns upward as the ramp passes zero.
        p.y = MoveTowards(p.y, destination, _speed * static_cast<float>(engine::Time::deltaTime()));
        SetBannerPosition(p);
        co_await engine::NextFrame();
    }
    engine::Tweens::Kill(this);
    // The callback is taken out of the member before it runs, so it runs once per message. The
    // banner is still active at this moment, so ShowMessage called from inside it returns false.
    if (auto callback = std::exchange(_currentCloseCallback, nullptr)) callback();
    if (_image) _image->object().SetActive(false);
}

// Ends with the banner still active and the close callback unused; Leave runs it when the pinned
// banner is finally dismissed.
engine::Routine MessageSystem::Pin() {
    HideHand();
    RampSpeed();
    _isPinned = true;
    const float height = ScreenHeight(), yMax = BannerYMax();
    // With yMax 150, a height of 1920 gives 1770 and the banner's upper edge meets the top of the
    // screen. A height of 2400 gives 2400 - 1.25 * 150 = 2212.5, which leaves a gap of 37.5 above
    // it.
    const float destination = height - (height / 1920.0f) * yMax;
    SfxManager::Play("UIPanelOutAnimation");
    if (_image) engine::Tweens::Kill(_image->transform());
    while (IsActive() && BannerPosition().y < destination - std::numeric_limits<float>::epsilon()) {
        glm::vec2 p = BannerPosition();
        p.y = MoveTowards(p.y, destination, _speed * static_cast<float>(engine::Time::deltaTime()));
        SetBannerPosition(p);
        co_await engine::NextFrame();
    }
    engine::Tweens::Kill(this);
    engine::Log(engine::Format("Pinned banner: screen height {0}, destination {1}, yMax {2}, height {3}, position {4}",
                               height, destination, yMax, 2 * yMax, BannerPosition().y));
}

void MessageDrag::OnDrag(const engine::ui::PointerEventData& e) {
    if (system) system->OnMessageHeld(e.position);
}

void MessageDrag::OnEndDrag(const engine::ui::PointerEventData&) {
    if (system) system->OnMessageRelease();
}

}  // namespace game
