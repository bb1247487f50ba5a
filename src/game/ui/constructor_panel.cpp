// The builder's dialog: fades, the letter-by-letter reveal, the taps and its look.
#include "game/ui/constructor_panel.h"

#include "engine/l10n/localization.h"
#include "engine/render/icon_sheet.h"
#include "engine/scene/object.h"
#include "engine/sched/waits.h"
#include "engine/text/markup.h"
#include "engine/tween/tweens.h"
#include "engine/ui/builder.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/platform/sfx_manager.h"
#include "game/ui/sprites.h"
#include "game/ui/hud_style.h"
#include "game/ui/pointing_hand.h"

namespace game {

using namespace hud;

// Builds the dialog in two levels. The component sits on the root, which stays active once built,
// while the inner panel is what gets switched on and off, so the component keeps running with the
// dialog closed.
ConstructorPanel& ConstructorPanel::Create(UIBuilder& hud) {
    // Built inactive so that awake finds its parts wired.
    UIBuilder root = hud.Child("ConstructorPanel").Stretch().Active(false);
    ConstructorPanel& dialog = root.Add<ConstructorPanel>();
    UIBuilder panel = root.Child("Dialog").Stretch().WithGroup(0);

    // The curtain fills the screen and shares its handler with the bubble, so a tap beside the
    // bubble counts the same as one on it.
    UIBuilder curtain = panel.Child("Curtain").Stretch().WithImage(kDim).WithButton([&dialog] { dialog.Tap(); });
    curtain.button().transition = engine::ui::Transition::None;

    // The bubble across the lower half, the builder's portrait sitting on its top edge.
    constexpr float kBubbleHeight = 470, kBubbleBottom = -230;
    // The shadow is 24 wider and 28 higher than the bubble and sits 14 lower, so it shows 12 at
    // each side and 14 above and below.
    UIBuilder bubbleShadow = panel.Child("BubbleShadow").Anchor(Anchor::StretchBottom).Position(0, kBubbleBottom + 14)
                                 .Size(-56, kBubbleHeight + 28).WithImage(Icon("Shadow"), kShadow, true);
    bubbleShadow.image().fillCenter = false;  // the bubble covers it
    Quiet(bubbleShadow);
    UIBuilder bubble = panel.Child("Bubble").Anchor(Anchor::StretchBottom).Position(0, kBubbleBottom).Size(-80, kBubbleHeight)
                           .WithImage(Icon("RoundedPanel"), kWhite, true).WithButton([&dialog] { dialog.Tap(); });
    bubble.button().transition = engine::ui::Transition::None;

    // Without the shared sprites the portrait falls back to the icon sheet.
    const engine::render::Sprite& avatar = Sprites::Instance ? Sprites::Instance->Avatar : Icon("Avatar");
    // The centre pivot at height 0 puts the middle of the portrait on the bubble's top edge. The
    // ring is 300 wide and the picture 270, which leaves a rim of 15.
    Quiet(bubble.Child("PortraitRing").Anchor(Anchor::TopLeft).Pivot({0.5f, 0.5f}).Position(170, 0).Size(300, 300)
              .WithImage(Icon("Circle"), kWhite));
    UIBuilder portrait = bubble.Child("Portrait").Anchor(Anchor::TopLeft).Pivot({0.5f, 0.5f}).Position(170, 0).Size(270, 270)
                             .WithImage(avatar, kWhite);
    Quiet(portrait);
    // A yellow hard hat on the head: the top half of a disc (clipped) over a rounded brim.
    UIBuilder dome = portrait.Child("HatDome").Anchor(Anchor::Top).Position(0, 34).Size(104, 52).WithMask();
    Quiet(dome.Child("Disc").Anchor(Anchor::Top).Size(104, 104).WithImage(Icon("Circle"), kHat));
    Quiet(dome.Child("Ridge").Anchor(Anchor::Top).Position(0, 4).Size(16, 48).WithImage(kHatShade));
    // The dome ends at 34 + 52 = 86 and the brim starts at 78, so they overlap by 8 and no gap
    // shows. The brim stands out 21 at each side.
    Quiet(portrait.Child("HatBrim").Anchor(Anchor::Top).Position(0, 78).Size(146, 22).WithImage(Icon("Bar"), kHatShade, true));
    // Starts at 340, just right of the portrait ring, which ends at 170 + 150 = 320.
    UIBuilder tag = bubble.Child("NameTag").Anchor(Anchor::TopLeft).Position(340, -40).Size(380, 84)
                        .WithImage(Icon("RoundedPanel"), kAccent, true);
    Quiet(tag);
    UIBuilder name = tag.Child("Name").Stretch().WithLabel("<b>" + engine::Term("Constructor_Name") + "</b>", 44,
                                                            TextAlign::Center, kWhite);
    Quiet(name).label().wordWrap = false;
    name.label().autoShrink = true;

    // The inset of 166 keeps the text below the ring, which reaches 150 into the bubble.
    UIBuilder text = bubble.Child("Text").Stretch(60, 166, 60, 90).WithLabel("", 50, TextAlign::Left, kInk);
    Quiet(text).label().verticalAlign = engine::text::VerticalAlign::Top;
    UIBuilder hint = bubble.Child("Continue").Anchor(Anchor::BottomRight).Position(-50, -34).Size(600, 60)
                         .WithLabel(engine::Term("Constructor_TapToContinue") + " >", 38, TextAlign::Right, kSoftInk);
    Quiet(hint).label().wordWrap = false;
    hint.label().autoShrink = true;

    // These fields must be set before the root is activated below, since awake uses the button and
    // the group.
    dialog._panel = &panel.object();
    dialog._text = &text.label();
    dialog._continueText = &hint.object();
    dialog._curtain = &curtain.image();
    dialog._quoteButton = &bubble.button();
    dialog._canvasGroup = &panel.Get<engine::ui::CanvasGroup>();
    // The hint, the curtain and the panel are switched off before the root goes on, so activating
    // it shows nothing.
    hint.object().SetActive(false);
    curtain.image().setEnabled(false);
    panel.object().SetActive(false);
    root.object().SetActive(true);
    return dialog;
}

// The bubble's button stays off until FadeIn has finished.
void ConstructorPanel::awake() {
    Publish(Instance);
    if (_quoteButton) _quoteButton->setEnabled(false);
    if (_canvasGroup) _canvasGroup->alpha = 0;
}

// The fade's callbacks hold a raw pointer to the group and would go on using it after its
// destruction.
void ConstructorPanel::onDestroy() {
    if (_canvasGroup) engine::Tweens::Kill(_canvasGroup);
}

// Stays true during the fade-out, until the panel is switched off; `closing_` tells that phase
// apart.
bool ConstructorPanel::Active() const { return _panel && _panel->activeSelf(); }

// The tap point is given only while the hint is showing and the dialog is not closing.
// WindowPointOf stands last in the condition because it fills `at`, which is read only when it
// succeeds.
void ConstructorPanel::DumpState(nlohmann::json& out) const {
    nlohmann::json& me = out["ConstructorPanel"];
    me["Active"] = Active();
    me["Text"] = _text ? _text->text : "";
    glm::vec2 at;
    if (Active() && !closing_ && _continueText && _continueText->activeSelf() && _quoteButton && WindowPointOf(_quoteButton->object(), at))
        me["Tap"] = {{"X", at.x}, {"Y", at.y}};
}

// Restarts the reveal in every case, but fades in only if the dialog is closed or closing. An open
// dialog just changes its text.
void ConstructorPanel::Show(const std::string& text) {
    if (_text) _text->text = text;
    if (_continueText) _continueText->SetActive(false);
    _stopRevealing = false;
    // A new text reveals from its first letter: a reveal still running for the old text would go
    // on counting from where it was and show the new one half written.
    StopRoutine(reveal_);
    reveal_ = StartRoutine(Reveal());
    if (closing_) {
        // Asked again while fading out: come back instead of closing over the new text.
        StopRoutine(fadeOut_);
        closing_ = false;
        // The panel is still on, so FadeIn keeps its present opacity: caught at 0.4, it rises from
        // 0.4 to 1 without a jump to 0.
        StartRoutine(FadeIn());
    } else if (!Active()) {
        StartRoutine(FadeIn());
    }
}

// Taps during a fade do nothing. While the text is being revealed a tap completes it, and a later
// one closes the dialog.
void ConstructorPanel::Tap() {
    if (_animating || closing_ || !Active()) return;
    if (_revealing) {
        // Only a request: the loop in Reveal sees it when its current letter's wait ends.
        _stopRevealing = true;
        return;
    }
    SfxManager::Play("UIButtonTouch");
    Hide();
}

void ConstructorPanel::Hide() {
    if (!Active() || closing_) return;
    // Set before the routine starts, so further calls and taps are ignored and Show can tell that
    // it has to reverse the fade.
    closing_ = true;
    fadeOut_ = StartRoutine(FadeOut());
}

void ConstructorPanel::FadeGroupTo(float alpha) {
    if (!_canvasGroup) return;
    engine::ui::CanvasGroup* group = _canvasGroup;
    // An earlier fade is ended first, or two tweens would pull the opacity in different
    // directions. SetTarget below is what lets this call and onDestroy find the tween.
    engine::Tweens::Kill(group);
    engine::Tweens::To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, alpha, kFadeSeconds)
        .SetTarget(group);
}

