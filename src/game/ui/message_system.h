// The swipe banner: a message that slides up from the bottom, follows the finger and leaves (or pins
// itself to the top) when swiped, with a hand that shows the gesture.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/sched/routine.h"
#include "engine/sched/routine_handle.h"
#include "engine/ui/ui_behaviour.h"

namespace engine::ui {
class Image;
class Label;
class UIBuilder;
}  // namespace engine::ui

namespace game {

enum class CloseAction : int32_t { Hide = 0, PinToTop = 1 };

// The swipe hint: while enabled, a hand fades in, presses, swipes up a fifth of the screen, lets go
// and fades out, every few seconds.
class HandMove : public engine::Component {
public:
    engine::ui::Image* _hand = nullptr;
    glm::vec2 _startPosition{0.0f};  // the hand's resting local position

protected:
    void onEnable() override;
    void onDisable() override;

private:
    engine::Routine Animate();
    engine::RoutineHandle _routine;
};

// Usage — a message the player swipes away (the tutorial closes it itself):
//   if (MessageSystem::Instance)
//       MessageSystem::Instance->ShowMessage(text, CloseAction::Hide, [] { /* gone */ }, 10);
//   MessageSystem::Instance->HideMessage();
// ShowMessage refuses (false) while a banner is shown: nothing is queued. With PinToTop a swipe pins
// the banner to the top edge, where it ignores touches until HideMessage.
//
// Positions here are in the canvas's reference pixels with y pointing up from the bottom edge of the
// screen, as the swipe rules are written; BannerY converts.
class MessageSystem : public engine::Component {
public:
    static inline MessageSystem* Instance = nullptr;

    static constexpr float kSlideSeconds = 0.4f;  // up from the bottom
    static constexpr float kRampSeconds = 0.5f;   // a leaving banner reaches its top speed

    engine::ui::Image* _image = nullptr;  // the banner; its object's active state is its visibility
    engine::ui::Label* _text = nullptr;
    HandMove* _handMove = nullptr;
    engine::ui::Image* _fullScreenImage = nullptr;  // takes the touches while a message waits
    glm::vec2 _basePosition{0.0f};                  // the screen centre, where the banner rests
    bool _canDrag = false;
    CloseAction _currentCloseAction = CloseAction::Hide;
    std::function<void()> _currentCloseCallback;
    float _startPosY = 0, _startMessageY = 0, _differenceY = 0;
    bool _pressed = false;
    float _smoothTime = 0.05f;
    float _maxSpeed = 0;  // 3 screen heights per second
    glm::vec2 _velocity{0.0f};

    // On the HUD canvas, hidden.
    static MessageSystem& Create(engine::ui::UIBuilder& hud);

    bool IsPinned() const { return _isPinned; }
    bool IsActive() const;

    bool ShowMessage(const std::string& message, CloseAction closeAction, std::function<void()> closeCallback,
                     float showCloseTipAfter);
    void HideMessage();
    void SwipeMessage();
    void SetText(const std::string& text);
    // Bound to the banner's drag (screen pixels, y down, as the pointer reports) and its release.
    void OnMessageHeld(glm::vec2 touchScreenPosition);
    void OnMessageRelease();
    void ShowHand();
    void HideHand();
    // Two fixed demonstrations: a quest pinned to the top, and a greeting swiped away.
    void Show1();
    void Show2();

    float ScreenHeight() const;
    float ScreenWidth() const;
    // The banner's centre, y up from the bottom of the screen.
    glm::vec2 BannerPosition() const;
    void SetBannerPosition(glm::vec2 position);
    // The banner rectangle's yMax: half its height (it is centred on its position).
    float BannerYMax() const;

protected:
    void awake() override;

private:
    engine::Routine Leave();
    engine::Routine Pin();
    void RampSpeed();

    bool _isPinned = false;
    float _speed = 0;  // of a leaving or pinning banner
};

// Sits on the banner: its drags and their release go to MessageSystem.
class MessageDrag : public engine::ui::UIBehaviour, public engine::ui::PointerHandler {
public:
    MessageSystem* system = nullptr;
    bool HandlesDrag() const override { return true; }
    void OnDrag(const engine::ui::PointerEventData& e) override;
    void OnEndDrag(const engine::ui::PointerEventData& e) override;
};

}  // namespace game
