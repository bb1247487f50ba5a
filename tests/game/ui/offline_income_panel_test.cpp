// The offline income panel: it opens on the announcement with the reward's texts, every way of
// closing it hands the reward over first, doubling through an advert works once, and an advert that
// fails or cannot be shown leaves the reward undoubled and the panel usable.
#include "game/ui/offline_income_panel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hud_world.h"
#include "engine/input/gestures.h"
#include "engine/scene/lifecycle.h"
#include "engine/time/clocks.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/label.h"
#include "game/platform/ads_manager.h"
#include "game/progression/offline_manager.h"
#include "game/ui/gui_manager.h"
#include "game/ui/message_ui.h"

using namespace game;

namespace {

class OfflinePanelTest : public economy_test::HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        panel = OfflineIncomePanel::Instance;
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->hidden());
    }
    // An hour in the background: 3 × 3600 × 0.2 = 2160 (and a little for the wait) is announced.
    void HourAway() {
        engine::Runtime::ApplicationPause(true);
        engine::Clocks::Advance(3600);
        engine::Runtime::ApplicationPause(false);
        stepper.RunFor(1);
        ASSERT_TRUE(OfflineManager::Instance->WaitindToCollect);
        ASSERT_FALSE(panel->hidden());
    }
    static OfflineManager& offline() { return *OfflineManager::Instance; }

    OfflineIncomePanel* panel = nullptr;
};

TEST_F(OfflinePanelTest, TheAnnouncementOpensThePanelWithTheRewardAndItsRates) {
    HourAway();
    EXPECT_NE(panel->_money->text.find("2,16"), std::string::npos) << panel->_money->text;
    EXPECT_NE(panel->_time->text.find("1h"), std::string::npos) << panel->_time->text;
    EXPECT_NE(panel->_time->text.find("/2h"), std::string::npos) << panel->_time->text;
    EXPECT_NE(panel->_earnings->text.find("20%"), std::string::npos) << panel->_earnings->text;
    EXPECT_TRUE(panel->_doubleButton->interactable());
    EXPECT_NE(panel->EarningsHelp().find("<alpha=#55>"), std::string::npos);  // the bank is not bought
    EXPECT_NE(panel->TimeHelp().find("2 hours"), std::string::npos) << panel->TimeHelp();
}

TEST_F(OfflinePanelTest, EveryWayOfClosingItHandsTheRewardOverFirst) {
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"collect", [&] { panel->CollectAndHide(); }},
        {"the back key", [] { engine::Gestures::OnBack.Invoke(); }},
        {"another panel", [] { GUIManager::Instance->menuPanel->Show(); }},
        {"a tap on the city", [] {
             engine::TouchInfo t;
             t.overUI = false;
             engine::Gestures::OnSimpleTap.Invoke(t);
         }},
        {"the background", [] { engine::Runtime::ApplicationPause(true); }},
    };
    for (const auto& [what, close] : ways) {
        SCOPED_TRACE(what);
        HourAway();
        const double reward = offline().Money;
        const double money = game().Money;
        close();
        EXPECT_FALSE(offline().WaitindToCollect);
        EXPECT_NEAR(game().Money - money, reward, 1e-6);
        EXPECT_TRUE(panel->hidden());
        if (std::string(what) == "the background") {
            // The save a game killed in the background leaves holds the reward.
            double stored = 0;
            for (const auto& record : SaveManager::Instance->LoadSaveObjects())
                if (record.Name == "Money") stored = *record.Data.get<double>();
            EXPECT_NEAR(stored, game().Money, 1e-6);
            engine::Runtime::ApplicationPause(false);
        }
        if (GUIManager::Instance->menuPanel->Active()) GUIManager::Instance->menuPanel->InstantHide();
        stepper.RunFor(1);
    }
}

TEST_F(OfflinePanelTest, AFinishedAdvertDoublesOnceAndAFailedOneLeavesThePanelUsable) {
    AdsManager::ResetForTests();
    HourAway();
    const double reward = offline().Money;
    recorded.adverts.mediation.AnswerAtOnce = true;
    recorded.adverts.mediation.NextOutcome = services::AdvertNetwork::Outcome::Closed;  // closed early, or failed to display
    panel->DoubleUp();
    EXPECT_FALSE(panel->_watchingAd);
    EXPECT_TRUE(offline().CanDouble);
    EXPECT_DOUBLE_EQ(offline().Money, reward);
    EXPECT_TRUE(panel->_doubleButton->interactable());
    EXPECT_TRUE(MessageUI::Instance->Showing());  // "General_Error"
    EXPECT_EQ(recorded.sound.Volume(), 1);

    recorded.adverts.mediation.Ready = false;  // none to show: answered at once, the offer waits for one
    panel->DoubleUp();
    EXPECT_TRUE(offline().CanDouble);
    EXPECT_FALSE(panel->_doubleButton->interactable());
    recorded.adverts.mediation.Ready = true;
    stepper.RunFor(0.5);
    EXPECT_TRUE(panel->_doubleButton->interactable());

    recorded.adverts.mediation.AnswerAtOnce = false;
    panel->DoubleUp();
    EXPECT_TRUE(panel->_watchingAd);
    // On a phone the advert pauses the app; the return's reckoning leaves the reward waiting for it.
    engine::Runtime::ApplicationPause(true);
    engine::Clocks::Advance(30);
    engine::Runtime::ApplicationPause(false);
    stepper.RunFor(1);
    EXPECT_TRUE(offline().WaitindToCollect);
    EXPECT_FALSE(panel->hidden());
    ASSERT_TRUE(recorded.adverts.mediation.Answer(services::AdvertNetwork::Outcome::Watched));
    EXPECT_FALSE(offline().CanDouble);
    EXPECT_DOUBLE_EQ(offline().Money, 2 * reward);
    EXPECT_FALSE(panel->_doubleButton->interactable());
    panel->DoubleUp();  // no second doubling
    EXPECT_DOUBLE_EQ(offline().Money, 2 * reward);
    EXPECT_EQ(AdsManager::lastPlacement, "OfflineDouble");
    EXPECT_EQ(AdsManager::counters.rewardedShown, 2);
}

}  // namespace
