// The HUD's shared look: sprites by name, touch-through decoration, card shadows, the panel frame and the action button.
#include "game/ui/hud_style.h"

#include "engine/render/icon_sheet.h"
#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/platform/sfx_manager.h"
#include "game/ui/sprites.h"

namespace game::hud {

// The reference stays valid for good when it falls back to `none`, which is static. That empty
// sprite also comes back when there is no default icon sheet at all, so callers need no null
// check.
const engine::render::Sprite& Icon(const char* name) {
    static const engine::render::Sprite none{};
    const engine::render::IconSheet* sheet = engine::render::IconSheet::Default();
    const engine::render::Sprite* s = sheet ? sheet->Find(name) : nullptr;
    return s ? *s : none;
}

std::string OnWhite(std::string text) {
    const std::string white = Tag(SpriteIndex::TimesWhite), coloured = Tag(SpriteIndex::TimesColoured);
    // Each search resumes just past the inserted tag, so replaced text is not scanned again: a tag
    // found at 4 and swapped for one of 10 characters continues from 14.
    for (size_t at = text.find(white); at != std::string::npos; at = text.find(white, at + coloured.size()))
        text.replace(at, white.size(), coloured);
    return text;
}

// Touches only the components on this very object, and either may be absent; children keep their
// own setting. Call it after WithImage or WithLabel, since a component added later is missed.
UIBuilder& Quiet(UIBuilder& b) {
    if (auto* image = b.object().GetComponent<engine::ui::Image>()) image->raycastTarget = false;
    if (auto* label = b.object().GetComponent<engine::ui::Label>()) label->raycastTarget = false;
    return b;
}

// The object must already have its label.
UIBuilder& OneLine(UIBuilder& b) {
    Quiet(b);
    b.label().verticalAlign = engine::text::VerticalAlign::Middle;
    b.label().wordWrap = false;
    return b;
}

engine::ui::Label& FittedText(UIBuilder b) {
    Quiet(b);
    engine::ui::Label& l = b.label();
    l.wordWrap = true;
    l.autoShrink = true;
    l.minFontSize = 28;
    return l;
}

void AddShadow(UIBuilder& card, float left, float top, float right, float bottom) {
    // Stretch takes insets, so the negated margins push the edges outward: a bottom of 26 becomes
    // -26 and reaches 26 below the card. Call this before adding the face, because later children
    // draw over earlier ones.
    UIBuilder shadow = card.Child("Shadow").Stretch(-left, -top, -right, -bottom).WithImage(Icon("Shadow"), kShadow, true);
    // A face added after it (a later child) covers its middle, which then need not be drawn. A card
    // that is its own image draws before its children, so there the shadow lies over it, whole.
    if (!card.object().GetComponent<engine::ui::Image>()) shadow.image().fillCenter = false;
    Quiet(shadow);
}

RoundButton AddRoundButton(UIBuilder b, Color colour, const Sprite& icon, float inset, std::function<void()> onClick) {
    AddShadow(b, 12, 6, 12, 20);
    // The image and button sit on a child, not on `b`, so the shadow is drawn first and the disc
    // covers its middle. An empty `onClick` still plays the sound.
    UIBuilder disc = b.Child("Disc").Stretch().WithImage(Icon("Circle"), colour).WithButton([onClick = std::move(onClick)] {
        SfxManager::Play("UIButtonTouch");
        if (onClick) onClick();
    });
    // The inset applies on every side: a disc of 130 with an inset of 14 leaves 102 for the icon.
    UIBuilder picture = disc.Child("Icon").Stretch(inset, inset, inset, inset).WithImage(icon, kWhite);
    picture.image().preserveAspect = true;
    Quiet(picture);
    return RoundButton{disc, &picture.image()};
}

PanelFrame AddPanelFrame(UIBuilder card, const std::string& title, const PanelFrameLook& look) {
    PanelFrame frame{card};
    if (look.shadow) AddShadow(card);
    frame.face = &card.Child("Face").Stretch().WithImage(Icon("RoundedPanel"), kWhite, true).image();
    if (look.title) {
        // The width is relative to the stretched card: a side margin of 80 makes the title 80
        // narrower in total, 40 at each side.
        UIBuilder t = card.Child("Title").Anchor(Anchor::StretchTop).Position(0, look.titleTop)
                          .Size(-look.titleSideMargin, look.titleHeight)
                          .WithLabel(title.empty() ? std::string() : "<b>" + title + "</b>", look.titleSize, TextAlign::Center, kInk);
        frame.title = &OneLine(t).label();
    }
    // Offsets run right and down from the corner, so the inset is negated for x only. The button
    // gets no action here; until the screen subscribes, a tap closes nothing.
    UIBuilder close = card.Child("Close").Anchor(Anchor::TopRight).Position(-look.closeInset, look.closeInset)
                          .Size(look.closeSize, look.closeSize).WithImage(Icon("Circle"), kSoftInk).WithButton();
    UIBuilder x = close.Child("X").Stretch().WithLabel("<b>X</b>", look.closeGlyphSize, TextAlign::Center, kWhite);
    OneLine(x);
    frame.close = &close.button();
    return frame;
}

ActionButton AddActionButton(UIBuilder face, const ActionButtonLook& look, std::function<void()> onClick) {
    const Sprites* shared = Sprites::Instance;
    face.WithImage(Sprite{}, kWhite, true).WithButton(std::move(onClick));
    engine::ui::Button& button = face.button();
    // The white button has no pressed sprite: it keeps the tint.
    if (look.pressedSprite && look.style != ButtonStyle::White) button.transition = engine::ui::Transition::SpriteSwap;
    // Must follow the choice of transition above, which SetButtonStyle reads to decide whether to
    // set a pressed sprite.
    SetButtonStyle(button, face.image(), look.style);
    if (look.disabledSprite && shared) button.disabledSprite = shared->ButtonSmallYellosDisabled;
    // The uneven margins lift the text: on a face 190 high, 10 above and 22 below leave 158,
    // centred 6 above the middle.
    UIBuilder text = face.Child("Text").Stretch(look.textLeft, look.textTop, look.textRight, look.textBottom)
                         .WithLabel("", look.textSize, TextAlign::Center, look.textColor);
    Quiet(text);
    return ActionButton{face, text, &button, &face.image(), &text.label()};
}

void SetButtonStyle(engine::ui::Button& button, engine::ui::Image& image, ButtonStyle style) {
    const Sprites* s = Sprites::Instance;
    if (!s) return;
    switch (style) {
        case ButtonStyle::Green: image.sprite = s->ButtonSmallGreen; break;
        case ButtonStyle::Yellow: image.sprite = s->ButtonSmallYellow; break;
        case ButtonStyle::White: image.sprite = s->ButtonSmallWhite; break;
    }
    // A tinting button needs only its face sprite. The transition itself is not changed here, so a
    // button created White goes on tinting after a switch to Green.
    if (button.transition != engine::ui::Transition::SpriteSwap) return;
    if (style == ButtonStyle::Green) button.pressedSprite = s->ButtonSmallGreenPressed;
    if (style == ButtonStyle::Yellow) button.pressedSprite = s->ButtonSmallYellowPressed;
}

}  // namespace game::hud