engine::Routine ConstructorPanel::FadeIn() {
    _animating = true;
    // Opacity starts at 0 only when the panel was off, which keeps a reversed fade-out smooth.
    if (_panel && !_panel->activeSelf()) {
        _panel->SetActive(true);
        if (_canvasGroup) _canvasGroup->alpha = 0;
    }
    if (_curtain) _curtain->setEnabled(true);
    FadeGroupTo(1);
    // Waits as long as the tween runs; only then are the button and the taps released.
    co_await engine::Seconds(kFadeSeconds);
    if (_quoteButton) _quoteButton->setEnabled(true);
    _animating = false;
}

engine::Routine ConstructorPanel::Reveal() {
    if (!_text) co_return;
    engine::ui::Label* label = _text;
    // Hides the whole text at once, so it does not flash up during the delay.
    label->maxVisibleCharacters = 0;
    co_await engine::Seconds(kRevealDelay);
    _revealing = true;
    // Counts the characters left after parsing the markup: "<b>Hi</b>" gives 2, not 9, so no steps
    // are spent on tags.
    const int total = engine::text::CountCharacters(engine::text::ParseMarkup(label->text));
    int shown = 0;
    while (shown < total && !_stopRevealing) {
        label->maxVisibleCharacters = ++shown;
        co_await engine::Seconds(kLetterSeconds);
    }
    // True if a tap ended the loop early, for example at letter 5 of 40. With all letters shown it
    // is false, even if a tap came during the last one.
    const bool cutShort = shown < total;
    label->maxVisibleCharacters = -1;  // all of them
    co_await engine::Seconds(kLetterSeconds);
    // `_revealing` is still true during this pause, so a quick second tap cannot close the text
    // the first one has just completed.
    if (cutShort) co_await engine::Seconds(kCutShortPause);
    _revealing = false;
    if (_continueText) _continueText->SetActive(true);
}

// The parts are switched off only after the fade has run its time, and `closing_` is cleared last.
// If Show stops this routine during the wait, none of that happens and the panel stays on.
engine::Routine ConstructorPanel::FadeOut() {
    FadeGroupTo(0);
    co_await engine::Seconds(kFadeSeconds);
    if (_curtain) _curtain->setEnabled(false);
    if (_quoteButton) _quoteButton->setEnabled(false);
    if (_panel) _panel->SetActive(false);
    closing_ = false;
}

}  // namespace game
