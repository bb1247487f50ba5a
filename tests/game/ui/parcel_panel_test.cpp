// The parcel screens: what a slot cell shows in each state of its parcel, the cell's and the details
// panel's open action (open, start, buy open, the not-enough-gold card), the advert shortening, the
// badge of the parcels button and the rule that hides it in the first city.
#include "game/ui/parcel_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "hud_world.h"
#include "engine/l10n/localization.h"
#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "game/progression/parcel_manager.h"
#include "game/ui/message_ui.h"
#include "game/ui/notifications_ui.h"
#include "game/ui/small_panels.h"
#include "game/ui/sprites.h"

using namespace game;
using engine::Term;
using engine::TimeSpan;

namespace {

class ParcelScreensTest : public economy_test::HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        panel = ParcelsPanel::Instance;
        info = ParcelInfoPanel::Instance;
        icon = ParcelIcon::Instance;
        manager = ParcelManager::Instance;
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(info, nullptr);
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(Sprites::Instance, nullptr);
    }

    Parcel& slot(int i) { return manager->Parcels[static_cast<size_t>(i)]; }
    ParcelElement& cell(int i) { return *panel->_cells[static_cast<size_t>(i)]; }
    static engine::DateTime Now() { return ZEBTime::Instance->UTCNow(); }

    // Slot `i` holds a parcel of `type`; with `startedAgo` it has been unlocking that long.
    void Put(int i, ParcelType type, std::optional<TimeSpan> startedAgo = std::nullopt) {
        slot(i).SetParcel(type);
        if (!startedAgo) return;
        slot(i)._parcelStatus = ParcelStatus::Unlocking;
        slot(i).StartUnlockingTime = Now() - *startedAgo;
    }
    // Shows the slots (after any slide-out: a Show while a panel still slides away only closes it).
    void OpenPanel() {
        stepper.RunFor(0.5);
        panel->ShowOpen();
        stepper.RunFor(0.5);
    }

    ParcelsPanel* panel = nullptr;
    ParcelInfoPanel* info = nullptr;
    ParcelIcon* icon = nullptr;
    ParcelManager* manager = nullptr;
};

TEST_F(ParcelScreensTest, TheCellShowsEachStateOfItsParcel) {
    const Colors colors;
    const std::string gold = hud::Tag(SpriteIndex::Gold);
    enum class Other { None, Unlocking };
    const struct {
        const char* name;
        ParcelType type;
        std::optional<TimeSpan> startedAgo;  // unlocking since
        bool boughtOpen;
        Other other;  // slot 1
        bool advertReady;
        std::string title, button;
        bool green;
        std::string reduce;  // "" when the shortening button is hidden
        engine::render::Color face;
    } cases[] = {
        {"locked, nothing unlocking", ParcelType::Common, {}, false, Other::None, true, "Common parcel", "2h", false, "", colors.ParcelCommon},
        {"locked, another unlocking", ParcelType::Rare, {}, false, Other::Unlocking, true, "Rare parcel", gold + "120", false, "", colors.ParcelRare},
        {"unlocking, advert ready", ParcelType::Epic, TimeSpan::FromMinutes(150), false, Other::None, true, "5h 30m", gold + "165", false,
         "-1h" + hud::Tag(SpriteIndex::Clock), colors.ParcelEpic},
        {"unlocking, no advert", ParcelType::Epic, TimeSpan::FromMinutes(150), false, Other::None, false, "5h 30m", gold + "165", false, "",
         colors.ParcelEpic},
        {"unlocking, time up", ParcelType::Rare, TimeSpan::FromHours(5), false, Other::None, true, "Rare parcel", Term("Parcels_Open"), true,
         "", colors.ParcelRare},
        {"bought open while another unlocks", ParcelType::Common, {}, true, Other::Unlocking, true, "Common parcel", Term("Parcels_Open"),
         true, "", colors.ParcelCommon},
    };
    OpenPanel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(0, c.type, c.startedAgo);
        if (c.boughtOpen) slot(0)._parcelStatus = ParcelStatus::Unlocked;
        if (c.other == Other::Unlocking) Put(1, ParcelType::Common, TimeSpan::FromMinutes(10));
        else slot(1).SetParcel(ParcelType::Empty);
        recorded.adverts.mediation.Ready = c.advertReady;
        stepper.Frame();
        const ParcelElement& e = cell(0);
        EXPECT_FALSE(e._emptyView->activeSelf());
        EXPECT_TRUE(e._usedView->activeSelf());
        EXPECT_EQ(e._title->text, "<b>" + c.title + "</b>");
        EXPECT_EQ(e._buttonText->text, "<b>" + c.button + "</b>");
        const engine::render::Sprite& style = c.green ? Sprites::Instance->ButtonSmallGreen : Sprites::Instance->ButtonSmallYellow;
        EXPECT_EQ(e._buttonImage->sprite.uv, style.uv);
        EXPECT_EQ(e._reduceButton->activeSelf(), !c.reduce.empty());
        if (!c.reduce.empty()) {
            EXPECT_EQ(e._reduceText->text, "<b>" + c.reduce + "</b>");
        }
        EXPECT_EQ(e._face->color, c.face);
        EXPECT_EQ(e._picture->sprite.uv, hud::Icon(ParcelManager::ImageByParcel(slot(0)).c_str()).uv);
    }
    // Emptied again, the cell shows its empty view.
    slot(0).SetParcel(ParcelType::Empty);
    stepper.Frame();
    EXPECT_TRUE(cell(0)._emptyView->activeSelf());
    EXPECT_FALSE(cell(0)._usedView->activeSelf());
}

