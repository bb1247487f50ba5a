// The boost screens: which offers the boosts panel shows, buying through the confirmation card and
// the refusals, the advert-boost panel's stacking limit, the running boosts list and the HUD's
// multiplier indicator.
#include "game/ui/boosts_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "hud_world.h"
#include "engine/input/gestures.h"
#include "engine/input/pointer.h"
#include "engine/l10n/localization.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "game/core/missions_manager.h"
#include "game/core/prestidge_manager.h"
#include "game/progression/boosts_manager.h"
#include "game/progression/multipliers_manager.h"
#include "game/core/sprite_index.h"
#include "game/ui/boost_icons.h"
#include "game/ui/gui_manager.h"
#include "game/ui/small_panels.h"

using namespace game;

namespace {

class BoostScreensTest : public economy_test::HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        panel = BoostsPanel::Instance;
        ASSERT_NE(panel, nullptr);
        panel->Show();
        stepper.RunFor(0.5);
    }
    static MultipliersManager& multipliers() { return *MultipliersManager::Instance; }
    BoostMultiplierElement* Offer(int32_t id) const {
        for (BoostMultiplierElement* e : panel->_multiplierElements)
            if (e->_boostId == id) return e;
        return nullptr;
    }
    static SmallPanel& card() { return *SmallPanel::Instance; }

    BoostsPanel* panel = nullptr;
};

TEST_F(BoostScreensTest, EachCatalogueEntryHasAnOfferShownWhileBuyableOrInStock) {
    ASSERT_EQ(panel->_multiplierElements.size(), multipliers().MultiplierBoosts.size());
    for (const MultiplierBoost& boost : multipliers().MultiplierBoosts) {
        SCOPED_TRACE(boost.ID);
        const BoostMultiplierElement* offer = Offer(boost.ID);
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->object().activeSelf(), boost.BuyAble);
        if (boost.BuyAble) EXPECT_NE(offer->tile.buttonText->text.find(std::to_string(boost.Price)), std::string::npos);
    }
    // A reward-only x2 in stock appears with its "Use" button; using it starts it and takes it away.
    multipliers().AddMultipliersToOwned(6, 1);
    panel->RefreshAll();
    BoostMultiplierElement* rewarded = Offer(6);
    ASSERT_TRUE(rewarded->object().activeSelf());
    EXPECT_EQ(rewarded->tile.buttonText->text, "Use (1)");
    const int32_t before = gold().Gold;
    rewarded->Tap();
    EXPECT_EQ(gold().Gold, before);
    EXPECT_FALSE(card().IsActive());  // stock is used without asking
    ASSERT_EQ(multipliers().ActiveMultipliers().size(), 1u);
    EXPECT_EQ(multipliers().ActiveMultipliers()[0].Multiplier, 2);
    panel->RefreshAll();
    EXPECT_FALSE(rewarded->object().activeSelf());
}

TEST_F(BoostScreensTest, BuyingAsksFirstAndRefusesWhatTheGoldDoesNotCover) {
    BoostMultiplierElement* x4 = Offer(2);
    ASSERT_NE(x4, nullptr);
    const int32_t price = x4->_boost()->Price;
    // Too little gold: the not-enough-gold card, nothing taken.
    gold().Gold = price - 1;
    x4->Tap();
    ASSERT_TRUE(card().IsActive());
    EXPECT_EQ(card()._title->text.find(engine::Term("General_ConfirmPurchase")), std::string::npos);
    EXPECT_EQ(card()._bottomText->text, engine::Format(engine::Term("General_NotEnough"), SpriteTag(SpriteIndex::Gold)));
    card().Hide();
    EXPECT_EQ(gold().Gold, price - 1);
    EXPECT_TRUE(multipliers().ActiveMultipliers().empty());

    // Enough: the confirmation first, nothing taken until its button.
    gold().Gold = price + 5;
    x4->Tap();
    ASSERT_TRUE(card().IsActive());
    EXPECT_NE(card()._topText->text.find(engine::Term("General_ConfirmPurchase")), std::string::npos);
    EXPECT_NE(card()._bottomText->text.find("30 minutes"), std::string::npos) << card()._bottomText->text;
    EXPECT_EQ(gold().Gold, price + 5);
    card().ButtonClick();
    EXPECT_EQ(gold().Gold, 5);
    ASSERT_EQ(multipliers().ActiveMultipliers().size(), 1u);
    EXPECT_EQ(multipliers().ActiveMultipliers()[0].Multiplier, 4);
    EXPECT_DOUBLE_EQ(BoostsManager::Current(), 4);

    // The gold went while the card was up: refused at the button, nothing taken, nothing started.
    BoostMultiplierElement* x10 = Offer(4);
    gold().Gold = x10->_boost()->Price;
    x10->Tap();
    ASSERT_TRUE(card().IsActive());
    gold().Gold = 0;
    const size_t sounds = recorded.sound.Names().size();
    card().ButtonClick();
    EXPECT_EQ(gold().Gold, 0);
    EXPECT_EQ(multipliers().ActiveMultipliers().size(), 1u);
    const auto names = recorded.sound.Names();
    EXPECT_NE(std::find(names.begin() + static_cast<long>(sounds), names.end(), "UIResearchUnable"), names.end());
}

