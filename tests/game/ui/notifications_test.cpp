// The notifications: one waiting house warning, random gift and advert gift (held-back posts
// included), the hold until the first mission is claimed, the scene load that clears entries with
// their icons, the icon column, the panel by type, and the badge.
#include "game/ui/notifications_ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/gestures.h"
#include "engine/input/pointer.h"
#include "engine/l10n/localization.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/builder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/platform/notifications.h"
#include "game/ui/gui_manager.h"
#include "game/ui/island_map.h"
#include "game/ui/message_ui.h"
#include "services/locator.h"
#include "support/frame_stepper.h"
#include "support/recording_services.h"

using namespace game;

namespace {

class NotificationsTest : public ::testing::Test {
protected:
    testing_support::FrameStepper stepper;
    testing_support::RecordingServices recorded;

    void SetUp() override {
        engine::Localization::Load();
        engine::Localization::SetCurrentLanguage("en");
        engine::Gestures::Reset();
        engine::ui::Canvas::SetScreenSize(540, 960);
        engine::SceneObject& events = engine::CreateObject("EventSystem");
        events.AddComponent<engine::ui::EventSystem>();
        engine::DontDestroyOnLoad(events);
        engine::DontDestroyOnLoad(GUIManager::Create().object());
        ASSERT_NE(NotificationsManager::Instance, nullptr);
        ASSERT_NE(NotificationsUI::Instance, nullptr);
        ASSERT_NE(NotificationPanel::Instance, nullptr);
        stepper.RunFor(0.2);
    }
    void TearDown() override {
        NotificationsManager::FirstMissionPending = &NotificationsManager::FirstMissionOfTheChainPending;
        engine::Tweens::KillAll();
        engine::Gestures::Reset();
        engine::ui::Canvas::SetScreenSize(1080, 1920);
    }
    static NotificationsManager& manager() { return *NotificationsManager::Instance; }
    static NotificationsUI& column() { return *NotificationsUI::Instance; }
    static NotificationPanel& panel() { return *NotificationPanel::Instance; }
    static std::vector<NotificationType> Pending() {
        std::vector<NotificationType> out;
        for (const Notification& n : manager().Notifications()) out.push_back(n.notificationType);
        return out;
    }
    static std::vector<NotificationType> Icons() {
        std::vector<NotificationType> out;
        for (const NotificationIcon* icon : column().notificationsIconsList) out.push_back(icon->notificationType);
        return out;
    }
    void OpenAndClose(size_t icon) {
        ASSERT_NE(column().IconAt(icon), nullptr);
        column().IconAt(icon)->ShowPanel();
        ASSERT_TRUE(panel().IsActive());
        panel().Hide();
    }
};

using T = NotificationType;

}  // namespace

// The economy's posts land in the list: the HUD's manager is the notification service's backend.
TEST_F(NotificationsTest, TheEconomysPostsBecomeIconsInArrivalOrder) {
    EXPECT_EQ(&services::Locator<services::Notifications>::Get(), NotificationsManager::Instance);
    ShowNotification(T::HouseCapacity, "full", true);
    ShowNotification(T::UpgradeCity, "", true);
    ShowRewardNotification(T::RandomGift, static_cast<int32_t>(RewardType::Gold), 4, true);
    EXPECT_EQ(Pending(), (std::vector<T>{T::HouseCapacity, T::UpgradeCity, T::RandomGift}));
    EXPECT_EQ(Icons(), Pending());
    ASSERT_TRUE(manager().Notifications()[2].notificationObject.Reward.has_value());
    EXPECT_EQ(*manager().Notifications()[2].notificationObject.Reward, ZebReward(RewardType::Gold, 4));
    EXPECT_EQ(manager().Notifications()[0].notificationObject.Text, "full");
    EXPECT_EQ(manager().Notifications()[0].ID, 1);
    EXPECT_EQ(manager().Notifications()[2].ID, 3);
}

// One house warning, random gift and advert gift at a time; other types may pile up. Once the
// waiting one is closed, the next post shows again.
TEST_F(NotificationsTest, AtMostOneWaitingHouseWarningRandomGiftAndAdvertGift) {
    for (T type : {T::HouseCapacity, T::RandomGift, T::RewardedAd, T::BusinessCapacity}) {
        SCOPED_TRACE(NotificationTypeName(type));
        for (int i = 0; i < 3; ++i) manager().ShowNotification(type, {"x", std::nullopt}, true);
        const size_t expected = type == T::BusinessCapacity ? 3u : 1u;
        EXPECT_EQ(manager().Notifications().size(), expected);
        stepper.RunFor(0.5);
        EXPECT_EQ(column().notificationsIconsList.size(), expected);
        OpenAndClose(0);
        EXPECT_EQ(manager().Notifications().size(), expected - 1);
        manager().ShowNotification(type, {"again", std::nullopt}, true);
        EXPECT_EQ(manager().Notifications().size(), expected);
        manager().CloseNotificationByType(type);
        EXPECT_TRUE(manager().Notifications().empty());
        stepper.RunFor(0.6);  // the closed icons leave and are destroyed
        EXPECT_TRUE(column().notificationsIconsList.empty());
    }
}

