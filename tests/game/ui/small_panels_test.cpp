// The small pop-ups: the confirmation card (contents, picture area, the pending callback, the two
// shortage cards), the help bubble growing out of a corner button, and the to-do box.
#include "game/ui/small_panels.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/format.h"
#include "engine/input/gestures.h"
#include "engine/input/pointer.h"
#include "engine/l10n/localization.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/builder.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "game/platform/sfx_manager.h"
#include "game/ui/gui_manager.h"
#include "game/ui/hud_style.h"
#include "game/ui/bank_panel.h"
#include "game/ui/panel_base.h"
#include "game/ui/sprites.h"
#include "support/frame_stepper.h"
#include "support/recording_services.h"

using namespace game;

namespace {

// Screen pixels with y growing downward, the same space Tap takes, so a result can be passed
// straight to it.
glm::vec2 Centre(const engine::SceneObject& o) { return engine::ui::UIRect::PlacementOf(o).screenRect().center(); }

// Each test gets a freshly built HUD. The stepper and the recorded services are members, so they
// exist before SetUp creates the HUD. The card and hud pointers only borrow what
// GUIManager::Create built.
class SmallPanelsTest : public ::testing::Test {
protected:
    testing_support::FrameStepper stepper;
    testing_support::RecordingServices recorded;
    GUIManager* hud = nullptr;
    SmallPanel* card = nullptr;

