// Small interface pieces every screen uses: a fill bar, a plain slider, the attention wobble of a
// button, a heartbeat pulse, a turning sunburst, and switching a component off after the first frame.
#pragma once

#include <glm/glm.hpp>

#include "engine/render/batch2d.h"
#include "engine/scene/component.h"
#include "engine/sched/routine.h"
#include "engine/sched/routine_handle.h"
#include "game/ui/hud_style.h"

namespace engine {
class RandomSource;
class Tween;
namespace ui {
class Graphic;
class Image;
class UIBuilder;
}  // namespace ui
}  // namespace engine

namespace game {

// Tweens the colour of `graphic` to `color` (out-quad), with the graphic as the tween's target, so
// Tweens::Kill(&graphic) stops it.
engine::Tween& TweenColor(engine::ui::Graphic& graphic, engine::render::Color color, float seconds);

// A fill over a background, drawn with the fill method its image has (a horizontal bar, a radial
// gauge). The colours and the background sprite are applied when the bar starts; a colour written
// later shows only when the bar starts again.
class ProgressBar : public engine::Component {
public:
    engine::render::Color BarColor = hud::kGreen;
    engine::render::Color BarBackGroundColor = hud::kGaugeTrack;
    engine::render::Sprite BarBackGroundSprite;
    engine::ui::Image* bar = nullptr;            // drawn as a fill, by its own fill method
    engine::ui::Image* barBackground = nullptr;

    float BarValue() const { return barValue; }
    // Clamped to 0..1 (NaN counts as 0) and shown at once.
    void SetBarValue(float value);
    // The fill's colour, shown at once (BarColor alone is applied only when the bar starts).
    void SetBarColor(engine::render::Color color);

protected:
    void start() override;

private:
    float barValue = 0;
};

// A fill bar in the shared look on `track`, which the caller has placed and sized: the pale track,
// the green fill from the left, empty; decoration, so touches pass through it.
ProgressBar& AddFillBar(engine::ui::UIBuilder track);

// A slider that only shows a value: its foreground's fill.
class ZebSlider : public engine::Component {
public:
    engine::ui::Image* _foreground = nullptr;
    void SetValue(float value);
};

// Every 20–30 s (or the waits set) the button wobbles, then its icon blinks three times: a quiet
// call to attention for a button the player has not used in a while.
class ButtonAnimation : public engine::Component {
public:
    static constexpr glm::vec3 punchVector{0, 0, 50};
    static constexpr float time = 2;
    static constexpr float vibrato = 3;
    static constexpr float elasticity = 0.5f;

    float _minWait = -1;  // seconds; below 0: unset (20)
    float _maxWait = -1;  // seconds; below 0: unset (30)
    engine::ui::Image* _icon = nullptr;
    // Where the waits are drawn from; nullptr: the game's source. A screen that must not move the
    // game's random sequence (seeded runs replay it) gives one of its own.
    engine::RandomSource* _random = nullptr;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    engine::Routine Attention();
    float Wait(float min, float max);
    engine::RoutineHandle routine_;
};

// Pulses the object's scale to 0.7 and back every 0.4 s while enabled.
class HeartBeatTweening : public engine::Component {
public:
    void StartAnimation();
    void StopAnimation();

protected:
    void onEnable() override { StartAnimation(); }
    void onDisable() override { StopAnimation(); }
};

// Turns the object clockwise about the view axis, 45° a second.
class SunburstAnimation : public engine::Component {
public:
    static constexpr float kDegreesPerSecond = -45;

protected:
    void update() override;
};

// Disables `component` one frame after starting (content that must run its first frame, then rest).
class DisableAfterStart : public engine::Component {
public:
    engine::Component* component = nullptr;

protected:
    void start() override { StartRoutine(DisableNextFrame()); }

private:
    engine::Routine DisableNextFrame();
};

}  // namespace game