// Until the first mission is claimed every postponeable post is held back, the one-per-type rule
// counting held posts too (each tap on a full promote button used to start another retry); the
// cloud-save offer shows at once. Once the mission is claimed they show within a second.
TEST_F(NotificationsTest, PostsWaitForTheFirstMissionAndOneOfEachTypeWaits) {
    bool missionPending = true;
    NotificationsManager::FirstMissionPending = [&] { return missionPending; };
    for (int tap = 0; tap < 5; ++tap) ShowNotification(T::HouseCapacity, "full", true);
    manager().ShowNotification(T::RandomGift, {{}, ZebReward(RewardType::Money, 10)}, true);
    manager().ShowNotification(T::RandomGift, {{}, ZebReward(RewardType::Money, 20)}, true);
    manager().ShowNotification(T::CloudSaveAvailable, {"city", std::nullopt}, false);
    EXPECT_EQ(Pending(), (std::vector<T>{T::CloudSaveAvailable}));
    stepper.RunFor(3);
    EXPECT_EQ(Pending(), (std::vector<T>{T::CloudSaveAvailable}));
    missionPending = false;
    stepper.RunFor(1.05);
    EXPECT_EQ(Pending(), (std::vector<T>{T::CloudSaveAvailable, T::HouseCapacity, T::RandomGift}));
    EXPECT_EQ(manager().Notifications()[2].notificationObject.Reward->Value, 10);  // the first gift, not the skipped one
    ShowNotification(T::HouseCapacity, "full", true);
    EXPECT_EQ(manager().Notifications().size(), 3u);
}

// A scene load closes the icons and removes their entries, so the new city's first warning shows.
TEST_F(NotificationsTest, ASceneLoadRemovesTheEntriesWithTheirIcons) {
    ShowNotification(T::HouseCapacity, "full", true);
    ShowNotification(T::UpgradeCity, "", true);
    stepper.RunFor(0.5);
    engine::SceneManager::Register(20, "Another city", [](engine::Scene&) {});
    engine::SceneManager::LoadScene(20, engine::LoadMode::Single);
    stepper.Frames(2);
    EXPECT_TRUE(manager().Notifications().empty());
    EXPECT_TRUE(column().notificationsIconsList.empty());
    ShowNotification(T::HouseCapacity, "full again", true);
    EXPECT_EQ(Pending(), (std::vector<T>{T::HouseCapacity}));
    EXPECT_EQ(Icons(), Pending());
}

// Icons stack down from the top point one interval apart; when the middle one leaves, the one
// below moves up into its place.
TEST_F(NotificationsTest, IconsStackAndCloseUpWhenOneLeaves) {
    ShowNotification(T::HouseCapacity, "a", true);
    ShowNotification(T::BusinessCapacity, "b", true);
    ShowNotification(T::VehicleCapacity, "c", true);
    stepper.RunFor(0.5);
    const float interval = column().notificationsInterval;
    EXPECT_FLOAT_EQ(interval, NotificationsUI::kIconSize * 1.2f);
    auto y = [](size_t i) { return NotificationsUI::Instance->IconAt(i)->transform().localPosition().y; };
    EXPECT_NEAR(y(1) - y(0), interval, 0.01);
    EXPECT_NEAR(y(2) - y(1), interval, 0.01);
    const float third = y(2);
    NotificationIcon* last = column().IconAt(2);
    manager().CloseNotificationByType(T::BusinessCapacity);
    stepper.RunFor(0.5);
    ASSERT_EQ(column().notificationsIconsList.size(), 2u);
    EXPECT_EQ(column().IconAt(1), last);
    EXPECT_NEAR(y(1), third - interval, 0.01);
}

