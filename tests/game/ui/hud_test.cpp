// The HUD: the one-open-panel rule through the panel events, taps beside a panel, the backdrop's
// fades, labels following the economy, and the promote button reached by a tap where it is drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/economy_world.h"
#include "engine/core/log.h"
#include "engine/input/gestures.h"
#include "engine/input/pointer.h"
#include "engine/l10n/localization.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "game/core/numbers_tools.h"
#include "game/platform/sfx_manager.h"
#include "game/ui/curtain.h"
#include "game/ui/gui_manager.h"
#include "game/ui/upgrades_panel.h"
#include "game/ui/info_text.h"
#include "game/ui/message_ui.h"
#include "game/ui/small_panels.h"
#include "game/progression/boosts_manager.h"
#include "game/ui/bank_panel.h"
#include "game/ui/panel_base.h"
#include "game/ui/widgets.h"
#include "game/world/building_requests.h"
#include "support/frame_stepper.h"
#include "support/recording_services.h"

using namespace game;

namespace {

// The panel events as letters, in order: S(how), A(ctive), H(ide).
struct PanelEvents {
    std::string seen;
    engine::ScopedSubscription show = GUIManager::OnPanelShow.SubscribeScoped([this] { seen += 'S'; });
    engine::ScopedSubscription active = GUIManager::OnPanelActive.SubscribeScoped([this] { seen += 'A'; });
    engine::ScopedSubscription hide = GUIManager::OnPanelHide.SubscribeScoped([this] { seen += 'H'; });
};

size_t Count(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<size_t>(std::count(names.begin(), names.end(), name));
}

class HudPanelsTest : public ::testing::Test {
protected:
    testing_support::FrameStepper stepper;
    testing_support::RecordingServices recorded;
    GUIManager* hud = nullptr;

