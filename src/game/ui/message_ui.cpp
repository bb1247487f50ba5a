// The centre message: its stepping routine, the fades of text, its plate, picture and curtain, and its look.
#include "game/ui/message_ui.h"

#include <utility>

#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/sched/waits.h"
#include "engine/tween/tweens.h"
#include "engine/ui/builder.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/platform/haptic_feedback.h"
#include "game/platform/sfx_manager.h"
#include "game/ui/hud_style.h"
#include "game/ui/widgets.h"

namespace game {

using engine::text::TextAlign;
using engine::ui::UIBuilder;

namespace {

// Steps a list of messages over a dimmed screen, one tap at a time. A tap on the curtain only
// raises _showNext; the Stepping routine looks at that flag once a frame and either shows the next
// message or hides everything after the last. Show and Hide switch the components on and off
// around colour fades, and both kill the running fades first so that an old one cannot act on a
// newer state. Text and picture also grow from zero scale through this helper, which restarts the
// growth on each call.
void GrowFromNothing(engine::Transform& t, float seconds) {
    engine::Tweens::Kill(t);
    t.setLocalScale(glm::vec3(0.0f, 0.0f, 1.0f));
    engine::Tweens::ScaleTo(t, glm::vec3(1.0f), seconds).SetEase(engine::Ease::OutQuad);
}

}  // namespace

MessageUI& MessageUI::Create(UIBuilder& hud) {
    UIBuilder root = hud.Child("MessageUI").Stretch();
    MessageUI& ui = root.Add<MessageUI>();
    // Each hidden colour is the visible one with zero alpha, so a fade changes the opacity and not
    // the hue.
    ui._curtainVisible = hud::kDim;
    ui._curtainNotVisible = hud::WithAlpha(hud::kDim, 0);
    ui._textVisible = hud::kWhite;
    ui._textNotVisible = hud::WithAlpha(hud::kWhite, 0);
    ui._plateVisible = hud::kInk;
    ui._plateNotVisible = hud::WithAlpha(hud::kInk, 0);

    // The curtain is the only part that reacts to taps, and it covers the whole screen, so a tap
    // anywhere moves on to the next message.
    UIBuilder curtain = root.Child("Curtain").Stretch().WithImage(ui._curtainNotVisible).WithButton();
    curtain.button().OnClick.Subscribe([&ui] { ui.CurtainClick(); });
    ui._curtain = &curtain.image();
    // The picture above the middle, the text below it; both let the taps through to the curtain.
    UIBuilder picture = root.Child("Image").Position(0, -260).Size(380, 380).WithImage(hud::kWhite);
    picture.image().preserveAspect = true;
    ui._image = &hud::Quiet(picture).image();
    // The text on a dark plate of its own, so it reads over a white panel as well as over the city.
    UIBuilder plate = root.Child("Plate").Anchor(engine::ui::Anchor::StretchMiddle).Position(0, 160).Size(-80, 400)
                          .WithImage(hud::Icon("RoundedPanel"), ui._plateNotVisible, true);
    ui._plate = &hud::Quiet(plate).image();
    // Text and plate share one centre, and the text is 80 narrower and 60 lower, which leaves a
    // border of 40 at the sides and 30 above and below.
    UIBuilder text = root.Child("Text").Anchor(engine::ui::Anchor::StretchMiddle).Position(0, 160).Size(-160, 340)
                         .WithLabel("", 68, TextAlign::Center, ui._textNotVisible);
    ui._text = &hud::FittedText(text);
    ui._text->verticalAlign = engine::text::VerticalAlign::Middle;
    // The components are disabled, not their objects, so the MessageUI object stays active and can
    // run Stepping while nothing is visible.
    ui._curtain->setEnabled(false);
    ui._image->setEnabled(false);
    ui._plate->setEnabled(false);
    ui._text->setEnabled(false);
    return ui;
}

// Hide clears raycastTarget at once but leaves the curtain enabled until it has faded, so both are
// tested: during the fade-out this is already false.
bool MessageUI::Showing() const { return _curtain && _curtain->enabled() && _curtain->raycastTarget; }

void MessageUI::ShowMessages(std::vector<MessageObject> messages) { StartRoutine(Stepping(std::move(messages))); }

void MessageUI::ShowMessages(const std::vector<std::string>& messages) {
    std::vector<MessageObject> objects(messages.begin(), messages.end());
    ShowMessages(std::move(objects));
}

void MessageUI::ShowMessage(MessageObject message) { ShowMessages(std::vector<MessageObject>{std::move(message)}); }

void MessageUI::ShowMessage(const std::string& message) { ShowMessage(MessageObject(message)); }

// The list is taken by value because the routine lives on across frames after the caller has
// returned. With two messages the first shows without a tap, the first tap shows the second, and
// the second tap finds next == 2 and hides. An empty list goes straight to Hide.
engine::Routine MessageUI::Stepping(std::vector<MessageObject> messages) {
    _showNext = true;
    size_t next = 0;
    for (;;) {
        if (_showNext) {
            if (next == messages.size()) {
                Hide();
                co_return;
            }
            Show(messages[next++]);
            // The flag is lowered only after a message has been shown. Several taps within one
            // frame raise the same flag and so advance by one message, not by several.
            _showNext = false;
        }
        co_await engine::NextFrame();
    }
}

void MessageUI::Show(const MessageObject& message) {
    if (_text) {
        // A message may be only a picture or a sound, so the text and its plate go away together
        // and at once, without a fade.
        if (message.Message.empty()) {
            _text->setEnabled(false);
            if (_plate) {
                engine::Tweens::Kill(_plate);
                _plate->setEnabled(false);
            }
        } else {
            engine::ui::Label* text = _text;
            // A fade-out begun by Hide would disable the label when it completes, so it has to be
            // killed before the new text appears.
            engine::Tweens::Kill(text);
            text->text = message.Message;
            text->color = _textNotVisible;
            text->setEnabled(true);
            TweenColor(*text, _textVisible, kFadeSeconds);
            GrowFromNothing(text->transform(), kScaleSeconds);
            if (_plate) {
                engine::ui::Image* plate = _plate;
                engine::Tweens::Kill(plate);
                plate->color = _plateNotVisible;
                plate->setEnabled(true);
                TweenColor(*plate, _plateVisible, kFadeSeconds);
                GrowFromNothing(plate->transform(), kScaleSeconds);
            }
        }
    }
    if (_image) {
        engine::ui::Image* image = _image;
        engine::Tweens::Kill(image);
        if (message.Image) {
            image->sprite = *message.Image;
            // The picture borrows the text's visible colour, which Create sets to white, so the
            // sprite is drawn untinted. It is enabled when the tween starts.
            TweenColor(*image, _textVisible, kFadeSeconds).OnStart([image] { image->setEnabled(true); });
            GrowFromNothing(image->transform(), kScaleSeconds);
        } else {
            // A message without a picture removes the previous one at once, while the text goes on
            // to its new content.
            image->setEnabled(false);
        }
    }
    if (!message.SfxSound.empty()) SfxManager::Play(message.SfxSound);
    if (_curtain) {
        engine::Tweens::Kill(_curtain);
        // The curtain's colour is not reset here, so between two messages it stays dim instead of
        // flashing. Its raycastTarget must be set again because an earlier Hide turned it off.
        _curtain->setEnabled(true);
        _curtain->raycastTarget = true;
        TweenColor(*_curtain, _curtainVisible, kFadeSeconds);
    }
    HapticFeedback::Trigger(FeedbackType::HeavyImpact);
}

// Each part fades from whatever colour it has now, so hiding in the middle of a fade-in does not
// jump. A part is disabled only when its own fade completes; a Show before that kills the fade and
// keeps the part enabled.
void MessageUI::Hide() {
    if (_text) {
        engine::ui::Label* text = _text;
        engine::Tweens::Kill(text);
        engine::Tweens::Kill(text->transform());
        TweenColor(*text, _textNotVisible, kFadeSeconds).OnComplete([text] { text->setEnabled(false); });
    }
    if (_plate) {
        engine::ui::Image* plate = _plate;
        engine::Tweens::Kill(plate);
        engine::Tweens::Kill(plate->transform());
        TweenColor(*plate, _plateNotVisible, kFadeSeconds).OnComplete([plate] { plate->setEnabled(false); });
    }
    if (_image) {
        engine::ui::Image* image = _image;
        engine::Tweens::Kill(image);
        TweenColor(*image, _textNotVisible, kFadeSeconds).OnComplete([image] { image->setEnabled(false); });
    }
    if (_curtain) {
        // It stops catching taps at once, and is switched off once it has faded.
        engine::ui::Image* curtain = _curtain;
        engine::Tweens::Kill(curtain);
        curtain->raycastTarget = false;
        TweenColor(*curtain, _curtainNotVisible, kFadeSeconds).OnComplete([curtain] { curtain->setEnabled(false); });
    }
}

}  // namespace game
