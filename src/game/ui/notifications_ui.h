// What the player sees of the notifications: the stack of icons down the left side, the panel a tap
// on an icon opens (header, texts, picture and buttons by type, the main button doing the type's
// action), and the badge that HUD buttons switch on and off.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/app/state_dump.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "game/ui/notifications_manager.h"

namespace engine {
class SceneObject;
namespace render {
struct Sprite;
}
namespace ui {
class Button;
class Image;
class Label;
class UIBuilder;
class UIRect;
}  // namespace ui
}  // namespace engine

namespace game {

class NotificationIcon;

// The icon of each type (nullptr: the type has no icon, and nothing is shown for it).
const engine::render::Sprite* NotificationIconSprite(NotificationType type);

// Stacks one icon per pending notification down from `notificationsTopPoint`, oldest highest; an
// icon closes when its notification is removed, and every icon closes when a scene has loaded.
class NotificationsUI : public engine::Component, public engine::IStateDump {
public:
    static inline NotificationsUI* Instance = nullptr;

    static constexpr float kIconSize = 140;
    float notificationsTopY = 0;             // the icons stack down from here (reference pixels)
    float notificationsInterval = 0;         // between icons; 0: the icon's height × 1.2
    float notificationsAnimationTime = 0.3f;  // seconds of each move
    engine::SceneObject* notificationsParent = nullptr;
    std::vector<NotificationIcon*> notificationsIconsList;

    // The manager, the icon column and the panel in the HUD canvas.
    static NotificationsUI& Create(engine::ui::UIBuilder& hud);

    void ShowNotification(const Notification& notification);
    void HideNotification(NotificationIcon* icon);
    // Closes the icons and the notifications of `type`.
    void HideNotificationsByType(NotificationType type);
    // The icon `index` from the top, or nullptr.
    NotificationIcon* IconAt(size_t index) const;

    // "NotificationsUI": Icons, the types of the icons on screen from the top.
    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override;

private:
    void Restack();
};

// One icon of the column: a round button with the type's picture that wobbles now and then.
class NotificationIcon : public engine::Component {
public:
    // The icon was tapped: the panel opens for its notification.
    static inline engine::Event<const Notification&> OnNotificationOpen;
    // The icon leaves the column.
    static inline engine::Event<NotificationIcon*> OnNotificationHide;

    int32_t notificationId = 0;
    NotificationType notificationType = NotificationType::DailyGift;
    engine::ui::Image* image = nullptr;

    // Bound to the icon's button: opens the panel, then closes the icon.
    void ShowPanel();
    // Leaves to the side and is destroyed; a second call does nothing.
    void Close();
    bool closing() const { return closing_; }

private:
    bool closing_ = false;
};

// The pop-up of one notification. The right button does the type's action, the left one and the
// close button only close; closing removes the notification from the list.
class NotificationPanel : public engine::Component {
public:
    static inline NotificationPanel* Instance = nullptr;

    engine::SceneObject* _panel = nullptr;
    engine::ui::Label* headerText = nullptr;
    engine::ui::Label* topText = nullptr;
    engine::ui::Image* midImage = nullptr;
    engine::ui::Label* bottomText = nullptr;
    engine::SceneObject* rightOKButton = nullptr;
    engine::ui::Label* OkButtonText = nullptr;
    engine::SceneObject* leftNoButton = nullptr;
    engine::ui::Label* NoButtonText = nullptr;

    static NotificationPanel& Create(engine::ui::UIBuilder& hud);

    bool IsActive() const;
    bool hidden() const { return _hidden; }
    int32_t notificationId() const { return notificationId_; }

    void SetUp(const Notification& notification);
    void OKButtonClick();
    void Hide();

protected:
    void awake() override;

private:
    void Layout(bool withTop, bool withImage, bool withBottom, bool withLeft);

    int32_t notificationId_ = 0;
    NotificationType type_ = NotificationType::DailyGift;
    NotificationObject object_;
    bool _hidden = true;
    engine::ui::UIRect* cardRect_ = nullptr;
    engine::ui::UIRect* topRect_ = nullptr;
    engine::ui::UIRect* imageRect_ = nullptr;
    engine::ui::UIRect* bottomRect_ = nullptr;
    engine::ui::UIRect* okRect_ = nullptr;
    engine::ui::UIRect* noRect_ = nullptr;
};

// A badge on a HUD button: a dot with an optional count.
class NotificableObject : public engine::Component {
public:
    engine::SceneObject* _notification = nullptr;
    engine::ui::Label* _text = nullptr;

    // A badge in the top right corner of `button`, hidden.
    static NotificableObject& Create(engine::ui::UIBuilder& button);

    // Shows the badge; a non-empty text becomes its label, "0" empties it (a bare dot).
    void Notify(const std::string& text = {});
    void UnNotify();
    bool Shown() const;

protected:
    void awake() override { UnNotify(); }
};

}  // namespace game