    // The language, gestures and screen size are set before the HUD is created, so it is built
    // under known conditions. A failed ASSERT here keeps the test body from running, so the tests
    // use the three panel instances without checking them again.
    void SetUp() override {
        engine::Localization::Load();
        engine::Localization::SetCurrentLanguage("en");
        engine::Gestures::Reset();
        // The screen's centre is then (270, 480), the point the help bubble is expected to reach.
        engine::ui::Canvas::SetScreenSize(540, 960);
        engine::CreateObject("EventSystem").AddComponent<engine::ui::EventSystem>();
        hud = &GUIManager::Create();
        card = SmallPanel::Instance;
        ASSERT_NE(card, nullptr);
        ASSERT_NE(SmallInfoPanel::Instance, nullptr);
        ASSERT_NE(ToDoPanel::Instance, nullptr);
        // Half a second passes and the sounds so far are dropped, so a test can compare the whole
        // list of recorded names with just its own.
        stepper.RunFor(0.5);
        recorded.sound.Clear();
    }
    void TearDown() override {
        // The callback a test stores here captures one of its local variables by reference, so it
        // must not outlive that test.
        SmallPanel::OpenBoostsPanel = nullptr;
        engine::Tweens::KillAll();
        engine::Gestures::Reset();
        engine::ui::Canvas::SetScreenSize(1080, 1920);
    }
    // Both phases are queued at one point before a frame runs, which makes a press without
    // movement. The two frames let the event system deliver it, so the effects can be checked as
    // soon as this returns.
    void Tap(glm::vec2 p) {
        engine::PointerInput::Push({engine::PointerPhase::Down, 0, p.x, p.y});
        engine::PointerInput::Push({engine::PointerPhase::Up, 0, p.x, p.y});
        stepper.Frames(2);
    }
    engine::SceneObject& Card() const { return *card->_panel; }
    float CardHeight() const { return Card().GetComponent<engine::ui::UIRect>()->size().y; }
    // The button is reached as the parent of its text. If the text moves under another object, the
    // taps and the layout checks follow it there.
    engine::SceneObject& ActionButton() const { return *card->_buttonText->object().parent(); }
};

TEST_F(SmallPanelsTest, TheCardShowsItsContentsPopsOutAndDarkensTheScreen) {
    EXPECT_FALSE(card->IsActive());
    EXPECT_FALSE(Card().activeSelf());
    const engine::render::Sprite boost = Sprites::Instance->Boost;
    card->Show("Boost", "Twice the money for four hours", &boost, "<sprite=13>20", "Buy", [] {});
    EXPECT_TRUE(card->IsActive());
    EXPECT_TRUE(Card().activeSelf());
    // The title and the button text are searched rather than compared whole, because the card adds
    // markup of its own: a title comes out wrapped in bold tags. The two body texts are compared
    // exactly.
    EXPECT_NE(card->_title->text.find("Boost"), std::string::npos);
    EXPECT_EQ(card->_topText->text, "Twice the money for four hours");
    EXPECT_EQ(card->_bottomText->text, "<sprite=13>20");
    EXPECT_NE(card->_buttonText->text.find("Buy"), std::string::npos);
    EXPECT_TRUE(card->_image->object().activeSelf());
    EXPECT_EQ(card->_image->sprite.uv, boost.uv);
    EXPECT_FLOAT_EQ(Card().transform().localScale().x, 0.0f);  // it grows from nothing

    // The small extra time carries the tween past its end, so scale and position can be compared
    // with their exact final values.
    stepper.RunFor(kPopOutSeconds + 0.05);
    EXPECT_FLOAT_EQ(Card().transform().localScale().x, 1.0f);
    EXPECT_EQ(Card().transform().localPosition(), glm::vec3(0.0f));
    EXPECT_TRUE(card->_curtain->enabled());
    EXPECT_GT(card->_curtain->color.a, 0.5f);
    const float withPicture = CardHeight();

    // Without a picture or an upper text their room goes too.
    card->Show("Sorry", "", nullptr, "Not now", "OK", [] {});
    EXPECT_FALSE(card->_image->object().activeSelf());
    EXPECT_FALSE(card->_topText->object().activeSelf());
    // No frame has run since Show, so the card must be resized within the call itself, not by a
    // later layout step.
    EXPECT_LT(CardHeight(), withPicture - 300);
    // The second Show starts the growth from zero again; the rectangles below are measured once
    // the card is back at full size.
    stepper.RunFor(kPopOutSeconds + 0.05);
    // The bottom text and the button still sit inside the card, in order.
    const engine::Rect face = engine::ui::UIRect::PlacementOf(Card()).screenRect();
    const engine::Rect button = engine::ui::UIRect::PlacementOf(ActionButton()).screenRect();
    const engine::Rect bottom = engine::ui::UIRect::PlacementOf(card->_bottomText->object()).screenRect();
    // With y growing downward, yMin is an upper edge and yMax a lower one: title, bottom text,
    // button and the card's lower edge must follow each other without overlap.
    EXPECT_GT(bottom.yMin(), engine::ui::UIRect::PlacementOf(card->_title->object()).screenRect().yMax());
    EXPECT_GT(button.yMin(), bottom.yMax());
    EXPECT_LT(button.yMax(), face.yMax());
}

// The card is white: a multiplier's white "×" (its title on the boosts' confirmation) would vanish
// on it, so every text of the card shows the coloured one instead; other icons stay as they are.
TEST_F(SmallPanelsTest, AWhiteTimesSignShowsColouredOnTheWhiteCard) {
    const std::string white = hud::Tag(SpriteIndex::TimesWhite), coloured = hud::Tag(SpriteIndex::TimesColoured);
    // The sign stands at the start of one text, twice in a row in another and behind a gold icon
    // in the third. Replacing only the first match, or touching other icons, would fail one of the
    // checks.
    card->Show(white + "4", "x" + white + white, nullptr, hud::Tag(SpriteIndex::Gold) + "18 " + white + "2", "Buy", [] {});
    EXPECT_EQ(card->_title->text, "<b>" + coloured + "4</b>");
    EXPECT_EQ(card->_topText->text, "x" + coloured + coloured);
    EXPECT_EQ(card->_bottomText->text, hud::Tag(SpriteIndex::Gold) + "18 " + coloured + "2");
}

TEST_F(SmallPanelsTest, TheSecondShowWinsAndItsButtonRunsOnlyTheSecondCallbackThenCloses) {
    std::vector<std::string> ran;
    card->Show("One", "first", nullptr, "", "Go", [&] { ran.push_back("first"); });
    stepper.RunFor(0.1);
    card->Show("Two", "second", nullptr, "", "Go", [&] { ran.push_back("second"); });
    EXPECT_FLOAT_EQ(Card().transform().localScale().x, 0.0f);  // it pops out again
    stepper.RunFor(kPopOutSeconds + 0.05);
    EXPECT_EQ(card->_topText->text, "second");

    Tap(Centre(ActionButton()));
    // Comparing the whole list catches both a leftover first callback and a second one that runs
    // twice.
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
    EXPECT_FALSE(card->IsActive());
    EXPECT_FALSE(Card().activeSelf());
    EXPECT_FALSE(card->_curtain->enabled());
    card->Hide();  // again: nothing more happens
    EXPECT_FALSE(Card().activeSelf());
    // Hide only closes: the count stays at one, so the action is not run by it.
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(SmallPanelsTest, TheButtonWithoutAStoredCallbackIsReportedAndTheCardStillCloses) {
    // The capture opens before Show, so it holds whatever is logged from there up to the check
    // after the click.
    engine::LogCapture log;
    card->Show("title", "", nullptr, "bottom", "OK", nullptr);
    card->ButtonClick();
    EXPECT_TRUE(log.contains("SmallPanel: the action button has no callback"));
    EXPECT_FALSE(card->IsActive());
}

TEST_F(SmallPanelsTest, TheShortageCardsNameTheMissingCurrencyAndLeadToMore) {
    // If the two icons shared one uv, the picture checks below would pass even with the wrong
    // currency shown.
    ASSERT_NE(Sprites::Instance->Gold.uv, Sprites::Instance->Money.uv);  // the sheet was read
    card->ShowNotEnoughGold(50);
    EXPECT_NE(card->_title->text.find(engine::Term("General_Sorry")), std::string::npos);
    EXPECT_FALSE(card->_topText->object().activeSelf());
    EXPECT_EQ(card->_image->sprite.uv, Sprites::Instance->Gold.uv);
    EXPECT_EQ(card->_bottomText->text, engine::Format(engine::Term("General_NotEnough"), "<sprite=13>"));
    EXPECT_EQ(card->_bottomText->text.find("50"), std::string::npos);  // the price is not shown
    // Checked before the click, so that the panel being open afterwards can only come from the
    // click.
    ASSERT_TRUE(hud->bankPanel->hidden());
    card->ButtonClick();
    EXPECT_FALSE(hud->bankPanel->hidden());  // to the gold shop
    EXPECT_FALSE(card->IsActive());

    int boosts = 0;
    // Lack of money leads through this static hook instead of the bank panel. The counter shows
    // that one click calls it exactly once.
    SmallPanel::OpenBoostsPanel = [&] { ++boosts; };
    card->ShowNotEnoughMoney(1e6);
    EXPECT_EQ(card->_image->sprite.uv, Sprites::Instance->Money.uv);
    EXPECT_EQ(card->_bottomText->text, engine::Format(engine::Term("General_NotEnough"), "<sprite=3>"));
    EXPECT_NE(card->_buttonText->text.find(engine::Term("General_MoreMoney")), std::string::npos);
    card->ButtonClick();
    EXPECT_EQ(boosts, 1);
    EXPECT_FALSE(card->IsActive());
}

TEST_F(SmallPanelsTest, TheHelpBubbleGrowsOutOfACornerButtonTowardTheCentre) {
    // A help button in the bottom-right corner of a panel of the HUD.
    engine::ui::UIBuilder help = engine::ui::UIBuilder(hud->object()).Child("Help").Anchor(engine::ui::Anchor::BottomRight)
                                     .Position(-20, -20).Size(90, 90).WithImage(engine::render::Color{}).WithButton();
    // _info holds a localization key, not the text itself: the bubble ends up showing the
    // translated term.
    help.Add<ShowInfo>()._info = "HUD_Promote";
    SmallInfoPanel& info = *SmallInfoPanel::Instance;
    // Position is measured on this parent of the text, while scale and active state are read from
    // infoPanel.
    engine::SceneObject& bubble = *info.text->object().parent();

    Tap(Centre(help.object()));
    EXPECT_TRUE(info.IsActive());
    EXPECT_EQ(info.text->text, engine::Term("HUD_Promote"));
    // The exact list holds because SetUp cleared the sounds recorded while the HUD was built.
    EXPECT_EQ(recorded.sound.Names(), std::vector<std::string>{"UIPanelInAnimation"});
    stepper.RunFor(kPopOutSeconds + 0.05);
    EXPECT_NEAR(Centre(bubble).x, 270, 0.5);
    EXPECT_NEAR(Centre(bubble).y, 480, 0.5);

    // From the start: a point on the button's centre, at scale 0.
    info.Hide();
    EXPECT_FALSE(info.IsActive());
    EXPECT_FALSE(info.infoPanel->activeSelf());
    EXPECT_EQ(recorded.sound.Names().back(), "UIButtonTouch");
    // Tap runs two frames, which would already move the bubble. Show is therefore called directly,
    // with the button selected by hand, and the starting point can be read before any frame
    // passes.
    engine::ui::EventSystem::SetSelected(&help.object());
    help.Get<ShowInfo>().Show();
    const glm::vec2 corner = Centre(help.object());
    EXPECT_NEAR(Centre(bubble).x, corner.x, 0.5);
    EXPECT_NEAR(Centre(bubble).y, corner.y, 0.5);
    EXPECT_FLOAT_EQ(info.infoPanel->transform().localScale().x, 0.0f);
    stepper.RunFor(0.05);
    const glm::vec2 early = Centre(bubble);
    EXPECT_LT(early.x, corner.x);  // on its way up and left to the centre
    EXPECT_LT(early.y, corner.y);
    // Still right of the centre, so the bubble is caught in flight and has not jumped to its end.
    EXPECT_GT(early.x, 270);

    // Shown again while up: the text changes, nothing moves.
    const glm::vec3 at = info.infoPanel->transform().localPosition();
    const glm::vec3 scale = info.infoPanel->transform().localScale();
    // The bubble is still growing here, so a restarted animation would throw it back to the corner
    // at scale 0. No frame runs in between, which allows exact comparison.
    info.Show("Another help text");
    EXPECT_EQ(info.infoPanel->transform().localPosition(), at);
    EXPECT_EQ(info.infoPanel->transform().localScale(), scale);
    EXPECT_EQ(info.text->text, "Another help text");

    // A tap anywhere closes it.
    stepper.RunFor(kPopOutSeconds);
    // This point is far from the help button in the bottom-right corner, so the closing does not
    // depend on pressing that button again.
    Tap({100, 300});
    EXPECT_FALSE(info.IsActive());
}

// No frame is stepped in this test: Show and Hide must both take effect within the call.
TEST_F(SmallPanelsTest, TheToDoBoxShowsItsTwoLinesAndHides) {
    ToDoPanel& todo = *ToDoPanel::Instance;
    EXPECT_FALSE(todo.Active());
    todo.Show("To do", "Buy a store");
    EXPECT_TRUE(todo.Active());
    EXPECT_NE(todo._title->text.find("To do"), std::string::npos);
    EXPECT_EQ(todo._text->text, "Buy a store");
    todo.Hide();
    EXPECT_FALSE(todo.Active());
}

}  // namespace
