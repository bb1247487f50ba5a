// The look every HUD screen shares: the palette, the icon sheet's sprites by name, the inline sprite
// tags, the card shadow, one-line labels, the panel frame (card, title, close button) and the action button.
#pragma once

#include <functional>
#include <string>

#include "engine/render/batch2d.h"
#include "engine/text/markup.h"
#include "engine/ui/builder.h"
#include "game/core/sprite_index.h"

namespace engine::ui {
class Button;
class Image;
class Label;
}  // namespace engine::ui

namespace game::hud {

// The names a screen's construction code uses; a screen takes them with `using namespace hud;`.
using engine::render::Color;
using engine::render::Sprite;
using engine::text::TextAlign;
using engine::ui::Anchor;
using engine::ui::UIBuilder;

// --- the palette: a bright, friendly look; white cards, dark navy text, a soft navy dim behind open screens ---
inline constexpr Color kInk{0.15f, 0.20f, 0.31f, 1};      // titles and figures
inline constexpr Color kSoftInk{0.36f, 0.42f, 0.53f, 1};  // captions, hints, the close button's disc
inline constexpr Color kWhite{1, 1, 1, 1};                 // cards, texts on colour, untinted sprites
inline constexpr Color kFaintWhite{1, 1, 1, 0.92f};        // the second line of a text on colour
inline constexpr Color kClear{1, 1, 1, 0};                 // an invisible image that takes touches
inline constexpr Color kDim{0.04f, 0.07f, 0.15f, 0.6f};    // behind open screens
inline constexpr Color kBlackout{0, 0, 0, 1};               // the curtain while an interstitial advert opens
inline constexpr Color kShadow{0.05f, 0.10f, 0.20f, 0.25f};  // every soft shadow under a card or button
inline constexpr Color kAccent{1.0f, 0.55f, 0.16f, 1};   // the warm orange call to action
inline constexpr Color kBlue{0.25f, 0.55f, 0.95f, 1};    // round buttons, help and the info banner
inline constexpr Color kWarning{0.95f, 0.42f, 0.18f, 1};  // the info banner's warnings
inline constexpr Color kRed{0.89f, 0.23f, 0.21f, 1};      // texts that refuse or warn
inline constexpr Color kGreen{0.33f, 0.80f, 0.36f, 1};    // what fills a bar or a gauge
inline constexpr Color kGaugeTrack{1, 1, 1, 0.75f};       // a gauge's empty part over the city
inline constexpr Color kBarTrack{0.86f, 0.89f, 0.94f, 1}; // a bar's empty part on a card
inline constexpr Color kCell{0.93f, 0.95f, 0.99f, 1};     // a pale cell on a card
inline constexpr Color kDisabledTint{1, 1, 1, 0.7f};      // a button that cannot be afforded
inline constexpr Color kGolden{0.99f, 0.80f, 0.25f, 1};   // a reward ready to take
inline constexpr Color kPale{0.93f, 0.94f, 0.96f, 1};     // an ordinary reward
inline constexpr Color kPurple{0.64f, 0.34f, 0.90f, 1};   // epic parcels, special rewards
// The parcels by their rarity: common green, rare blue, epic purple.
inline constexpr Color kParcelCommon{0.42f, 0.74f, 0.31f, 1};
inline constexpr Color kParcelRare{0.22f, 0.55f, 0.95f, 1};
inline constexpr Color kParcelEpic = kPurple;
// A palette colour at another opacity (0: where a fade starts or ends).
constexpr Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }
// The island map: the open sea, the shallows round an island, the mist over an island not yet found.
inline constexpr Color kSea{0.16f, 0.58f, 0.86f, 1};
inline constexpr Color kShallow{0.45f, 0.80f, 0.96f, 1};
inline constexpr Color kVeil{0.78f, 0.86f, 0.93f, 1};
// The builder's portrait: the yellow hard hat and its shade.
inline constexpr Color kHat{1.0f, 0.80f, 0.20f, 1};
inline constexpr Color kHatShade{0.96f, 0.66f, 0.12f, 1};

// --- the HUD's frame ---
// The top bar's top edge and height (reference pixels): everything above its foot belongs to the HUD.
inline constexpr float kTopBarTop = 36, kTopBarHeight = 230;

// --- sprites ---
// A sprite of the icon sheet ("RoundedPanel", "Circle"); an empty sprite (a plain fill) when the
// sheet lacks it.
const engine::render::Sprite& Icon(const char* name);

// The rich-text tag of an inline icon: Tag(SpriteIndex::Money) -> "<sprite=3>". Texts never spell
// the numbers out: the index is the one place they live.
inline std::string Tag(int spriteIndex) { return SpriteTag(spriteIndex); }

// A text drawn on a white card or pill: the white inline icons (the white "×") swap for their
// coloured twins, which read on white. Texts on colour keep the white ones.
std::string OnWhite(std::string text);

// Rich-text colour tags: a line already done (a checklist's bought item), the red "Tip:" that leads
// the tutorial's advice, and the end of a colour.
inline constexpr const char* kDoneTextColor = "<#CCC>";
inline constexpr const char* kTipTextColor = "<#FF0000FF>";
inline constexpr const char* kEndColor = "</color>";

// --- decoration ---
// The object's image and label no longer take touches.
engine::ui::UIBuilder& Quiet(engine::ui::UIBuilder& b);

