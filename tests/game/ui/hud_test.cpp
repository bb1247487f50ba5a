// The HUD: panels one at a time with their events, labels following the economy, and the promote
// button reached by a tap where it is drawn at 540 × 960.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../core/economy_world.h"
#include "engine/input/gestures.h"
#include "engine/input/pointer.h"
#include "engine/scene/lifecycle.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "game/core/numbers_tools.h"
#include "game/ui/gui_manager.h"
#include "game/ui/panel_base.h"
#include "support/frame_stepper.h"

using namespace game;

namespace {

// Records the panel events as (kind, panel) in order.
struct PanelEvents {
    std::vector<std::pair<char, PanelBase*>> seen;
    engine::ScopedSubscription show = PanelBase::OnPanelShow.SubscribeScoped([this](PanelBase* p) { seen.emplace_back('S', p); });
    engine::ScopedSubscription active = PanelBase::OnPanelActive.SubscribeScoped([this](PanelBase* p) { seen.emplace_back('A', p); });
    engine::ScopedSubscription hide = PanelBase::OnPanelHide.SubscribeScoped([this](PanelBase* p) { seen.emplace_back('H', p); });
};

class HudPanelsTest : public ::testing::Test {
protected:
    testing_support::FrameStepper stepper;
    GUIManager* hud = &GUIManager::Create();

    void SetUp() override { Run(0); }
    void TearDown() override { engine::Tweens::KillAll(); }
    // Frames for `seconds`, with the tweens played as the game loop plays them.
    void Run(double seconds) {
        const int frames = 1 + static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            stepper.Frame();
        }
    }
};

TEST_F(HudPanelsTest, ShowingOnePanelHidesTheOtherAndTheEventsFollowTheSlides) {
    MenuPanel* menu = hud->menuPanel;
    BankPanel* bank = hud->bankPanel;
    EXPECT_FALSE(GUIManager::SomePanelActive());
    EXPECT_FALSE(menu->object().activeSelf());
    PanelEvents events;

    hud->menuButton->Click();
    EXPECT_TRUE(GUIManager::SomePanelActive());
    EXPECT_TRUE(menu->IsShown());
    EXPECT_TRUE(menu->object().activeSelf());
    Run(1.0);
    EXPECT_FLOAT_EQ(menu->GetComponent<engine::ui::UIRect>()->anchoredPosition().y, 0.0f);  // slid fully in

    bank->Show();
    EXPECT_TRUE(bank->IsShown());
    EXPECT_FALSE(menu->IsShown());
    EXPECT_EQ(PanelBase::Current(), bank);
    Run(1.0);
    EXPECT_FALSE(menu->object().activeSelf());  // gone once slid out
    EXPECT_TRUE(bank->object().activeSelf());

    const std::vector<std::pair<char, PanelBase*>> expected = {
        {'S', menu}, {'A', menu}, {'H', menu}, {'S', bank}, {'A', bank}};
    EXPECT_EQ(events.seen, expected);

    events.seen.clear();
    bank->InstantHide();
    EXPECT_FALSE(GUIManager::SomePanelActive());
    EXPECT_FALSE(bank->object().activeSelf());
    bank->InstantHide();  // hiding a hidden panel tells no one
    bank->Hide();
    EXPECT_EQ(events.seen, (std::vector<std::pair<char, PanelBase*>>{{'H', bank}}));
}

TEST_F(HudPanelsTest, APanelShownAgainWhileSlidingOutStaysShown) {
    MenuPanel* menu = hud->menuPanel;
    menu->Show();
    Run(1.0);
    menu->Hide();
    Run(0.05);
    menu->Show();
    Run(1.0);
    EXPECT_TRUE(menu->object().activeSelf());
    EXPECT_TRUE(GUIManager::SomePanelActive());
    EXPECT_FLOAT_EQ(menu->GetComponent<engine::ui::UIRect>()->anchoredPosition().y, 0.0f);
}