TEST_F(BoostScreensTest, InstantCashPaysItsMinutesOfIncomeAndPeopleNeedRoom) {
    ASSERT_FALSE(panel->_cashElements.empty());
    BoostCashElement* cash = panel->_cashElements[0];
    gold().Gold = cash->_price;
    const double offered = cash->Cash();
    EXPECT_GT(offered, 0);
    const double money = game().Money;
    cash->Tap();
    card().ButtonClick();
    EXPECT_NEAR(game().Money - money, offered, 1e-6);
    EXPECT_EQ(gold().Gold, 0);

    // The house is full: every people offer shows its empty view and cannot be bought.
    ASSERT_FALSE(panel->_peopleElements.empty());
    for (BoostPeopleElement* people : panel->_peopleElements) {
        people->Refresh();
        EXPECT_EQ(people->Empty->activeSelf(), people->NoRoom());
        EXPECT_EQ(people->Used->activeSelf(), !people->NoRoom());
        if (people->NoRoom()) {
            gold().Gold = people->_price;
            people->Confirmed();  // as if the room had gone while the card was up
            EXPECT_EQ(gold().Gold, people->_price);
        }
    }
}

// Six-figure cash offers ("+630,720.03") are wider than a tile at the phone's width: the text gets
// smaller instead of running into the next tile.
TEST_F(BoostScreensTest, ALargeCashOfferStaysInsideItsTile) {
    if (!engine::text::FontSet::Default()) GTEST_SKIP() << "the game's fonts are not installed";
    research().C_PurchaseValueMultiply->Value = 10;  // offers of 54,000 to 864,000: below the millions, in full
    stepper.RunFor(0.1);
    ASSERT_FALSE(panel->_cashElements.empty());
    for (BoostCashElement* cash : panel->_cashElements) {
        cash->Refresh();
        ASSERT_GE(cash->Cash(), 10000) << cash->_minutes;
        const engine::text::TextLayout& laid = cash->tile.mainText->layout();
        ASSERT_TRUE(laid.fontsLoaded);
        EXPECT_TRUE(laid.fits) << cash->tile.mainText->text;
    }
}