// One line of text, centred vertically, not wrapped; decoration, so taps pass to what lies below.
engine::ui::UIBuilder& OneLine(engine::ui::UIBuilder& b);

// A text that wraps and shrinks (down to 28) to fit its box; decoration, so taps pass to what lies below.
engine::ui::Label& FittedText(engine::ui::UIBuilder b);

// A soft shadow under `card`: its first child, drawn before the card's face, moving and scaling with it.
// The margins are how far it reaches past each edge (the bottom most: the light is above).
void AddShadow(engine::ui::UIBuilder& card, float left = 14, float top = 6, float right = 14, float bottom = 26);

// --- the round button ---
// What AddRoundButton made.
struct RoundButton {
    engine::ui::UIBuilder disc;            // the coloured disc; its button takes the taps
    engine::ui::Image* icon = nullptr;     // the white icon on it, decoration
};

// A round button of the HUD: a soft shadow, a disc of `colour` that plays the touch sound and calls
// `onClick` when tapped, and `icon` in white, `inset` reference pixels inside the disc, at its own
// aspect. Place and size `b` first:
//   RoundButton map = AddRoundButton(hud.Child("MapButton").Anchor(Anchor::TopRight).Position(-46, y).Size(130, 130),
//                                    kBlue, Icon("IslandMapIcon"), 14, [] { ... });
RoundButton AddRoundButton(engine::ui::UIBuilder b, Color colour, const Sprite& icon, float inset, std::function<void()> onClick);

// --- the panel frame ---
// How a frame differs from the usual one (the sliding panels': menu, bank).
struct PanelFrameLook {
    bool shadow = false;         // a soft shadow under the card (cards that float over the city)
    bool title = true;           // false: the screen draws its own header
    float titleTop = 40, titleHeight = 100, titleSideMargin = 80, titleSize = 64;
    float closeSize = 110, closeInset = 30, closeGlyphSize = 54;
};

// What AddPanelFrame made; the screen fills `card` with its contents.
struct PanelFrame {
    engine::ui::UIBuilder card;
    engine::ui::Image* face = nullptr;   // the white card itself; it takes the touches on the card
    engine::ui::Label* title = nullptr;  // bold ink, one line, centred; nullptr without a title
    engine::ui::Button* close = nullptr; // the round "X" at the top right; the screen says what it does
};

// The frame every panel is drawn in: a white rounded card (with its shadow if asked), a bold title
// at the top and a round close button at the top right. Place and size `card` first, then:
//   UIBuilder card = holder.Child("Panel").Anchor(Anchor::StretchBottom).Position(0, -30).Size(-40, 1540);
//   PanelFrame frame = AddPanelFrame(card, title);  // title: a localised text
//   frame.close->OnClick.Subscribe([&panel] { panel.Hide(); });
//   frame.card.Child("List")...;  // the contents, drawn over the face
// The title text is wrapped in bold; set frame.title->text later for a title that changes.
PanelFrame AddPanelFrame(engine::ui::UIBuilder card, const std::string& title, const PanelFrameLook& look = {});

// --- the action button ---
// The sliced button sprites a screen's action is drawn with: green (do it: claim, collect, buy, start),
// yellow (the second offer: double up with an advert, research) and white (the quiet "no").
enum class ButtonStyle { Green, Yellow, White };

// How an action button differs from the usual green one.
struct ActionButtonLook {
    ButtonStyle style = ButtonStyle::Green;
    float textSize = 52;
    Color textColor = kWhite;  // kInk on the white button
    // The label's margins inside the face; the bottom one keeps the text off the sprite's darker lip.
    float textLeft = 20, textTop = 10, textRight = 20, textBottom = 22;
    bool pressedSprite = true;   // false: pressing tints the face instead of swapping to the pressed sprite
    bool disabledSprite = false; // a button that is turned off shows the greyed yellow sprite
};

// What AddActionButton made; the screen sets the label's text (and how it wraps or shrinks).
struct ActionButton {
    engine::ui::UIBuilder face;  // the button's object: its image is the sprite, its button takes the taps
    engine::ui::UIBuilder text;  // the label's object
    engine::ui::Button* button = nullptr;
    engine::ui::Image* image = nullptr;
    engine::ui::Label* label = nullptr;  // the "Text" child: centred, decoration (taps reach the button)
};

// The action button every screen draws: a sliced sprite in one of the styles, a button with its pressed
// (and, if asked, disabled) sprite, and a centred label. Place and size the object first, then:
//   ActionButton claim = AddActionButton(card.Child("Claim").Anchor(Anchor::Bottom).Position(0, -50).Size(480, 190),
//                                        {.textSize = 60}, [&panel] { panel.Claim(); });
//   claim.label->text = "<b>" + Term("Missions_Claim") + "</b>";  // and wordWrap / autoShrink as the text needs
// Without the game's sprites (some tests) the face is a plain fill.
ActionButton AddActionButton(engine::ui::UIBuilder face, const ActionButtonLook& look = {}, std::function<void()> onClick = {});

// Paints an action button in another style: its sprite, and its pressed sprite when pressing swaps
// (a boosts tile's yellow price turning into the green "Use"). Without the game's sprites it does nothing.
void SetButtonStyle(engine::ui::Button& button, engine::ui::Image& image, ButtonStyle style);

}  // namespace game::hud