    void SetUp() override {
        engine::Gestures::Reset();
        engine::ui::Canvas::SetScreenSize(540, 960);
        engine::CreateObject("EventSystem").AddComponent<engine::ui::EventSystem>();
        hud = &GUIManager::Create();
        Run(0.5);  // past the backdrop's first fade
        recorded.sound.Clear();
    }
    void TearDown() override {
        engine::Tweens::KillAll();
        engine::Gestures::Reset();
        engine::ui::Canvas::SetScreenSize(1080, 1920);
    }
    void Run(double seconds) { stepper.Frames(1 + static_cast<int>(seconds * 60)); }
    void Tap(float x, float y) {
        engine::PointerInput::Push({engine::PointerPhase::Down, 0, x, y});
        engine::PointerInput::Push({engine::PointerPhase::Up, 0, x, y});
        stepper.Frames(2);
    }
    static float X(const PanelBase* p) { return p->_panel->transform().localPosition().x; }
    float Backdrop() const { return hud->curtain->_canvasGroup->alpha; }
};

TEST_F(HudPanelsTest, OpeningAPanelClosesTheOpenOneWithOneSoundEach) {
    MenuPanel* menu = hud->menuPanel;
    BankPanel* bank = hud->bankPanel;
    EXPECT_FALSE(GUIManager::SomePanelActive());
    EXPECT_FALSE(menu->Active());
    const float rest = menu->startPosition().x;
    PanelEvents events;

    hud->menuButton->Click();
    EXPECT_TRUE(GUIManager::SomePanelActive());
    EXPECT_TRUE(BuildingPanelRequests::CityIsCovered());  // the city's buildings ignore taps now
    EXPECT_FALSE(menu->hidden());
    Run(0.2);
    EXPECT_TRUE(menu->Active());
    EXPECT_LT(X(menu), rest);  // coming in from the left
    Run(0.5);
    EXPECT_FLOAT_EQ(X(menu), rest);
    EXPECT_EQ(events.seen, "SA");

    recorded.sound.Clear();
    bank->Show();
    // The menu hides inside the show event's dispatch (its handler came first), before the bank
    // reports active.
    EXPECT_EQ(events.seen, "SAHSA");
    EXPECT_TRUE(GUIManager::SomePanelActive());
    EXPECT_TRUE(menu->hidden());
    EXPECT_EQ(Count(recorded.sound.Names(), "UIPanelInAnimation"), 1u);
    EXPECT_EQ(Count(recorded.sound.Names(), "UIPanelOutAnimation"), 1u);
    Run(0.2);
    EXPECT_GT(X(menu), rest);  // leaving to the right
    Run(0.5);
    EXPECT_FALSE(menu->Active());
    EXPECT_TRUE(bank->Active());
    EXPECT_FLOAT_EQ(X(bank), bank->startPosition().x);
    EXPECT_FLOAT_EQ(X(menu), rest + 1080);  // one screen width (reference pixels) to the right
}

TEST_F(HudPanelsTest, ShowTogglesAndHidingAHiddenPanelDoesNothing) {
    MenuPanel* menu = hud->menuPanel;
    menu->Show();
    Run(0.6);
    engine::LogCapture log;
    PanelEvents events;
    menu->Show();  // a second Show closes it
    EXPECT_TRUE(log.contains("Show -> Hide"));
    EXPECT_TRUE(menu->hidden());
    EXPECT_FALSE(GUIManager::SomePanelActive());
    EXPECT_FALSE(BuildingPanelRequests::CityIsCovered());
    EXPECT_EQ(events.seen, "H");

    // Show while it is still sliding out toggles to Hide, which has nothing to do: it stays closed.
    Run(0.1);
    menu->Show();
    Run(0.6);
    EXPECT_FALSE(menu->Active());
    EXPECT_EQ(events.seen, "H");
    menu->Hide();
    EXPECT_EQ(events.seen, "H");
}

TEST_F(HudPanelsTest, HideAllPanelsClosesTheOpenOneOrOnlyClearsTheFlag) {
    PanelEvents events;
    GUIManager::HideAllPanels();
    EXPECT_FALSE(GUIManager::SomePanelActive());
    EXPECT_EQ(events.seen, "S");  // nobody was open, so nobody hid
    EXPECT_TRUE(recorded.sound.Names().empty());

    hud->bankPanel->Show();
    Run(0.6);
    events.seen.clear();
    GUIManager::HideAllPanels();
    EXPECT_EQ(events.seen, "HS");  // the bank hides inside the show event's dispatch
    EXPECT_TRUE(hud->bankPanel->hidden());
    EXPECT_FALSE(GUIManager::SomePanelActive());
}

// A panel closed in the frame it was opened (the menu, when one of its entries opens another panel
// at once) must not slide in afterwards and stay on screen while it counts as hidden.
TEST_F(HudPanelsTest, APanelHiddenBeforeItsSlideStartsNeverAppears) {
    hud->menuPanel->Show();
    hud->bankPanel->Show();  // closes the menu before its slide began
    Run(0.6);
    EXPECT_TRUE(hud->menuPanel->hidden());
    EXPECT_FALSE(hud->menuPanel->Active());
    EXPECT_FALSE(hud->bankPanel->hidden());
    EXPECT_TRUE(hud->bankPanel->Active());
}

TEST_F(HudPanelsTest, InstantHideVanishesAtOnceMidSlide) {
    BankPanel* bank = hud->bankPanel;
    bank->Show();
    Run(0.1);
    PanelEvents events;
    bank->InstantHide();
    EXPECT_FALSE(bank->Active());
    EXPECT_FALSE(engine::Tweens::IsTweening(bank->_panel->transform()));
    EXPECT_EQ(events.seen, "H");
    EXPECT_FALSE(GUIManager::SomePanelActive());
}

TEST_F(HudPanelsTest, ATapOnTheCityClosesThePanelButATapOnTheInterfaceDoesNot) {
    MenuPanel* menu = hud->menuPanel;
    Tap(484, 180);  // the menu button
    Run(0.6);
    ASSERT_FALSE(menu->hidden());
    Tap(270, 600);  // on the panel itself
    EXPECT_FALSE(menu->hidden());
    Tap(270, 100);  // on the dimmed top bar: still the interface
    EXPECT_FALSE(menu->hidden());
    Tap(100, 155);  // between the bar and the panel: beside it, which closes it
    EXPECT_TRUE(menu->hidden());
}

// The bar owns the strip above it and its margins; while a panel is open, so does the space beside
// the panel, from the moment it opens (before the backdrop has faded in): a touch that starts there
// is the interface's, so the city neither pans nor picks, and a tap only closes the panel.
TEST_F(HudPanelsTest, TheStripAboveTheBarAndTheSpaceBesideAnOpenPanelAreTheInterfaces) {
    using engine::ui::EventSystem;
    EXPECT_TRUE(EventSystem::IsOverUI({270, 8}));    // above the bar
    EXPECT_TRUE(EventSystem::IsOverUI({6, 60}));     // left of the bar
    EXPECT_FALSE(EventSystem::IsOverUI({100, 155})); // the city, with no panel open
    hud->menuPanel->Show();
    EXPECT_TRUE(EventSystem::IsOverUI({100, 155}));  // beside the panel, at once
    Run(0.6);
    EXPECT_TRUE(EventSystem::IsOverUI({100, 155}));
    hud->menuPanel->Hide();
    EXPECT_FALSE(EventSystem::IsOverUI({100, 155})); // free again at once, while the fade-out runs
}

TEST_F(HudPanelsTest, TheBackKeyClosesTheOpenPanelAndOtherwiseDoesNothing) {
    PanelEvents events;
    engine::Gestures::PressBack();
    EXPECT_EQ(events.seen, "");
    hud->bankPanel->Show();
    Run(0.6);
    events.seen.clear();
    engine::Gestures::PressBack();
    EXPECT_TRUE(hud->bankPanel->hidden());
    EXPECT_FALSE(GUIManager::SomePanelActive());
    EXPECT_EQ(events.seen, "HS");
}

// Over an open panel, the back key first takes what lies on top of it: the centre message steps on
// (the panel stays), the help bubble and the modal card close; then the panel.
TEST_F(HudPanelsTest, TheBackKeyClosesTheTopLayerFirst) {
    hud->upgradesPanel->Show();
    Run(0.6);
    ASSERT_TRUE(GUIManager::SomePanelActive());

    MessageUI::Instance->ShowMessages(std::vector<std::string>{"first", "second"});
    Run(0.6);
    ASSERT_TRUE(MessageUI::Instance->Showing());
    engine::Gestures::PressBack();
    Run(0.6);
    EXPECT_EQ(MessageUI::Instance->_text->text, "second");
    EXPECT_TRUE(GUIManager::SomePanelActive());
    engine::Gestures::PressBack();
    Run(0.6);
    EXPECT_FALSE(MessageUI::Instance->Showing());
    EXPECT_TRUE(GUIManager::SomePanelActive());

    SmallInfoPanel::Instance->Show("help");
    Run(0.6);
    engine::Gestures::PressBack();
    EXPECT_FALSE(SmallInfoPanel::Instance->IsActive());
    EXPECT_TRUE(GUIManager::SomePanelActive());

    SmallPanel::Instance->Show("title", "", nullptr, "text", "OK", [] {});
    Run(0.6);
    engine::Gestures::PressBack();
    EXPECT_FALSE(SmallPanel::Instance->IsActive());
    EXPECT_TRUE(GUIManager::SomePanelActive());

    engine::Gestures::PressBack();
    EXPECT_FALSE(GUIManager::SomePanelActive());
}

// While the backdrop's copy of the money is up, the bar's own money and earnings are not drawn: the
// two refresh at different rates and read as two numbers through the dim.
TEST_F(HudPanelsTest, OnlyOneMoneyIsDrawnWhileTheBackdropIsUp) {
    ASSERT_TRUE(hud->moneyText->enabled());
    hud->menuPanel->Show();
    Run(0.6);
    EXPECT_FALSE(hud->moneyText->enabled());
    EXPECT_FALSE(hud->earningsPerSecText->enabled());
    EXPECT_TRUE(hud->curtain->_text->enabled());
    hud->menuPanel->Hide();
    Run(0.6);
    EXPECT_TRUE(hud->moneyText->enabled());
    EXPECT_TRUE(hud->earningsPerSecText->enabled());
}

// The banner and the to-do box are part of the HUD: drawn under the backdrop and the panels (the
// banner covered the menu's title), and the banner takes the touches on it.
TEST_F(HudPanelsTest, TheBannerAndTheToDoBoxLieUnderTheBackdropAndTheBannerTakesItsTouches) {
    engine::SceneObject& root = hud->object();
    const auto index = [&](const char* name) {
        for (size_t i = 0; i < root.childCount(); ++i)
            if (root.child(i)->name() == name) return static_cast<int>(i);
        return -1;
    };
    ASSERT_GE(index("Curtain"), 0);
    for (const char* name : {"InfoText", "ToDoPanel"}) {
        SCOPED_TRACE(name);
        ASSERT_GE(index(name), 0);
        EXPECT_LT(index(name), index("Curtain"));
    }
    EXPECT_LT(index("Curtain"), index("MenuPanel"));
    InfoText::Instance->Show("Buy a new house", "", InfoType::Warning);
    Run(0.1);
    const engine::Rect r = InfoText::Instance->_panel->GetComponent<engine::ui::UIRect>()->screenRect();
    EXPECT_TRUE(engine::ui::EventSystem::IsOverUI(glm::vec2(r.x + r.width / 2, r.y + r.height / 2)));
}

TEST_F(HudPanelsTest, ThePanelTitlesAreTranslatedTerms) {
    engine::Localization::Load();
    const auto title = [](PanelBase* p) { return p->_panel->FindChild("Title")->GetComponent<engine::ui::Label>()->text; };
    EXPECT_EQ(title(hud->menuPanel), "<b>" + engine::Term("HUD_Menu") + "</b>");
    ASSERT_TRUE(engine::Localization::SetCurrentLanguage("de"));
    hud->LanguageChanged();
    EXPECT_EQ(title(hud->menuPanel), "<b>Menü</b>");
    EXPECT_EQ(title(hud->bankPanel), "<b>Bank</b>");
    engine::Localization::SetCurrentLanguage("en");
}

TEST_F(HudPanelsTest, TheBackdropFollowsThePanelsAndStaysWhenOneReplacesAnother) {
    ASSERT_FLOAT_EQ(Backdrop(), 0.0f);
    hud->menuPanel->Show();
    Run(0.1);
    EXPECT_FLOAT_EQ(Backdrop(), 0.0f);  // waits 0.15 s
    Run(0.3);
    EXPECT_FLOAT_EQ(Backdrop(), 1.0f);
    EXPECT_TRUE(hud->curtain->_curtain->enabled());
    EXPECT_TRUE(hud->curtain->refreshing());
    EXPECT_FALSE(hud->curtain->_text->text.empty());

    hud->bankPanel->Show();
    Run(0.6);
    EXPECT_FLOAT_EQ(Backdrop(), 1.0f);

    hud->bankPanel->Hide();
    Run(0.6);
    EXPECT_FLOAT_EQ(Backdrop(), 0.0f);
    EXPECT_FALSE(hud->curtain->_curtain->enabled());
    EXPECT_FALSE(hud->curtain->refreshing());
}

TEST_F(HudPanelsTest, ABackdropRaisedByHandTakesTapsForItsCallback) {
    Curtain& curtain = *hud->curtain;
    curtain.CurtainTap();  // no callback: nothing
    int taps = 0;
    curtain.ShowCurtain([&] { ++taps; }, true);
    Run(0.3);
    EXPECT_TRUE(curtain._loading->enabled());
    Tap(270, 480);
    EXPECT_EQ(taps, 1);
    curtain.HideCurtain();
    Run(0.3);
    EXPECT_FALSE(curtain._loading->enabled());
    EXPECT_FLOAT_EQ(Backdrop(), 0.0f);
    curtain.CurtainTap();
    EXPECT_EQ(taps, 1);
}

TEST_F(HudPanelsTest, ThePromoteButtonDoesNothingWithoutACity) {
    hud->promoteButton->OnPress.Invoke();
    hud->promoteButton->OnHold.Invoke(0.5f);
    hud->promoteButton->OnRelease.Invoke();
    Run(0);
    EXPECT_FLOAT_EQ(hud->promotionBar->BarValue(), 0.0f);
}

class HudEconomyTest : public economy_test::EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        engine::Gestures::Reset();
        engine::ui::Canvas::SetScreenSize(540, 960);
        engine::SceneObject& events = engine::CreateObject("EventSystem");
        events.AddComponent<engine::ui::EventSystem>();
        engine::DontDestroyOnLoad(events);
        hud = &GUIManager::Create();
        engine::DontDestroyOnLoad(hud->object());
        OpenCity();
        Build(3, 1, 1);
        stepper.Frames(1);
    }
    void TearDown() override {
        engine::Tweens::KillAll();
        engine::Gestures::Reset();
        engine::ui::Canvas::SetScreenSize(1080, 1920);
        EconomyWorld::TearDown();
    }
    GUIManager* hud = nullptr;
};