TEST_F(ParcelScreensTest, TheOpenActionOpensStartsOrBuysAndRefusesWithoutGold) {
    OpenPanel();
    // A locked one shows its details; their button starts the unlock and brings the slots back.
    Put(1, ParcelType::Rare);
    stepper.Frame();
    cell(1)._button->Click();
    stepper.RunFor(0.5);
    ASSERT_FALSE(info->hidden());
    EXPECT_TRUE(panel->hidden());
    EXPECT_EQ(info->_parcelID, 1);
    EXPECT_EQ(info->_buttonText->text, "<b>" + Term("Parcels_Unlock") + "\n4h</b>");
    info->_button->Click();
    stepper.RunFor(0.5);
    EXPECT_TRUE(slot(1).IsUnlocking());
    EXPECT_FALSE(panel->hidden());
    EXPECT_TRUE(info->hidden());

    // While it unlocks, another can only be bought open: refused without the gold, with the card.
    Put(2, ParcelType::Epic);
    gold().Gold = 239;
    ASSERT_TRUE(info->ShowParcel(2));
    stepper.RunFor(0.5);
    EXPECT_EQ(info->_buttonText->text, "<b>" + Term("Parcels_UnlockNow") + "\n" + hud::Tag(SpriteIndex::Gold) + " 240</b>");
    info->_button->Click();
    EXPECT_TRUE(SmallPanel::Instance->IsActive());
    EXPECT_EQ(SmallPanel::Instance->_title->text, "<b>" + Term("General_Sorry") + "</b>");
    EXPECT_EQ(slot(2).ParcelStatus(), ParcelStatus::Locked);
    EXPECT_EQ(gold().Gold, 239);
    SmallPanel::Instance->Hide();
    gold().Gold = 300;
    stepper.RunFor(0.5);  // the details slide out first
    ASSERT_TRUE(info->ShowParcel(2));
    stepper.RunFor(0.5);
    info->_button->Click();
    EXPECT_EQ(slot(2).ParcelStatus(), ParcelStatus::Unlocked);
    EXPECT_EQ(gold().Gold, 60);
    EXPECT_FALSE(SmallPanel::Instance->IsActive());

    OpenPanel();
    // An unlocked parcel opens from its cell at once; the panel stays, the slot empties.
    Put(0, ParcelType::Common);  // last: its epic research could shorten the unlocks above
    slot(0)._parcelStatus = ParcelStatus::Unlocked;
    stepper.Frame();
    cell(0)._button->Click();
    EXPECT_EQ(slot(0).ParcelType, ParcelType::Empty);
    EXPECT_EQ(manager->OpenedParcels, 1);
    EXPECT_FALSE(panel->hidden());
    EXPECT_TRUE(info->hidden());

    // An empty slot offers nothing.
    EXPECT_FALSE(info->ShowParcel(3));
    cell(3).Tap();
    EXPECT_TRUE(info->hidden());
}

TEST_F(ParcelScreensTest, TheDetailsFollowTheClockWhileOpen) {
    Put(0, ParcelType::Common, TimeSpan::FromMinutes(30));
    ASSERT_TRUE(info->ShowParcel(0));
    stepper.RunFor(0.5);
    EXPECT_EQ(info->_header->text, "<b>1h 29m</b>");
    EXPECT_EQ(info->_name->text, "<b>Common parcel</b>");
    EXPECT_EQ(info->_contains->text, ParcelReward::ContainsAtLeast(ParcelType::Common));
    stepper.RunFor(60);
    EXPECT_EQ(info->_header->text, "<b>1h 28m</b>");
    // Time up: the header says "Unlock" again and the button opens it.
    slot(0).StartUnlockingTime = Now() - TimeSpan::FromHours(3);
    stepper.RunFor(0.5);
    EXPECT_EQ(info->_header->text, "<b>" + Term("Parcels_Unlock") + "</b>");
    EXPECT_EQ(info->_buttonText->text, "<b>" + Term("Parcels_Open") + "</b>");
}

