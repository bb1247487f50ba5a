// The small interface pieces: fills, the attention wobble and blink, the pulse and the sunburst.
#include "game/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/scene/transform.h"
#include "engine/sched/waits.h"
#include "engine/time/game_time.h"
#include "engine/tween/tweens.h"
#include "engine/ui/graphic.h"
#include "engine/ui/builder.h"
#include "engine/ui/image.h"
#include "game/ui/hud_style.h"

namespace game {

engine::Tween& TweenColor(engine::ui::Graphic& graphic, engine::render::Color color, float seconds) {
    engine::ui::Graphic* g = &graphic;
    // The getter and setter reach the graphic through a captured pointer for as long as the tween
    // runs, so the graphic must outlive the tween or have it killed. Alpha travels in w, so a tint
    // and a fade run as one tween.
    return engine::Tweens::To([g] { return glm::vec4(g->color.r, g->color.g, g->color.b, g->color.a); },
                              [g](glm::vec4 v) { g->color = {v.x, v.y, v.z, v.w}; },
                              glm::vec4(color.r, color.g, color.b, color.a), seconds)
        .SetEase(engine::Ease::OutQuad)
        .SetTarget(g);
}

ProgressBar& AddFillBar(engine::ui::UIBuilder track) {
    track.WithImage(hud::Icon("Bar"), hud::kBarTrack, true);
    hud::Quiet(track);
    engine::ui::UIBuilder fill = track.Child("Fill").Stretch().WithImage(hud::Icon("Bar"), hud::kGreen, true);
    hud::Quiet(fill);
    fill.image().fillMethod = engine::ui::FillMethod::Horizontal;
    fill.image().fillAmount = 0;
    ProgressBar& bar = track.Add<ProgressBar>();
    bar.bar = &fill.image();
    bar.barBackground = &track.image();
    // start() paints both images from these two fields, so they repeat the colours given to the
    // images above. Without the second one, the default kGaugeTrack would replace kBarTrack when
    // the bar starts.
    bar.BarColor = hud::kGreen;
    bar.BarBackGroundColor = hud::kBarTrack;
    return bar;
}

void ProgressBar::SetBarValue(float value) {
    // NaN is caught first because clamp's comparisons are all false for it and would let it
    // through. Otherwise 1.4 becomes 1 and -0.2 becomes 0. The value is kept even with no image
    // set.
    barValue = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    if (bar) bar->fillAmount = barValue;
}

void ProgressBar::SetBarColor(engine::render::Color color) {
    // Stored as well as shown, or start() would paint the old BarColor over a colour set before it
    // ran.
    BarColor = color;
    if (bar) bar->color = color;
}

void ProgressBar::start() {
    if (bar) {
        // The fill method is the image's own (the promote gauge sweeps round): only the colour and
        // the amount are the bar's.
        bar->color = BarColor;
        bar->fillAmount = barValue;
    }
    if (barBackground) {
        barBackground->color = BarBackGroundColor;
        // A background sprite with no texture counts as unset, and the image keeps the picture it
        // already has.
        if (BarBackGroundSprite.texture) barBackground->sprite = BarBackGroundSprite;
    }
}

void ZebSlider::SetValue(float value) {
    if (_foreground) _foreground->fillAmount = value;
}

void ButtonAnimation::onEnable() { routine_ = StartRoutine(Attention()); }

void ButtonAnimation::onDisable() {
    StopRoutine(routine_);
    routine_ = {};
}

float ButtonAnimation::Wait(float min, float max) {
    return _random ? _random->Range(min, max) : engine::Random::Range(min, max);
}

engine::Routine ButtonAnimation::Attention() {
    if (_minWait < 0) _minWait = 20;
    if (_maxWait < 0) _maxWait = 30;
    co_await engine::Seconds(Wait(_minWait, _maxWait));
    for (;;) {
        engine::Tweens::PunchRotation(transform(), punchVector, time, vibrato, elasticity);
        // Waits out the 2 s punch, so the blinks never overlap the wobble. With the pause of 1 to
        // 2 s and three blinks of 0.2 s, a round lasts 3.6 to 4.6 s before the next long wait.
        co_await engine::Seconds(time);
        co_await engine::Seconds(Wait(1.0f, 2.0f));
        for (int blink = 0; blink < 3 && _icon; ++blink) {
            engine::ui::Image* icon = _icon;
            engine::Tweens::To([icon] { return icon->color.a; }, [icon](float a) { icon->color.a = a; }, 0.0f, 0.1f)
                .SetTarget(icon);
            co_await engine::Seconds(0.1);
            engine::Tweens::To([icon] { return icon->color.a; }, [icon](float a) { icon->color.a = a; }, 1.0f, 0.1f)
                .SetTarget(icon);
            co_await engine::Seconds(0.1);
        }
        co_await engine::Seconds(Wait(_minWait, _maxWait));
    }
}

void HeartBeatTweening::StartAnimation() {
    // Ends the pulse already running on this transform, so a repeated call does not leave two
    // endless tweens pulling at one scale.
    engine::Tweens::Kill(transform());
    engine::Tweens::ScaleTo(transform(), 0.7f, 0.4f).SetLoops(-1, engine::LoopType::Yoyo);
}

void HeartBeatTweening::StopAnimation() { engine::Tweens::Kill(transform()); }

void SunburstAnimation::update() {
    glm::vec3 angles = transform().localEulerAngles();
    // Scaled by the frame time, so the speed does not depend on the frame rate. The remainder
    // keeps the angle within one turn: -359.5 less 0.75 gives -360.25, which wraps to -0.25.
    angles.z = std::fmod(angles.z + kDegreesPerSecond * static_cast<float>(engine::Time::deltaTime()), 360.0f);
    transform().setLocalEulerAngles(angles);
}

engine::Routine DisableAfterStart::DisableNextFrame() {
    co_await engine::NextFrame();
    if (component) component->setEnabled(false);
}

}  // namespace game