TEST_F(HudEconomyTest, LabelsShowTheFormattedValuesAfterLoadAndChanges) {
    EXPECT_EQ(hud->peopleCountText->text, NumbersTools::PeopleShort(people().People()));  // filled at load
    game().AddMoney(1234567);
    EXPECT_EQ(hud->moneyText->text, NumbersTools::MoneyShort(game().Money));
    EXPECT_NE(hud->moneyText->text.find("<sprite=3>"), std::string::npos);

    gold().GiveGold(1234, AnalyticsItemTypes::Reward, "test");
    EXPECT_EQ(hud->goldText->text, "<sprite=13>" + std::to_string(static_cast<long long>(gold().Gold)));

    const double before = people().People();
    people().PromoteTown();
    people().PromoteRelease();
    ASSERT_TRUE(stepper.RunUntil([&] { return people().People() > before; }, 600));
    EXPECT_EQ(hud->peopleCountText->text, NumbersTools::PeopleShort(people().People()));

    stepper.RunFor(0.6);  // past the half-second refresh
    const double perSec = game().MoneyPerSec() * stores().CurrentBonusPerRunning();
    ASSERT_GT(perSec, 0);
    EXPECT_EQ(hud->earningsPerSecText->text, NumbersTools::MoneyShort(perSec) + "/sec");
}

