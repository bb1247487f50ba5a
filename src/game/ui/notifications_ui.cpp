// The notification icons, the notification panel and the badge.
#include "game/ui/notifications_ui.h"

#include <algorithm>
#include <string>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/l10n/localization.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/builder.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "game/core/city_manager.h"
#include "game/core/numbers_tools.h"
#include "game/core/sprite_index.h"
#include "game/platform/ads_manager.h"
#include "game/platform/haptic_feedback.h"
#include "game/platform/sfx_manager.h"
#include "game/ui/gui_manager.h"
#include "game/ui/hud_style.h"
#include "game/progression/gifts_manager.h"
#include "game/ui/island_map.h"
#include "game/ui/message_ui.h"
#include "game/ui/small_panels.h"
#include "game/ui/sprites.h"
#include "game/ui/widgets.h"

namespace game {

using engine::text::TextAlign;
using engine::ui::Anchor;
using engine::ui::UIBuilder;
using namespace hud;

namespace {
// Turns the manager's events into icons, and a tapped icon into a panel. NotificationsUI adds an
// icon for a posted notice and stacks it in a column; a tap makes the icon raise
// OnNotificationOpen, which NotificationPanel answers by filling its card, and then slide away.
// For the types with a panel, the notice stays in the manager's list until the panel's Hide closes
// it. Closing a notice in the manager in turn sends away an icon still standing. NotificableObject
// is separate from this path: a small mark on a button that its callers switch on and off.
constexpr float kIconsLeft = 40 + NotificationsUI::kIconSize / 2;  // the column's centre, from the left edge
constexpr float kIconsTop = 300 + NotificationsUI::kIconSize / 2;  // the first icon's centre, under the top bar
constexpr float kCardWidth = 920, kMargin = 60, kTitleRoom = 160, kTextHeight = 200, kPicture = 240;
constexpr float kButtonHeight = 150, kGap = 30;
}  // namespace

// Null means that no icon is drawn, either because there is no Sprites instance or because the
// type has no picture. ShowNotification then logs the type, and the entry stays in the manager's
// list without an icon.
const engine::render::Sprite* NotificationIconSprite(NotificationType type) {
    const Sprites* s = Sprites::Instance;
    if (!s) return nullptr;
    switch (type) {
        case NotificationType::RandomGift: return &s->RandomGiftWhite;
        case NotificationType::RewardedAd: return &s->TvAdWhite;
        case NotificationType::HouseCapacity:
        case NotificationType::BusinessCapacity:
        case NotificationType::VehicleCapacity: return &s->InfoWhite;
        case NotificationType::UpgradeCity: return &s->UpgradeCityWhite;
        case NotificationType::CloudSaveAvailable: return &s->CloudSave;
        case NotificationType::RateUs: return &s->Heart;
        default: return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// NotificationsUI

NotificationsUI& NotificationsUI::Create(UIBuilder& hud) {
    UIBuilder root = hud.Child("Notifications").Stretch();
    root.Add<NotificationsManager>();
    // The column takes no touches itself: only its icons do.
    UIBuilder column = root.Child("Icons").Stretch();
    NotificationsUI& ui = root.Add<NotificationsUI>();
    ui.notificationsParent = &column.object();
    ui.notificationsTopY = kIconsTop;
    return ui;
}

void NotificationsUI::awake() {
    Publish(Instance);
    // A spacing set beforehand is kept; otherwise icons stand 1.2 icon sizes apart, which leaves a
    // gap of a fifth of an icon between them.
    if (notificationsInterval <= 0) notificationsInterval = kIconSize * 1.2f;
    Listen(NotificationsManager::OnNotificationAdded, [this](const Notification& n) { ShowNotification(n); });
    Listen(NotificationsManager::OnNotificationRemoved, [this](const Notification& n) {
        // Walks a copy, because Close raises OnNotificationHide, whose handler erases the icon
        // from notificationsIconsList during the loop.
        for (NotificationIcon* icon : std::vector<NotificationIcon*>(notificationsIconsList))
            if (icon->notificationId == n.ID) icon->Close();
    });
    Listen(NotificationIcon::OnNotificationHide, [this](NotificationIcon* icon) { HideNotification(icon); });
}

void NotificationsUI::ShowNotification(const Notification& notification) {
    const engine::render::Sprite* sprite = NotificationIconSprite(notification.notificationType);
    if (!sprite || !notificationsParent) {
        engine::Log(std::string("Notification icon not implemented for type ") + NotificationTypeName(notification.notificationType));
        return;
    }
    UIBuilder column(*notificationsParent);
    // Starts a full icon size left of the edge, out of view, so that Restack at the end slides it
    // in. The ID in the name keeps the holders apart.
    UIBuilder holder = column.Child("Notification" + std::to_string(notification.ID)).Anchor(Anchor::TopLeft)
                           .Position(-kIconSize, notificationsTopY).Size(kIconSize, kIconSize);
    AddShadow(holder, 10, 6, 10, 18);
    UIBuilder disc = holder.Child("Disc").Stretch().WithImage(Icon("Circle"), kAccent).WithButton();
    UIBuilder picture = disc.Child("Picture").Stretch(26, 26, 26, 26).WithImage(*sprite, kWhite);
    picture.image().preserveAspect = true;
    picture.image().raycastTarget = false;
    NotificationIcon& icon = holder.Add<NotificationIcon>();
    icon.notificationId = notification.ID;
    icon.notificationType = notification.notificationType;
    icon.image = &picture.image();
    ButtonAnimation& wobble = holder.Add<ButtonAnimation>();
    wobble._minWait = 2;
    wobble._maxWait = 3;
    wobble._icon = &picture.image();
    // The icon component sits on the holder, the disc's parent, so the reference lasts as long as
    // the button does.
    disc.button().OnClick.Subscribe([&icon] { icon.ShowPanel(); });
    notificationsIconsList.push_back(&icon);
    Restack();
}

// An icon gets here through its own hide event, just before it slides out. From then on Restack no
// longer touches it, so nothing pulls it back into the column.
void NotificationsUI::HideNotification(NotificationIcon* icon) {
    const auto it = std::find(notificationsIconsList.begin(), notificationsIconsList.end(), icon);
    if (it == notificationsIconsList.end()) return;
    notificationsIconsList.erase(it);
    Restack();
}

void NotificationsUI::HideNotificationsByType(NotificationType type) {
    if (NotificationsManager::Instance) NotificationsManager::Instance->CloseNotificationByType(type);
}

NotificationIcon* NotificationsUI::IconAt(size_t index) const {
    return index < notificationsIconsList.size() ? notificationsIconsList[index] : nullptr;
}

void NotificationsUI::Restack() {
    for (size_t i = 0; i < notificationsIconsList.size(); ++i) {
        engine::Transform& t = notificationsIconsList[i]->transform();
        // An icon may still be on its way to an older place; that move is ended so that two do not
        // pull at once.
        engine::Tweens::Kill(t);
        // Places follow the list order, oldest at the top. With the default spacing the third icon
        // stands 2.4 icon sizes below the first; when the first leaves, it moves up to 1.2.
        const glm::vec3 target(kIconsLeft, notificationsTopY + notificationsInterval * static_cast<float>(i), 0);
        engine::Tweens::LocalMoveTo(t, target, notificationsAnimationTime).SetEase(engine::Ease::OutQuad);
    }
}

void NotificationsUI::DumpState(nlohmann::json& out) const {
    nlohmann::json& mine = out["NotificationsUI"];
    mine["Icons"] = nlohmann::json::array();
    for (const NotificationIcon* icon : notificationsIconsList) mine["Icons"].push_back(NotificationTypeName(icon->notificationType));
}

// ---------------------------------------------------------------------------------------------
// NotificationIcon

void NotificationIcon::ShowPanel() {
    if (closing_) return;
    SfxManager::Play("UIButtonTouch");
    if (NotificationsManager::Instance) {
        if (const Notification* n = NotificationsManager::Instance->Find(notificationId)) {
            // Copied because a handler may close the notice during the event, as the panel does
            // for RateUs, which would erase the entry n points to.
            const Notification shown = *n;
            OnNotificationOpen.Invoke(shown);
        }
    }
    // If the event has already closed the icon by way of the manager, closing_ makes this call do
    // nothing. Otherwise the icon leaves while the notice stays pending behind the open panel.
    Close();
}

void NotificationIcon::Close() {
    if (closing_) return;
    closing_ = true;
    OnNotificationHide.Invoke(this);
    engine::Transform& t = transform();
    engine::Tweens::Kill(t);
    glm::vec3 away = t.localPosition();
    away.x = -NotificationsUI::kIconSize;  // out over the left edge
    engine::Tweens::LocalMoveTo(t, away, 0.3f).SetEase(engine::Ease::InBack);
    // The delay of 0.5 outlasts the 0.3 of the slide, so the object is not destroyed while it
    // still moves.
    Invoke([this] { engine::Destroy(object()); }, 0.5);
}

// ---------------------------------------------------------------------------------------------
// NotificationPanel

NotificationPanel& NotificationPanel::Create(UIBuilder& hud) {
    UIBuilder root = hud.Child("NotificationPanel").Stretch();
    // The component goes on the root, not the card: the card is switched on and off while the root
    // stays active.
    NotificationPanel& panel = root.Add<NotificationPanel>();
    UIBuilder card = root.Child("Card").Anchor(Anchor::Center).Size(kCardWidth, 1000);
    const PanelFrame frame = AddPanelFrame(card, "", PopUpCardLook());
    frame.close->OnClick.Subscribe([&panel] {
        SfxManager::Play("UIButtonTouch");
        panel.Hide();
    });
    frame.title->autoShrink = true;
    frame.title->minFontSize = 30;

    engine::ui::Label& top = FittedText(card.Child("TopText").Anchor(Anchor::StretchTop).Size(-2 * kMargin, kTextHeight)
                                         .WithLabel("", 44, TextAlign::Center, kSoftInk));
    UIBuilder picture = card.Child("Picture").Anchor(Anchor::Top).Size(kPicture, kPicture).WithImage(kWhite);
    picture.image().preserveAspect = true;
    Quiet(picture);
    engine::ui::Label& bottom = FittedText(card.Child("BottomText").Anchor(Anchor::StretchTop).Size(-2 * kMargin, kTextHeight)
                                            .WithLabel("", 48, TextAlign::Center, kInk));

    auto button = [&](const char* name, bool main) {
        ActionButton b = AddActionButton(card.Child(name).Anchor(Anchor::Top).Size(360, kButtonHeight),
                                         {.style = main ? ButtonStyle::Green : ButtonStyle::White, .textSize = 48,
                                          .textColor = main ? kWhite : kInk, .textTop = 0, .textBottom = 12});
        b.label->autoShrink = true;
        b.label->minFontSize = 26;
        return std::make_pair(b.face, b.label);
    };
    auto [ok, okText] = button("OKButton", true);
    auto [no, noText] = button("NoButton", false);
    ok.button().OnClick.Subscribe([&panel] { panel.OKButtonClick(); });
    // Declining does the same as the close button: Hide drops the notice for good rather than
    // leaving it for later.
    no.button().OnClick.Subscribe([&panel] {
        SfxManager::Play("UIButtonTouch");
        panel.Hide();
    });

    panel._panel = &card.object();
    panel.headerText = frame.title;
    panel.topText = &top;
    panel.midImage = &picture.image();
    panel.bottomText = &bottom;
    panel.rightOKButton = &ok.object();
    panel.OkButtonText = okText;
    panel.leftNoButton = &no.object();
    panel.NoButtonText = noText;
    // Layout moves and switches the blocks through these rects without checking them for null, so
    // they must be set before the first SetUp.
    panel.cardRect_ = &card.rect();
    panel.topRect_ = top.object().GetComponent<engine::ui::UIRect>();
    panel.imageRect_ = &picture.rect();
    panel.bottomRect_ = bottom.object().GetComponent<engine::ui::UIRect>();
    panel.okRect_ = &ok.rect();
    panel.noRect_ = &no.rect();
    card.object().SetActive(false);
    return panel;
}

void NotificationPanel::awake() {
    Publish(Instance);
    Listen(NotificationIcon::OnNotificationOpen, [this](const Notification& n) { SetUp(n); });
    Listen(GUIManager::OnPanelShow, [this] { Hide(); });
}

bool NotificationPanel::IsActive() const { return _panel && _panel->activeSelf(); }

void NotificationPanel::Layout(bool withTop, bool withImage, bool withBottom, bool withLeft) {
    topRect_->object().SetActive(withTop);
    imageRect_->object().SetActive(withImage);
    bottomRect_->object().SetActive(withBottom);
    noRect_->object().SetActive(withLeft);
    // y is the top edge of the next block and runs downwards; a hidden block takes no room. With
    // all three shown they stand at 160, 390 and 660, the buttons at 900, and the card is 1100
    // high. With only the picture and the bottom text they stand at 160 and 430, the buttons at
    // 670, and the card is 870 high.
    float y = kTitleRoom;
    auto place = [&y](engine::ui::UIRect* r, bool shown, float height) {
        if (!shown) return;
        r->setAnchoredPosition({r->anchoredPosition().x, y});
        y += height + kGap;
    };
    // Anchored at the top with the pivot at their top edge: positions are top edges.
    place(topRect_, withTop, kTextHeight);
    place(imageRect_, withImage, kPicture);
    place(bottomRect_, withBottom, kTextHeight);
    y += 10;
    const float buttonY = y;
    // Alone, the OK button is centred. With two, the centres lie 210 to each side, and as each
    // button is 360 wide, 60 remains free between them.
    okRect_->setAnchoredPosition({withLeft ? 210.0f : 0.0f, buttonY});
    noRect_->setAnchoredPosition({-210.0f, buttonY});
    cardRect_->setSize({kCardWidth, y + kButtonHeight + 50});
}

void NotificationPanel::SetUp(const Notification& notification) {
    // Kept as copies for the buttons and Hide, which run after this event has ended; the manager's
    // entry may be gone by then.
    notificationId_ = notification.ID;
    type_ = notification.notificationType;
    object_ = notification.notificationObject;
    // Placeholders. Each case that goes on to Layout sets its own header, and either sets the top
    // text or hides it.
    headerText->text = "Not implemented";
    topText->text = engine::Format("Not implemented notification ({0}) of type: {1}", notification.ID,
                                   NotificationTypeName(type_));
    const Sprites* s = Sprites::Instance;
    // Takes a pointer to a Sprites field, so the cases can name a picture without each checking
    // that Sprites exists; without it the image gets an empty sprite.
    auto picture = [&](const engine::render::Sprite Sprites::*sprite) {
        midImage->sprite = s ? s->*sprite : engine::render::Sprite{};
    };
    auto bold = [](const std::string& text) { return "<b>" + text + "</b>"; };
    bool top = false, image = false, bottom = false, left = false;
    const std::string rewardText = object_.Reward ? object_.Reward->ToString() : std::string();
    switch (type_) {
        case NotificationType::RandomGift:
            headerText->text = bold(engine::Term("Rewards_RandomGift"));
            picture(&Sprites::RandomGiftColor);
            bottomText->text = engine::Format("{1}: {0}", rewardText, engine::Term("General_Reward"));
            OkButtonText->text = engine::Term("Missions_GetReward");
            image = bottom = true;
            break;
        case NotificationType::RewardedAd:
            headerText->text = bold(engine::Term("Nots_TvPromotion"));
            topText->text = engine::Term("Nots_TvPromotion_Desc");
            picture(&Sprites::TvAdColor);
            bottomText->text = engine::Format("{1}: {0}", rewardText, engine::Term("General_Reward"));
            NoButtonText->text = engine::Term("General_Nope");
            OkButtonText->text = engine::Term("General_Watch") + " " + SpriteTag(SpriteIndex::WatchVideo);
            top = image = bottom = left = true;
            break;
        case NotificationType::HouseCapacity:
        case NotificationType::BusinessCapacity:
        case NotificationType::VehicleCapacity:
            headerText->text = bold(engine::Term("Nots_Info"));
            picture(type_ == NotificationType::HouseCapacity      ? &Sprites::House
                    : type_ == NotificationType::BusinessCapacity ? &Sprites::Store
                                                                  : &Sprites::Car);
            bottomText->text = object_.Text;
            OkButtonText->text = engine::Term("General_OK");
            image = bottom = true;
            break;
        case NotificationType::UpgradeCity:
            // One type, two notices: with a text it shows that text and a single button; without
            // one it announces the next city and offers the map.
            if (!object_.Text.empty()) {
                headerText->text = bold(engine::Term("Nots_Info"));
                topText->text = object_.Text;
                OkButtonText->text = engine::Term("General_OK");
                top = true;
            } else {
                const CityManager* cities = CityManager::instance;
                const City* next = cities ? cities->NextCity() : nullptr;
                headerText->text = bold(engine::Term("Nots_CityUpgrade"));
                picture(&Sprites::IslandMapIcon);
                // The translated pattern gets the current city's name as {0} and the next one's as
                // {1}; where there is no city manager or no further city, the name is left empty.
                bottomText->text = engine::Format(engine::Term("Nots_CityUpgrade_Desc"), cities ? cities->CurrentCity.Name : "",
                                                  next ? next->Name : "");
                NoButtonText->text = engine::Term("General_NotNow");
                OkButtonText->text = engine::Term("City_Cities");
                image = bottom = left = true;
            }
            break;
        case NotificationType::CloudSaveAvailable:
            headerText->text = bold(engine::Term("CloudSave_CloudSave"));
            topText->text = engine::Term("CloudSave_Available");
            picture(&Sprites::CloudSaveColor);
            bottomText->text = object_.Text + engine::Term("CloudSave_DoYouWant");
            NoButtonText->text = engine::Term("General_NotNow");
            OkButtonText->text = engine::Term("General_Load");
            top = image = bottom = left = true;
            break;
        case NotificationType::RateUs:
            // The rating panel answers this one; its entry is done with once it is opened.
            engine::Log("Rating request opened");
            if (NotificationsManager::Instance) NotificationsManager::Instance->CloseNotification(notificationId_);
            return;
        default:
            // A type without a panel must still be closed here, since the Hide that would
            // otherwise do it does not follow.
            engine::Log(std::string("Notification panel not implemented for type ") + NotificationTypeName(type_));
            if (NotificationsManager::Instance) NotificationsManager::Instance->CloseNotification(notificationId_);
            return;
    }
    Layout(top, image, bottom, left);
    GUIManager::FireOnPanelShow();  // other panels close
    // Set only after the event above, because this panel listens to it too: while _hidden is true
    // its own Hide returns at once, whereas with false it would close the very notice being
    // opened.
    _hidden = false;
    PopOutFromPressed(*_panel);
    GUIManager::FireOnPanelActive();
}

void NotificationPanel::OKButtonClick() {
    SfxManager::Play("UIButtonTouch");
    // Taken before Hide, whose events may let a handler set up another notice and so replace type_
    // and object_.
    const NotificationType type = type_;
    std::optional<ZebReward> reward = object_.Reward;
    if (type == NotificationType::RewardedAd && !AdsManager::CanShowRewarded()) {
        // No advert to watch: the offer stays open and the player is told why nothing happens.
        if (MessageUI::Instance) MessageUI::Instance->ShowMessage(engine::Term("Nots_NoAdvert"));
        return;
    }
    // Closed first: the action may open another panel (the map) that must stay open.
    Hide();
    switch (type) {
        case NotificationType::RandomGift:
            if (reward) {
                // Without a gift manager the reward is given directly, so that it is not lost now
                // that the notice is closed.
                if (GiftsManager::instance)
                    GiftsManager::instance->CollectRandomGift(*reward);
                else
                    reward->GiveReward(true, false);
            }
            HapticFeedback::Trigger(FeedbackType::Success);
            break;
        case NotificationType::RewardedAd:
            if (reward && GiftsManager::instance) GiftsManager::instance->ShowRewardedAd(*reward);
            break;
        case NotificationType::UpgradeCity:
            if (IslandMap::Instance) IslandMap::Instance->Show();
            break;
        case NotificationType::CloudSaveAvailable:
            engine::Log("Cloud save: nothing to load it");
            break;
        default:
            break;
    }
}

void NotificationPanel::Hide() {
    // The buttons, the close button and the opening of another panel all end here. Once the panel
    // is hidden, further calls do nothing, so they raise no second hide event and close no notice.
    if (_hidden) return;
    if (NotificationsManager::Instance) NotificationsManager::Instance->CloseNotification(notificationId_);
    _hidden = true;
    GUIManager::FireOnPanelHide();
    // Ends a pop-out still running, so it does not go on changing the card's transform after the
    // card is switched off.
    engine::Tweens::Kill(_panel->transform());
    _panel->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// NotificableObject

NotificableObject& NotificableObject::Create(UIBuilder& button) {
    UIBuilder badge = button.Child("Badge").Anchor(Anchor::TopRight).Position(-10, 10).Size(56, 56)
                          .WithImage(Icon("Circle"), kRed);
    UIBuilder text = badge.Child("Count").Stretch().WithLabel("", 34, TextAlign::Center, kWhite);
    Quiet(badge);
    OneLine(text);
    // The component goes on the button, not the badge, so it is not switched off together with the
    // badge.
    NotificableObject& n = button.Add<NotificableObject>();
    n._notification = &badge.object();
    n._text = &text.label();
    n.UnNotify();
    return n;
}

// Shows the badge and picks its text: "3" is shown as it is, "0" gives a plain badge without a
// number, and an empty string leaves the earlier text, so Notify("3") followed by Notify("") still
// reads 3.
void NotificableObject::Notify(const std::string& text) {
    if (_notification) _notification->SetActive(true);
    if (!_text) return;
    if (text == "0")
        _text->text.clear();
    else if (!text.empty())
        _text->text = text;
}

void NotificableObject::UnNotify() {
    // The text is left in place, so a later Notify with an empty string shows the old count again.
    if (_notification) _notification->SetActive(false);
}

bool NotificableObject::Shown() const { return _notification && _notification->activeSelf(); }

}  // namespace game