// With every reward-only multiplier in stock the offers run to five rows, past the bottom of a
// 540 × 960 window: a drag on the list brings the last card up, and a tap on it asks to buy it.
TEST_F(BoostScreensTest, ADragBringsTheLastOfferIntoViewAndATapOnItBuys) {
    for (int32_t id : {6, 7, 8, 9}) multipliers().AddMultipliersToOwned(id, 1);
    // The last card is a people offer: a quarter of a minute's citizens and room for them, so it takes taps.
    ASSERT_FALSE(panel->_peopleElements.empty());
    BoostPeopleElement& last = *panel->_peopleElements.back();
    last._minutes = 0.25;
    houses().Houses[0].SetPeople(10);
    stepper.RunFor(0.1);
    panel->RefreshAll();
    ASSERT_FALSE(last.NoRoom()) << last.People() << " for " << houses().FreePlaces() << " places";
    ASSERT_TRUE(last.tile.button->interactable());
    const engine::SceneObject* list = panel->_panel->FindChild("Offers");
    ASSERT_NE(list, nullptr);
    const auto rectOf = [](const engine::SceneObject& o) { return engine::ui::UIRect::PlacementOf(o).screenRect(); };
    const engine::Rect view = rectOf(*list);
    const auto inView = [&] {
        const engine::Rect b = rectOf(last.tile.button->object());
        return b.yMin() >= view.yMin() && b.yMax() <= view.yMax() && b.xMin() >= view.xMin() && b.xMax() <= view.xMax();
    };
    EXPECT_LE(view.yMax(), 960);
    ASSERT_FALSE(inView()) << "the fifth row should start below the list";

    // A slow drag up from the middle of the list (window pixels, y down), then the glide settles.
    const float x = view.center().x, y0 = view.center().y + 200, y1 = y0 - 500;
    engine::PointerInput::Push({engine::PointerPhase::Down, 0, x, y0});
    stepper.Frames(1);
    for (int i = 1; i <= 20; ++i) {
        engine::PointerInput::Push({engine::PointerPhase::Move, 0, x, y0 + (y1 - y0) * static_cast<float>(i) / 20});
        stepper.Frames(1);
    }
    engine::PointerInput::Push({engine::PointerPhase::Up, 0, x, y1});
    stepper.RunFor(2);
    ASSERT_TRUE(inView()) << rectOf(last.tile.button->object()).yMax() << " below " << view.yMax();
    EXPECT_FALSE(card().IsActive()) << "a drag is not a tap";

    gold().Gold = last._price;
    const glm::vec2 at = rectOf(last.tile.button->object()).center();
    engine::PointerInput::Push({engine::PointerPhase::Down, 0, at.x, at.y});
    stepper.Frames(1);
    engine::PointerInput::Push({engine::PointerPhase::Up, 0, at.x, at.y});
    stepper.Frames(2);
    ASSERT_TRUE(card().IsActive());
    EXPECT_NE(card()._topText->text.find(engine::Term("General_ConfirmPurchase")), std::string::npos);
    EXPECT_EQ(gold().Gold, last._price);  // asked first

    // Opened again, the list starts from the top.
    card().Hide();
    panel->Hide();
    stepper.RunFor(1);
    panel->Show();
    stepper.RunFor(1);
    EXPECT_FALSE(inView());
}

TEST_F(BoostScreensTest, TheAdvertBoostStacksToFiveSpansAndThenOffersNoMore) {
    DoubleBoostPanel& ads = *DoubleBoostPanel::Instance;
    recorded.adverts.mediation.Ready = true;
    recorded.adverts.mediation.AnswerAtOnce = true;
    recorded.adverts.mediation.NextOutcome = services::AdvertNetwork::Outcome::Watched;
    ads.Show();
    EXPECT_TRUE(ads._button->interactable());
    EXPECT_EQ(ads._buttonText->text, engine::Term("General_Watch"));
    ads.Watch();
    EXPECT_TRUE(multipliers().TvAdBoost.IsActive());
    EXPECT_EQ(multipliers().AdsCount(), 1);
    // 9 hours left with 2-hour spans: five stacked, the button is off and a watch does nothing.
    multipliers().TvAdBoost.EndTime = GameClockNow().AddHours(9);
    ads.Show();
    EXPECT_EQ(multipliers().AdsCount(), 5);
    EXPECT_FALSE(ads._button->interactable());
    EXPECT_NE(ads._buttonText->text.find("(5/5)"), std::string::npos) << ads._buttonText->text;
    const engine::DateTime end = multipliers().TvAdBoost.EndTime;
    ads.Watch();
    EXPECT_EQ(multipliers().TvAdBoost.EndTime, end);
    // No advert ready: the button says one is loading until one is.
    multipliers().TvAdBoost.EndTime = GameClockNow().AddHours(1);
    recorded.adverts.mediation.Ready = false;
    ads.Refresh();
    EXPECT_FALSE(ads._button->interactable());
    recorded.adverts.mediation.Ready = true;
    stepper.RunFor(0.5);
    EXPECT_TRUE(ads._button->interactable());
}