// The bank is the gold's screen: it shows the balance, follows it while open, and says which of
// the two doublings kept for ever the player has.
TEST_F(HudEconomyTest, TheBankShowsTheGoldAndTheDoublingsKeptForEver) {
    BankPanel& bank = *hud->bankPanel;
    gold().GiveGold(482 - gold().Gold, AnalyticsItemTypes::Reward, "test");
    BoostsManager::Instance->SetX2Offline(true);
    bank.Show();
    stepper.RunFor(0.5);
    EXPECT_EQ(bank._goldText->text, "<b><sprite=13>482</b>");
    EXPECT_EQ(bank._x2BoostState->text, "Not yet");
    EXPECT_EQ(bank._x2OfflineState->text, "<b>Yours</b>");
    EXPECT_NE(bank._hintText->text.find("daily rewards"), std::string::npos) << bank._hintText->text;

    gold().SubstractGold(82, AnalyticsItemTypes::BoostMultiplier, "test");  // spent while it is open
    EXPECT_EQ(bank._goldText->text, "<b><sprite=13>400</b>");
    BoostsManager::Instance->SetX2Boost(true);
    bank.Hide();
    stepper.RunFor(0.5);
    bank.Show();  // read again at every opening
    EXPECT_EQ(bank._x2BoostState->text, "<b>Yours</b>");
}