// A real tap on the icon opens the panel with the type's parts; the panel's close removes the entry.
TEST_F(NotificationsTest, TheIconsPanelShowsTheTypesPartsAndItsCloseRemovesTheEntry) {
    struct Case {
        NotificationObject object;
        T type;
        bool top, image, bottom, left;
        std::string header, ok;
    };
    const std::vector<Case> cases = {
        {{"Every house is full!", std::nullopt}, T::HouseCapacity, false, true, true, false, "Nots_Info", "General_OK"},
        {{{}, ZebReward(RewardType::Gold, 8)}, T::RandomGift, false, true, true, false, "Rewards_RandomGift", "Missions_GetReward"},
        {{{}, ZebReward(RewardType::Gold, 16)}, T::RewardedAd, true, true, true, true, "Nots_TvPromotion", "General_Watch"},
        {{"All bought.", std::nullopt}, T::UpgradeCity, true, false, false, false, "Nots_Info", "General_OK"},
        {{}, T::UpgradeCity, false, true, true, true, "Nots_CityUpgrade", "City_Cities"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NotificationTypeName(c.type) + std::string(" ") + c.header);
        manager().ShowNotification(c.type, c.object, true);
        stepper.RunFor(0.5);
        const glm::vec2 at = engine::ui::UIRect::PlacementOf(*column().IconAt(0)->object().child(1)).screenRect().center();
        engine::PointerInput::Push({engine::PointerPhase::Down, 0, at.x, at.y});
        engine::PointerInput::Push({engine::PointerPhase::Up, 0, at.x, at.y});
        stepper.Frames(2);
        ASSERT_TRUE(panel().IsActive());
        EXPECT_TRUE(GUIManager::SomePanelActive());
        EXPECT_EQ(manager().Notifications().size(), 1u) << "the entry stays while its panel is open";
        EXPECT_TRUE(column().notificationsIconsList.empty()) << "the icon closes when the panel opens";
        EXPECT_EQ(panel().topText->object().activeSelf(), c.top);
        EXPECT_EQ(panel().midImage->object().activeSelf(), c.image);
        EXPECT_EQ(panel().bottomText->object().activeSelf(), c.bottom);
        EXPECT_EQ(panel().leftNoButton->activeSelf(), c.left);
        EXPECT_NE(panel().headerText->text.find(engine::Term(c.header)), std::string::npos) << panel().headerText->text;
        EXPECT_NE(panel().OkButtonText->text.find(engine::Term(c.ok)), std::string::npos) << panel().OkButtonText->text;
        if (c.object.Reward) EXPECT_NE(panel().bottomText->text.find("<sprite=13>"), std::string::npos);
        if (!c.object.Text.empty()) {
            engine::ui::Label* shown = c.top ? panel().topText : panel().bottomText;
            EXPECT_EQ(shown->text, c.object.Text);
        }
        panel().Hide();
        EXPECT_TRUE(manager().Notifications().empty());
        EXPECT_FALSE(panel().IsActive());
        stepper.RunFor(0.6);
    }
}

// Both forms of the city notice open the island map with their OK button; the rating request,
// whose panel is another screen, is done with when it is opened.
TEST_F(NotificationsTest, TheCityNoticeOpensTheMapAndARatingRequestClosesWhenOpened) {
    for (const std::string& text : {std::string("All bought."), std::string()}) {
        ShowNotification(T::UpgradeCity, text, true);
        column().IconAt(0)->ShowPanel();
        ASSERT_TRUE(panel().IsActive());
        panel().OKButtonClick();
        EXPECT_FALSE(panel().IsActive());
        EXPECT_TRUE(manager().Notifications().empty());
        ASSERT_NE(IslandMap::Instance, nullptr);
        EXPECT_TRUE(IslandMap::Instance->MapActive());
        IslandMap::Instance->Hide();
        stepper.RunFor(0.6);
    }
    ShowNotification(T::RateUs, "", true);
    column().IconAt(0)->ShowPanel();
    EXPECT_FALSE(panel().IsActive());
    EXPECT_TRUE(manager().Notifications().empty());
    // A type without an icon shows nothing.
    ShowNotification(T::DailyGift, "", true);
    EXPECT_TRUE(column().notificationsIconsList.empty());
}

TEST_F(NotificationsTest, TheBadgeShowsACountABareDotOrKeepsItsLabel) {
    engine::SceneObject& holder = engine::CreateObject("Button");
    engine::ui::UIBuilder button(holder);
    NotificableObject& badge = NotificableObject::Create(button);
    EXPECT_FALSE(badge.Shown());
    struct Step {
        std::string text, label;
    };
    for (const Step& s : {Step{"3", "3"}, Step{"", "3"}, Step{"0", ""}, Step{"", ""}, Step{"12", "12"}}) {
        badge.Notify(s.text);
        EXPECT_TRUE(badge.Shown());
        EXPECT_EQ(badge._text->text, s.label) << "after Notify(\"" << s.text << "\")";
    }
    badge.UnNotify();
    EXPECT_FALSE(badge.Shown());
}

// The advert gift's button with no advert ready: the offer stays open, the player reads why.
TEST_F(NotificationsTest, AnAdvertGiftWithoutAnAdvertStaysAndSaysSo) {
    manager().ShowNotification(T::RewardedAd, {{}, ZebReward(RewardType::Gold, 12)}, true);
    column().IconAt(0)->ShowPanel();
    recorded.adverts.mediation.Ready = false;
    panel().OKButtonClick();
    EXPECT_TRUE(panel().IsActive());
    EXPECT_EQ(Pending(), (std::vector<T>{T::RewardedAd}));
    ASSERT_NE(MessageUI::Instance, nullptr);
    EXPECT_TRUE(MessageUI::Instance->Showing());
    recorded.adverts.mediation.Ready = true;
    panel().OKButtonClick();
    EXPECT_FALSE(panel().IsActive());
    EXPECT_TRUE(manager().Notifications().empty());
}