TEST_F(BoostScreensTest, TheRunningListAndTheIndicatorShowWhatRuns) {
    EXPECT_EQ(BoostsInfoPanel::RunningBoostsText(), engine::Term("Boosts_NoActive"));
    MultiplierInfo& info = *BoostIcons::Instance->multiplier;
    info.Check();
    EXPECT_FALSE(info._info->activeSelf());
    // The permanent doubling alone: never ending.
    BoostsManager::Instance->SetX2Boost(true);
    info.Check();
    EXPECT_TRUE(info._info->activeSelf());
    EXPECT_EQ(info._timeLeftText->text, SpriteTag(SpriteIndex::NeverEnding));
    EXPECT_NE(BoostsInfoPanel::RunningBoostsText().find(engine::Term("Boosts_Permanent")), std::string::npos);
    // With an x10 for 15 minutes as well: x20, and the time until it ends.
    multipliers().AddMultipliersToOwned(4, 1);
    ASSERT_TRUE(multipliers().UseMultiplier(*multipliers().BoostById(4)));
    info.Check();
    EXPECT_NE(info._multiplierText->text.find("20"), std::string::npos) << info._multiplierText->text;
    EXPECT_EQ(info._timeLeftText->text.find(SpriteTag(SpriteIndex::NeverEnding)), std::string::npos);
    const std::string list = BoostsInfoPanel::RunningBoostsText();
    EXPECT_NE(list.find("10<pos=15%>"), std::string::npos) << list;
    EXPECT_NE(list.find("20 " + engine::Term("Boosts_ProfitMultiplier")), std::string::npos) << list;
}

TEST_F(BoostScreensTest, TheHudButtonsWaitInTheFirstCityUntilTheyHaveSomethingToOffer) {
    ASSERT_NE(MissionsManager::instance, nullptr);
    Mission* research = nullptr;
    for (Mission& m : MissionsManager::instance->Missions)
        if (m.MissionType == MissionType::Research && !research) research = &m;
    ASSERT_NE(research, nullptr);
    ASSERT_FALSE(research->Completed);
    BoostIcon& boosts = *BoostIcons::Instance->boosts;
    DoublerIcon& doubler = *BoostIcons::Instance->doubler;
    recorded.adverts.mediation.Ready = true;

    // The boosts button: hidden before the research mission with nothing in stock; stock or the
    // mission brings it, with the stock on its badge.
    boosts.Check();
    EXPECT_FALSE(boosts._button->activeSelf());
    EXPECT_FALSE(boosts._shadow->activeSelf());
    multipliers().AddMultipliersToOwned(6, 2);
    boosts.Check();
    EXPECT_TRUE(boosts._button->activeSelf());
    EXPECT_TRUE(boosts._shadow->activeSelf());
    EXPECT_EQ(boosts._badgeText->text, "2");
    multipliers().BoostById(6)->AmountOwned = 0;
    boosts.Check();
    EXPECT_FALSE(boosts._button->activeSelf());
    research->Complete();
    boosts.Check();
    EXPECT_TRUE(boosts._button->activeSelf());
    EXPECT_FALSE(boosts._notificableObject->activeSelf());  // no badge at 0

    // The advert boost: at 3 a second in the first city it waits; after a prestige it shows while an
    // advert is ready, its badge on until the advert boost runs.
    doubler.Check();
    EXPECT_FALSE(doubler._button->activeSelf());
    prestige().Prestiges = 1;
    doubler.Check();
    EXPECT_TRUE(doubler._button->activeSelf());
    EXPECT_TRUE(doubler._notificableObject->activeSelf());
    multipliers().AddAdBonus();
    doubler.Check();
    EXPECT_FALSE(doubler._notificableObject->activeSelf());
    recorded.adverts.mediation.Ready = false;
    doubler.Check();
    EXPECT_FALSE(doubler._button->activeSelf());
}

}  // namespace