TEST_F(HudPanelsTest, ThePromoteButtonDoesNothingWithoutACity) {
    hud->promoteButton->OnPress.Invoke();
    hud->promoteButton->OnHold.Invoke(0.5f);
    hud->promoteButton->OnRelease.Invoke();
    Run(0);
    EXPECT_FLOAT_EQ(hud->promoteGauge->fillAmount, 0.0f);
    EXPECT_EQ(hud->moneyLabel->text, "<b>" + NumbersTools::MoneyShort(0) + "</b>");
}

class HudEconomyTest : public economy_test::EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        engine::Gestures::Reset();
        engine::ui::Canvas::SetScreenSize(540, 960);
        OpenCity();
        Build(3, 1, 1);
        engine::CreateObject("EventSystem").AddComponent<engine::ui::EventSystem>();
        hud = &GUIManager::Create();
        Frames(1);
    }
    void TearDown() override {
        engine::Gestures::Reset();
        engine::ui::Canvas::SetScreenSize(1080, 1920);
        EconomyWorld::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            stepper.Frame();
        }
    }
    GUIManager* hud = nullptr;
};

TEST_F(HudEconomyTest, LabelsShowTheFormattedValuesAfterChanges) {
    game().Money = 0;
    game().AddMoney(1234567);
    EXPECT_EQ(hud->moneyLabel->text, "<b>" + NumbersTools::MoneyShort(game().Money) + "</b>");
    EXPECT_NE(hud->moneyLabel->text.find("<sprite=3>"), std::string::npos);

    gold().GiveGold(42, AnalyticsItemTypes::Reward, "test");
    EXPECT_EQ(hud->goldLabel->text, "<sprite=13>" + NumbersTools::FormatedShortTextWithoutDecimals(gold().Gold));

    const double before = people().People();
    people().PromoteTown();
    people().PromoteRelease();
    ASSERT_TRUE(stepper.RunUntil([&] { return people().People() > before; }, 600));
    EXPECT_EQ(hud->peopleLabel->text, NumbersTools::PeopleShort(people().People()));

    Frames(40);  // past the half-second refresh
    EXPECT_EQ(hud->earningsLabel->text, "<sprite=22>" + NumbersTools::FormatShort(game().MoneyPerSec()) + "/s");
}

TEST_F(HudEconomyTest, LabelsStopFollowingWhileTheHudIsDisabled) {
    hud->setEnabled(false);
    const std::string shown = hud->moneyLabel->text;
    game().AddMoney(999999);
    EXPECT_EQ(hud->moneyLabel->text, shown);
    hud->setEnabled(true);
    EXPECT_EQ(hud->moneyLabel->text, "<b>" + NumbersTools::MoneyShort(game().Money) + "</b>");
}

TEST_F(HudEconomyTest, ATapOnThePromoteButtonPromotesAndTheGaugeFollows) {
    const double full = people().CurrentPromotion;
    engine::PointerInput::Push({engine::PointerPhase::Down, 0, 270, 835});
    engine::PointerInput::Push({engine::PointerPhase::Up, 0, 270, 835});
    Frames(2);
    EXPECT_LT(people().CurrentPromotion, full);
    Frames(1);
    const double share = people().PromotionCapacity();
    EXPECT_NEAR(hud->promoteGauge->fillAmount, std::clamp(share, 0.0, 1.0), 0.05);

    people().CurrentPromotion = 10 * people().MaxPromotion();  // time away can overfill the gauge
    Frames(1);
    EXPECT_FLOAT_EQ(hud->promoteGauge->fillAmount, 1.0f);
}

TEST_F(HudEconomyTest, TapsOnTheRoundButtonsOpenTheirPanels) {
    const auto tap = [this](float x, float y) {
        engine::PointerInput::Push({engine::PointerPhase::Down, 0, x, y});
        engine::PointerInput::Push({engine::PointerPhase::Up, 0, x, y});
        Frames(2);
    };
    tap(484, 180);  // the middle of the menu sign
    EXPECT_TRUE(hud->menuPanel->IsShown());
    tap(484, 260);
    EXPECT_TRUE(hud->bankPanel->IsShown());
    EXPECT_FALSE(hud->menuPanel->IsShown());
    engine::Tweens::KillAll();
}

}  // namespace
