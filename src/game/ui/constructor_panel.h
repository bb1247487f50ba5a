// The builder's dialog: a speech bubble over a dimming curtain whose text appears letter by letter;
// the tutorial speaks through it.
#pragma once

#include <string>

#include "engine/app/state_dump.h"
#include "engine/scene/component.h"
#include "engine/sched/routine.h"
#include "engine/sched/routine_handle.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
class CanvasGroup;
class Image;
class Label;
class UIBuilder;
}  // namespace ui
}  // namespace engine

namespace game {

// Sits on a full-screen holder that stays active, with the dialog `_panel` below it. A tap (on the
// bubble or the curtain) during the fade-in does nothing, during the reveal shows the whole text,
// and once the hint to tap is up closes the dialog.
class ConstructorPanel : public engine::Component, public engine::IStateDump {
public:
    static inline ConstructorPanel* Instance = nullptr;

    static constexpr float kFadeSeconds = 0.5f;
    static constexpr double kLetterSeconds = 0.04;
    static constexpr double kRevealDelay = 0.5;
    // The pause before the hint when the player cut the reveal short.
    static constexpr double kCutShortPause = 0.5;

    engine::SceneObject* _panel = nullptr;
    engine::ui::Label* _text = nullptr;            // rich text, revealed by maxVisibleCharacters
    engine::SceneObject* _continueText = nullptr;  // the hint asking for a tap
    engine::ui::Image* _curtain = nullptr;         // full screen; enabled while the dialog is up
    engine::ui::Button* _quoteButton = nullptr;    // the bubble; enabled once the fade-in is over
    engine::ui::CanvasGroup* _canvasGroup = nullptr;

    // The dialog in the HUD canvas, closed.
    static ConstructorPanel& Create(engine::ui::UIBuilder& hud);

    // Writes the text and reveals it; fades the dialog in when it is not up (or is on its way out).
    // While it is up the text is replaced and a new reveal starts.
    void Show(const std::string& text);
    void Tap();
    // Fades the dialog out when it is up; nothing otherwise.
    void Hide();

    bool Active() const;
    bool animating() const { return _animating; }
    bool revealing() const { return _revealing; }

    // "ConstructorPanel": Active, Text, and while the hint asks for the tap that closes it, Tap (the
    // bubble's window pixel, X and Y), where a player taps to go on.
    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override;
    void onDestroy() override;

private:
    engine::Routine FadeIn();
    engine::Routine Reveal();
    engine::Routine FadeOut();
    void FadeGroupTo(float alpha);

    bool _animating = false;
    bool _revealing = false;
    bool _stopRevealing = false;
    bool closing_ = false;
    engine::RoutineHandle fadeOut_;
    engine::RoutineHandle reveal_;
};

}  // namespace game
