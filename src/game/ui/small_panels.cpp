// The confirmation card, the help bubble, the help buttons, the to-do box, and the pop-out.
#include "game/ui/small_panels.h"

#include <utility>

#include <glm/glm.hpp>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/l10n/localization.h"
#include "engine/render/icon_sheet.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/builder.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "game/platform/sfx_manager.h"
#include "game/ui/gui_manager.h"
#include "game/ui/bank_panel.h"
#include "game/ui/panel_base.h"
#include "game/ui/sprites.h"
#include "game/ui/hud_style.h"

namespace game {

using namespace hud;

namespace {

// Builds and drives the HUD's small pop-ups: a modal card with one action, a help bubble and a
// to-do box. Each Create builds its parts under an inactive root, stores pointers to them, hides
// the visible part and only then activates the root. Show fills in the texts and reveals that
// part; the card and the bubble do so through PopOutFromPressed, which grows them out of the
// selected element. Hide deactivates the visible part and leaves the root active, so the component
// stays ready for the next Show.
glm::vec4 ToVec(Color c) { return {c.r, c.g, c.b, c.a}; }
Color ToColor(glm::vec4 v) { return {v.x, v.y, v.z, v.w}; }

// SmallPanel's card, top to bottom (reference pixels).
constexpr float kCardWidth = 880, kPad = 56, kTitleHeight = 90, kTextHeight = 120, kPictureSize = 220;
constexpr float kButtonWidth = 560, kButtonHeight = 150, kGap = 24;

}  // namespace

// The common look of pop-up cards; a caller may adjust its copy, as SmallPanel::Create does for
// the title.
PanelFrameLook PopUpCardLook() {
    PanelFrameLook look;
    look.shadow = true;
    look.titleSize = 60;
    look.closeSize = 96;
    look.closeInset = 28;
    look.closeGlyphSize = 48;
    return look;
}

bool PopOutFromPressed(engine::SceneObject& card) {
    // A card that is already open is left as it is. A caller that wants the animation again must
    // deactivate the card first, as SmallPanel::Show does.
    if (card.activeSelf()) return false;
    engine::Transform& t = card.transform();
    engine::Tweens::Kill(t);
    glm::vec2 start(0.0f);
    const engine::SceneObject* pressed = engine::ui::EventSystem::Selected();
    const auto* rect = card.GetComponent<engine::ui::UIRect>();
    // With nothing selected, or a card without a rect or a parent, start stays at (0, 0) and the
    // card grows in place.
    if (pressed && rect && card.parent()) {
        // The pressed element's centre in the card's own position space: the point of the parent
        // where the card's pivot would sit at local (0, 0), moved by the way to that centre.
        const engine::ui::Placement parent = engine::ui::UIRect::PlacementOf(*card.parent());
        const glm::vec2 target = engine::ui::UIRect::PlacementOf(*pressed).screenRect().center();
        // The pivot picks its point between the two anchors. In a parent 1080 wide, with anchors
        // and pivot at 0.5, the rest point is x = 540; an element centred at 200 in the parent
        // then gives a start of 200 − 540 = −340.
        const glm::vec2 restPivot = glm::mix(rect->anchorMin, rect->anchorMax, rect->pivot) * parent.size;
        start = parent.ToLocal(target) - restPivot;
    }
    // Scale and position are set before the card is activated, so it never appears at full size in
    // its resting place first.
    t.setLocalScale(glm::vec3(0.0f));
    t.setLocalPosition({start.x, start.y, 0.0f});
    card.SetActive(true);
    engine::Tweens::ScaleTo(t, 1.0f, kPopOutSeconds).SetEase(engine::Ease::OutQuint);
    engine::Tweens::LocalMoveTo(t, glm::vec3(0.0f), kPopOutSeconds).SetEase(engine::Ease::OutQuint);
    return true;
}

// ---------------------------------------------------------------------------------------------
// SmallPanel

SmallPanel& SmallPanel::Create(UIBuilder& hud) {
    UIBuilder root = hud.Child("SmallPanel").Stretch().Active(false);
    SmallPanel& panel = root.Add<SmallPanel>();

    // The curtain takes every touch: the card is modal.
    UIBuilder curtain = root.Child("Curtain").Stretch().WithImage(WithAlpha(kDim, 0));
    // The height of 900 is provisional: Layout replaces it with the height of the rows shown.
    UIBuilder card = root.Child("Card").Anchor(Anchor::Center).Size(kCardWidth, 900);
    PanelFrameLook look = PopUpCardLook();
    look.titleTop = 0;  // Layout places it
    look.titleHeight = kTitleHeight;
    look.titleSideMargin = 160;
    const PanelFrame frame = AddPanelFrame(card, "", look);
    // The handlers hold the panel by reference, which works because the buttons live under the
    // panel's own root.
    frame.close->OnClick.Subscribe([&panel] {
        SfxManager::Play("UIButtonTouch");
        panel.Hide();
    });

    UIBuilder top = card.Child("TopText").Anchor(Anchor::StretchTop).Size(-100, kTextHeight).WithLabel("", 44, TextAlign::Center, kSoftInk);
    UIBuilder picture = card.Child("Picture").Anchor(Anchor::Top).Size(kPictureSize, kPictureSize).WithImage(kWhite);
    picture.image().preserveAspect = true;
    UIBuilder bottom = card.Child("BottomText").Anchor(Anchor::StretchTop).Size(-100, kTextHeight).WithLabel("", 46, TextAlign::Center, kInk);
    for (UIBuilder* b : {&top, &picture, &bottom}) Quiet(*b);
    for (engine::ui::Label* l : {frame.title, &top.label(), &bottom.label()}) {
        l->autoShrink = true;
        l->minFontSize = 26;
    }

    ActionButton button = AddActionButton(card.Child("Button").Anchor(Anchor::Top).Size(kButtonWidth, kButtonHeight),
                                          {.textLeft = 24, .textTop = 0, .textRight = 24, .textBottom = 10},
                                          [&panel] { panel.ButtonClick(); });
    UIBuilder& buttonText = button.text;
    buttonText.label().wordWrap = false;
    buttonText.label().autoShrink = true;

    panel._curtain = &curtain.image();
    panel._panel = &card.object();
    panel._title = frame.title;
    panel._topText = &top.label();
    panel._bottomText = &bottom.label();
    panel._buttonText = &buttonText.label();
    panel._image = &picture.image();
    panel.cardRect_ = &card.rect();
    // The title belongs to the frame, so its rect is fetched from there for Layout to move it with
    // the other rows.
    panel.titleRect_ = frame.title->object().GetComponent<engine::ui::UIRect>();
    panel.topRect_ = &top.rect();
    panel.imageRect_ = &picture.rect();
    panel.bottomRect_ = &bottom.rect();
    panel.buttonRect_ = &button.face.rect();
    // The curtain covers the whole parent, so its image stays disabled while no card is open.
    curtain.image().setEnabled(false);
    card.object().SetActive(false);
    root.object().SetActive(true);
    return panel;
}

void SmallPanel::awake() { Publish(Instance); }

void SmallPanel::onDestroy() {
    // The curtain's tween writes through a raw image pointer, so it must end before the image is
    // gone.
    if (_curtain) engine::Tweens::Kill(_curtain);
    if (_panel) engine::Tweens::Kill(_panel->transform());
}

// Stacks the visible rows downwards and makes the card as tall as they need; a hidden row takes no
// space. With neither top text nor picture the height is 56 + (90 + 24) + (120 + 32) + (150 + 56)
// = 528. The top text adds 144 and the picture 244, so a full card is 916 high.
void SmallPanel::Layout(bool withTop, bool withImage) {
    if (!cardRect_) return;
    float y = kPad;
    auto place = [&y](engine::ui::UIRect* rect, float height, float gap) {
        rect->setAnchoredPosition({0, y});
        y += height + gap;
    };
    place(titleRect_, kTitleHeight, kGap);
    topRect_->object().SetActive(withTop);
    if (withTop) place(topRect_, kTextHeight, kGap);
    imageRect_->object().SetActive(withImage);
    if (withImage) place(imageRect_, kPictureSize, kGap);
    place(bottomRect_, kTextHeight, kGap + 8);
    place(buttonRect_, kButtonHeight, kPad);
    cardRect_->sizeDelta = {kCardWidth, y};
}

// Opens the card, or replaces the one that is up: its texts and callback are overwritten, and the
// earlier callback is dropped without being called. An empty `top` or a null `img` removes that
// row.
void SmallPanel::Show(const std::string& title, const std::string& top, const engine::render::Sprite* img,
                      const std::string& bottom, const std::string& button, std::function<void()> callback) {
    isActive_ = true;
    if (_panel) {
        // PopOutFromPressed does nothing for an active card, so an open one is closed here to pop
        // out again.
        _panel->SetActive(false);
        engine::Tweens::Complete(_panel->transform());
    }
    // The card is white: a white "×" in a multiplier's title would not show on it.
    if (_title) _title->text = "<b>" + OnWhite(title) + "</b>";
    if (_topText) _topText->text = OnWhite(top);
    if (_bottomText) _bottomText->text = OnWhite(bottom);
    if (_buttonText) _buttonText->text = "<b>" + button + "</b>";
    // Without a picture the old sprite stays in the image, but Layout hides that row.
    if (_image && img) _image->sprite = *img;
    Layout(!top.empty(), img != nullptr);
    _currentCallback = std::move(callback);
    if (_panel) PopOutFromPressed(*_panel);
    if (_curtain) {
        engine::ui::Image* c = _curtain;
        // The tween started below is found through its SetTarget; Hide and onDestroy kill it by
        // the same image.
        engine::Tweens::Kill(c);
        // The fade starts from the curtain's present colour, so replacing an open card goes on
        // from the current darkness instead of flashing clear.
        engine::Tweens::To([c] { return ToVec(c->color); }, [c](glm::vec4 v) { c->color = ToColor(v); }, ToVec(kDim),
                           kCurtainSeconds)
            .SetEase(engine::Ease::OutQuint)
            .SetTarget(c)
            .OnStart([c] { c->setEnabled(true); });
    }
}

void SmallPanel::ButtonClick() {
    // Every caller passes an action; a card without one is a bug, reported, and the card still
    // closes so the player is never stuck behind it (thrown from a tap it would end the game).
    if (_currentCallback) _currentCallback();
    else engine::Log("SmallPanel: the action button has no callback");
    // Hiding comes after the action, so an action must not open another card on this same panel:
    // it would be closed here at once.
    Hide();
}

void SmallPanel::Hide() {
    isActive_ = false;
    if (_panel) _panel->SetActive(false);
    if (_curtain) {
        // The fade is killed before the alpha is reset, or it would go on darkening the colour.
        engine::Tweens::Kill(_curtain);
        _curtain->setEnabled(false);
        _curtain->color.a = 0;  // the next card darkens the screen again
    }
}

void SmallPanel::ShowNotEnoughGold(int /*price*/) {
    // Without Sprites the picture is null, and the card opens without that row.
    const engine::render::Sprite* gold = Sprites::Instance ? &Sprites::Instance->Gold : nullptr;
    Show(engine::Term("General_Sorry"), "", gold, engine::Format(engine::Term("General_NotEnough"), Tag(SpriteIndex::Gold)),
         engine::Term("General_MoreGold"), [] {
             // To the gold shop (unless it is open already: a second Show would close it).
             if (GUIManager::Instance && GUIManager::Instance->bankPanel && !GUIManager::Instance->bankPanel->Active())
                 GUIManager::Instance->bankPanel->Show();
         });
}

void SmallPanel::ShowNotEnoughMoney(double /*price*/) {
    const engine::render::Sprite* money = Sprites::Instance ? &Sprites::Instance->Money : nullptr;
    Show(engine::Term("General_Sorry"), "", money, engine::Format(engine::Term("General_NotEnough"), Tag(SpriteIndex::Money)),
         engine::Term("General_MoreMoney"), [] {
             // When no opener is set, the button simply closes the card.
             if (OpenBoostsPanel) OpenBoostsPanel();
         });
}

// ---------------------------------------------------------------------------------------------
// SmallInfoPanel and ShowInfo

SmallInfoPanel& SmallInfoPanel::Create(UIBuilder& hud) {
    UIBuilder root = hud.Child("SmallInfoPanel").Stretch().Active(false);
    SmallInfoPanel& info = root.Add<SmallInfoPanel>();

    // The whole screen takes the closing tap; only the bubble is seen.
    UIBuilder catcher = root.Child("Info").Stretch().WithImage(kClear).WithButton([&info] { info.Hide(); });
    catcher.button().transition = engine::ui::Transition::None;
    UIBuilder bubble = catcher.Child("Bubble").Anchor(Anchor::Center).Size(820, 340);
    AddShadow(bubble);
    // A blue rim keeps the bubble apart from the white panels it usually opens over.
    Quiet(bubble.Child("Rim").Stretch(-6, -6, -6, -6).WithImage(Icon("RoundedPanel"), kBlue, true));
    Quiet(bubble.Child("Face").Stretch().WithImage(Icon("RoundedPanel"), kWhite, true));
    // The badge is centred on the bubble's top edge, so 60 of its 120 pixels stand above it. The
    // text's top margin of 74 clears the other 60.
    UIBuilder badge = bubble.Child("Badge").Anchor(Anchor::Top).Pivot({0.5f, 0.5f}).Size(120, 120).WithImage(Icon("Circle"), kBlue);
    Quiet(badge);
    const Sprites* shared = Sprites::Instance;
    Quiet(badge.Child("Icon").Stretch(14, 14, 14, 14).WithImage(shared ? shared->InfoWhite : Icon("InfoWhite"), kWhite));
    UIBuilder text = bubble.Child("Text").Stretch(56, 74, 56, 40).WithLabel("", 44, TextAlign::Center, kInk);
    Quiet(text).label().autoShrink = true;
    text.label().minFontSize = 24;

    // This is the catcher, not the bubble inside it: the pop-out scales both together, and hiding
    // it also removes the screen-wide tap area.
    info.infoPanel = &catcher.object();
    info.text = &text.label();
    catcher.object().SetActive(false);
    root.object().SetActive(true);
    return info;
}

void SmallInfoPanel::onDestroy() {
    if (infoPanel) engine::Tweens::Kill(infoPanel->transform());
}

// If the bubble is already open, only its text changes and the pop-out is not repeated; the sound
// plays either way.
void SmallInfoPanel::Show(const std::string& message) {
    isActive_ = true;
    if (text) text->text = message;
    if (infoPanel) PopOutFromPressed(*infoPanel);
    SfxManager::Play("UIPanelInAnimation");
}

void SmallInfoPanel::Hide() {
    isActive_ = false;
    if (infoPanel) infoPanel->SetActive(false);
    SfxManager::Play("UIButtonTouch");
}

// The text is looked up by its key at each showing, so it follows the localization in force at
// that moment.
void ShowInfo::Show() {
    if (SmallInfoPanel::Instance) SmallInfoPanel::Instance->Show(engine::Localization::Get(_info));
}

void ShowInfo::onEnable() {
    // On an object without a Button nothing is subscribed, and Show has to be called from
    // elsewhere.
    if (auto* button = GetComponent<engine::ui::Button>()) ListenWhileEnabled(button->OnClick, [this] { Show(); });
}

// ---------------------------------------------------------------------------------------------
// ToDoPanel

ToDoPanel& ToDoPanel::Create(UIBuilder& hud) {
    UIBuilder root = hud.Child("ToDoPanel").Stretch().Active(false);
    ToDoPanel& todo = root.Add<ToDoPanel>();

    // Small, at the left under the info banner's place; touches pass through to the city.
    UIBuilder box = root.Child("Box").Anchor(Anchor::TopLeft).Position(36, 470).Size(470, 230);
    AddShadow(box);
    Quiet(box.Child("Face").Stretch().WithImage(Icon("RoundedPanel"), kWhite, true));
    // Along a stretched side the size is a difference from the parent: −64 makes the bar 230 − 64
    // = 166 high, and the title's −100 below makes it 470 − 100 = 370 wide.
    Quiet(box.Child("Accent").Anchor(Anchor::StretchLeft).Position(22, 0).Size(12, -64).WithImage(Icon("Bar"), kAccent, true));
    UIBuilder title = box.Child("Title").Anchor(Anchor::StretchTop).Position(16, 26).Size(-100, 60)
                          .WithLabel("", 42, TextAlign::Left, kInk);
    UIBuilder text = box.Child("Text").Stretch(58, 92, 28, 22).WithLabel("", 36, TextAlign::Left, kSoftInk);
    Quiet(title).label().wordWrap = false;
    title.label().autoShrink = true;
    Quiet(text).label().verticalAlign = engine::text::VerticalAlign::Top;
    text.label().autoShrink = true;
    text.label().minFontSize = 22;

    todo._panel = &box.object();
    todo._title = &title.label();
    todo._text = &text.label();
    box.object().SetActive(false);
    root.object().SetActive(true);
    return todo;
}

// Appears at once, without the pop-out; a second call just replaces the texts.
void ToDoPanel::Show(const std::string& title, const std::string& text) {
    if (_panel) _panel->SetActive(true);
    if (_title) _title->text = "<b>" + title + "</b>";
    if (_text) _text->text = text;
}

void ToDoPanel::Hide() {
    if (_panel) _panel->SetActive(false);
}

// Reads the box itself instead of keeping a flag, so it cannot disagree with what Show and Hide
// did.
bool ToDoPanel::Active() const { return _panel && _panel->activeSelf(); }

}  // namespace game
