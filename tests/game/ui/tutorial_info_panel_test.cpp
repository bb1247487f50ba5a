// The tutorial's help panel: the tip's rule as one table, the city text with and without a next city,
// the refresh on a change of population while open; and the help button that opens it.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/l10n/localization.h"
#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/city_manager.h"
#include "game/core/numbers_tools.h"
#include "game/core/people_manager.h"
#include "game/core/sprite_index.h"
#include "game/ui/gui_manager.h"
#include "game/ui/tutorial_info_panel.h"
#include "hud_world.h"

using namespace game;

namespace {

// Runs the panel inside the HUD world's economy, so that its texts come from real city and
// population data. The panel is looked up through its Instance on each call rather than kept.
class TutorialInfoPanelTest : public economy_test::HudWorld {
protected:
    // The city text test dereferences NextCity(), which needs a second city after the current one.
    int CityCount() const override { return 2; }
    TutorialInfoPanel& panel() { return *TutorialInfoPanel::Instance; }
};

TEST_F(TutorialInfoPanelTest, TheTipIsTheFirstShortSupplyAboveSevenTenthsElseInvite) {
    // Every ordered comparison with NaN is false, so such a share never counts as above 0.7 and
    // the rule moves on to the next supply.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double vehicles, stores, houses;
        const char* term;
        int icon;
    };
    // Shares are tried in the order vehicles, stores, houses, and the first above 0.7 wins. With
    // 0.2, 0.7, 0.95 the first two fail and houses give the tip; stores and houses share a term
    // and differ only by icon.
    for (const Case& c : {
             Case{0.71, 0.9, 0.9, "Tips_Buy", SpriteIndex::Vehicle},     // cars first, whatever else is short
             Case{0.7, 0.71, 0.9, "Tips_Build", SpriteIndex::Store},      // exactly 0.7 is not above
             Case{0.2, 0.7, 0.95, "Tips_Build", SpriteIndex::House},
             Case{0.7, 0.7, 0.7, "Tips_Invite", SpriteIndex::Citizens},
             Case{0, 0, 0, "Tips_Invite", SpriteIndex::Citizens},
             Case{nan, nan, nan, "Tips_Invite", SpriteIndex::Citizens},  // no capacity at all: a share that is no number
             Case{nan, 0.8, 0, "Tips_Build", SpriteIndex::Store},
         }) {
        SCOPED_TRACE(c.term + std::string(" ") + std::to_string(c.vehicles) + " " + std::to_string(c.stores) + " " +
                     std::to_string(c.houses));
        const std::string tip = TutorialInfoPanel::TipText(c.vehicles, c.stores, c.houses);
        // rfind with position 0 can only match at the very start, so this is a prefix test.
        EXPECT_EQ(tip.rfind("<#FF0000FF>" + engine::Term("Tips_Tip") + ": </color>", 0), 0u) << tip;
        // 8 is the length of "</color>"; what follows the closing tag is the advice alone.
        const std::string advice = tip.substr(tip.find("</color>") + 8);
        EXPECT_EQ(advice, engine::Format(engine::Term(c.term) + " ", SpriteTag(c.icon)));
        EXPECT_NE(advice.find(SpriteTag(c.icon)), std::string::npos) << advice;  // the shipped translation places the icon
    }
}

TEST_F(TutorialInfoPanelTest, TheCityTextFollowsThePopulationWhileOpen) {
    const City& next = *CityManager::instance->NextCity();
    // Worked out anew at each call, so it follows the city's value after the population changes.
    const auto expected = [&] {
        return CityManager::instance->CurrentCity.Name + "\n" + NumbersTools::MoneyShort(CityManager::instance->CityValue()) + " / " +
               NumbersTools::MoneyShort(next.MinPreviousCityValue);
    };
    panel().Show();
    EXPECT_EQ(panel()._cityText->text, expected());
    EXPECT_FALSE(panel()._tip->text.empty());
    const std::string before = panel()._cityText->text;
    houses().Houses[0].SetPeople(30);
    // The event is fired by hand and no frame runs before the checks, so the refresh cannot come
    // from a per-frame update.
    PeopleManager::Instance->FireOnPeopleChanged();
    // Shows that 30 people change even the shortened figure; otherwise a stale text could pass the
    // next check.
    EXPECT_NE(panel()._cityText->text, before);
    EXPECT_EQ(panel()._cityText->text, expected());
    // Closed, it leaves the text as it was.
    panel().Hide();
    const std::string closed = panel()._cityText->text;
    // A different number from the 30 before, so a refresh while closed would have something new to
    // show.
    houses().Houses[0].SetPeople(60);
    PeopleManager::Instance->FireOnPeopleChanged();
    EXPECT_EQ(panel()._cityText->text, closed);
}

TEST_F(TutorialInfoPanelTest, TheButtonShowsItsSpritesOpensThePanelAndLogsACompletedStep) {
    TutorialButton& button = *GUIManager::Instance->tutorialButton;
    EXPECT_FALSE(button.object().activeSelf());  // the tutorial shows it
    engine::Event<> stepCompleted;
    TutorialButton::TutorialStepCompleted = &stepCompleted;
    button.ShowCompletionSprite();
    button.object().SetActive(true);
    // Activation puts the info sprite back, even though the completion sprite was asked for just
    // before.
    EXPECT_EQ(button.tutorialIconImage->sprite.uv, button.tutorialInfoSprite.uv);
    engine::LogCapture log;
    stepCompleted.Invoke();
    EXPECT_TRUE(log.contains("show completion"));
    // The event is checked only through the log; the completion sprite is requested by this
    // separate call.
    button.ShowCompletionSprite();
    EXPECT_EQ(button.tutorialIconImage->sprite.uv, button.completionSprite.uv);
    button.object().GetComponentInChildren<engine::ui::Button>()->OnClick.Invoke();
    EXPECT_FALSE(panel().hidden());
    button.DeactivateTutorialButton();
    EXPECT_FALSE(button.object().activeSelf());
    // The static pointer refers to a local event, so it is cleared before that event goes out of
    // scope.
    TutorialButton::TutorialStepCompleted = nullptr;
}

}  // namespace