TEST_F(ParcelScreensTest, TheShorteningButtonAsksThenWatchesAnAdvert) {
    OpenPanel();
    Put(0, ParcelType::Epic, TimeSpan::FromHours(1));
    recorded.adverts.mediation.Ready = true;
    stepper.Frame();
    ASSERT_TRUE(cell(0)._reduceButton->activeSelf());
    // A finger's worth on the 540 × 960 window.
    const engine::Rect reduceRect = cell(0)._reduceButton->GetComponent<engine::ui::UIRect>()->screenRect();
    EXPECT_GE(reduceRect.height, 48) << reduceRect.height;
    EXPECT_GE(reduceRect.width, 48) << reduceRect.width;
    const engine::DateTime end = slot(0).EndTime();
    cell(0)._reduceButton->GetComponent<engine::ui::Button>()->Click();
    SmallPanel& card = *SmallPanel::Instance;
    ASSERT_TRUE(card.IsActive());
    EXPECT_EQ(card._title->text, "<b>" + Term("Parcels_UnlockingTime") + "</b>");
    EXPECT_EQ(card._buttonText->text, "<b>-1h" + hud::Tag(SpriteIndex::Clock) + "</b>");
    card.ButtonClick();
    stepper.RunFor(0.5);  // the advert's answer comes a little later
    EXPECT_EQ(slot(0).Reduces, 1);
    EXPECT_EQ(slot(0).EndTime(), end - TimeSpan::FromHours(1));
    // The advert gone by the time the card is confirmed: the player is told, and nothing changes.
    EXPECT_EQ(MessageUI::Instance->_text->text, "-1h" + hud::Tag(SpriteIndex::Clock));
    cell(0)._reduceButton->GetComponent<engine::ui::Button>()->Click();
    recorded.adverts.mediation.Ready = false;
    card.ButtonClick();
    stepper.RunFor(0.5);
    EXPECT_EQ(slot(0).Reduces, 1);
    EXPECT_TRUE(MessageUI::Instance->Showing());
    EXPECT_EQ(MessageUI::Instance->_text->text, Term("General_Error"));
}

TEST_F(ParcelScreensTest, TheButtonsBadgeFollowsParcelsThatArriveAndFinish) {
    NotificableObject& badge = *icon->_notificableObject;
    // A new parcel puts the badge on; hiding the panel with a parcel still in a slot keeps it.
    ASSERT_TRUE(manager->GiveParcel(ParcelType::Common));
    EXPECT_TRUE(badge.Shown());
    OpenPanel();
    panel->Hide();
    EXPECT_TRUE(badge.Shown());
    // Opened and emptied, hiding the panel takes it off.
    slot(0)._parcelStatus = ParcelStatus::Unlocked;
    OpenPanel();
    cell(0)._button->Click();
    EXPECT_EQ(slot(0).ParcelType, ParcelType::Empty);
    panel->Hide();
    EXPECT_FALSE(badge.Shown());
    // An unlock that ends while the panel is closed puts it on again.
    Put(0, ParcelType::Rare);  // (the parcel opened above may have shortened every unlock by research)
    Put(0, ParcelType::Rare, slot(0).UnlockTime() - TimeSpan::FromSeconds(3));
    stepper.RunFor(1.5);
    EXPECT_FALSE(badge.Shown());
    stepper.RunFor(3);
    EXPECT_TRUE(badge.Shown());
}

TEST_F(ParcelScreensTest, TheButtonWaitsInTheFirstCityUntilAParcelArrives) {
    // The fixture's city 0, never prestiged, all slots empty: hidden.
    stepper.RunFor(0.5);
    EXPECT_FALSE(icon->_button->activeSelf());
    // City loads one after another: hidden only while all three hold, and back as soon as one does not.
    const struct {
        int city;
        int prestiges;
        bool parcel;
        bool hidden;
    } loads[] = {{0, 0, false, true}, {1, 0, false, false}, {0, 0, false, true}, {0, 1, false, false},
                 {0, 0, false, true}, {0, 0, true, false}};
    for (const auto& c : loads) {
        SCOPED_TRACE(testing::Message() << "city " << c.city << ", prestiges " << c.prestiges << ", parcel " << c.parcel);
        cities().CurrentCity.ID = c.city;
        prestige().Prestiges = c.prestiges;
        slot(0).SetParcel(c.parcel ? ParcelType::Common : ParcelType::Empty);
        EXPECT_EQ(ParcelIcon::HiddenByRule(), c.hidden);
        icon->Examine();
        EXPECT_EQ(icon->_button->activeSelf(), !c.hidden);
    }
    // Back in the first city with nothing: it waits, and a parcel shows it with its badge.
    cities().CurrentCity.ID = 0;
    prestige().Prestiges = 0;
    slot(0).SetParcel(ParcelType::Empty);
    icon->Examine();
    icon->_notificableObject->UnNotify();
    stepper.RunFor(0.5);
    EXPECT_FALSE(icon->_button->activeSelf());
    ASSERT_TRUE(manager->GiveParcel(ParcelType::Epic));
    stepper.RunFor(0.5);
    EXPECT_TRUE(icon->_button->activeSelf());
    EXPECT_TRUE(icon->_notificableObject->Shown());
    // Opening it leaves the button where it is.
    slot(0)._parcelStatus = ParcelStatus::Unlocked;
    ASSERT_TRUE(manager->OpenParcel(slot(0)));
    stepper.RunFor(0.5);
    EXPECT_TRUE(icon->_button->activeSelf());
}

}  // namespace