TEST_F(HudEconomyTest, ALanguageSwitchRereadsTheTexts) {
    stepper.RunFor(0.6);
    ASSERT_TRUE(engine::Localization::SetCurrentLanguage("de"));
    EXPECT_NE(hud->earningsPerSecText->text.find("/Sek."), std::string::npos) << hud->earningsPerSecText->text;
    EXPECT_EQ(hud->promoteLabel->text, "<b>Einladen</b>");
    engine::Localization::SetCurrentLanguage("en");
}

TEST_F(HudEconomyTest, ATapOnThePromoteButtonPromotesAndTheGaugeFollows) {
    const double full = people().CurrentPromotion;
    engine::PointerInput::Push({engine::PointerPhase::Down, 0, 270, 835});
    engine::PointerInput::Push({engine::PointerPhase::Up, 0, 270, 835});
    stepper.Frames(2);
    EXPECT_LT(people().CurrentPromotion, full);
    EXPECT_NEAR(hud->promotionBar->BarValue(), people().PromotionCapacity(), 1e-6);
    EXPECT_NEAR(hud->promotionBar->bar->fillAmount, people().PromotionCapacity(), 1e-6);

    people().CurrentPromotion = 10 * people().MaxPromotion();  // time away can overfill the gauge
    people().FireOnPromotionChanged();
    EXPECT_FLOAT_EQ(hud->promotionBar->BarValue(), 1.0f);
}

TEST_F(HudEconomyTest, TheHudSurvivesACityLoadAndIsFilledByIt) {
    hud->moneyText->text.clear();
    hud->peopleCountText->text.clear();
    LoadCity(0);
    stepper.Frames(2);
    EXPECT_EQ(GUIManager::Instance, hud);
    EXPECT_EQ(hud->moneyText->text, NumbersTools::MoneyShort(game().Money));
    EXPECT_EQ(hud->peopleCountText->text, NumbersTools::PeopleShort(people().People()));
}

}  // namespace
