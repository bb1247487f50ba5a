// The builder's dialog: taps during the fade-in, during the reveal and after it, the reveal's
// timing with and without a tap, closing, and being asked again while it closes.
#include "game/ui/constructor_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/gestures.h"
#include "engine/input/pointer.h"
#include "engine/l10n/localization.h"
#include "engine/scene/lifecycle.h"
#include "engine/text/markup.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "game/platform/sfx_manager.h"
#include "game/ui/gui_manager.h"
#include "support/frame_stepper.h"
#include "support/recording_services.h"

using namespace game;

namespace {

class ConstructorPanelTest : public ::testing::Test {
protected:
    testing_support::FrameStepper stepper;
    testing_support::RecordingServices recorded;
    ConstructorPanel* dialog = nullptr;

    void SetUp() override {
        engine::Localization::Load();
        engine::Gestures::Reset();
        engine::ui::Canvas::SetScreenSize(540, 960);
        engine::CreateObject("EventSystem").AddComponent<engine::ui::EventSystem>();
        GUIManager::Create();
        dialog = ConstructorPanel::Instance;
        ASSERT_NE(dialog, nullptr);
        stepper.Frames(2);
        recorded.sound.Clear();
    }
    void TearDown() override {
        engine::Tweens::KillAll();
        engine::Gestures::Reset();
        engine::ui::Canvas::SetScreenSize(1080, 1920);
    }

    double Now() const { return static_cast<double>(stepper.framesRun()) * stepper.frameSeconds(); }
    void Tap(glm::vec2 p) {
        engine::PointerInput::Push({engine::PointerPhase::Down, 0, p.x, p.y});
        engine::PointerInput::Push({engine::PointerPhase::Up, 0, p.x, p.y});
        stepper.Frames(2);
    }
    glm::vec2 Bubble() const { return engine::ui::UIRect::PlacementOf(dialog->_quoteButton->object()).screenRect().center(); }
    static glm::vec2 AboveTheBubble() { return {270, 200}; }  // the curtain
    int Visible() const { return dialog->_text->maxVisibleCharacters; }
    bool HintShown() const { return dialog->_continueText->activeSelf(); }
    float Alpha() const { return dialog->_canvasGroup->alpha; }
};

TEST_F(ConstructorPanelTest, TapsDoNothingWhileFadingInThenShowEverythingThenClose) {
    const std::string text = "Welcome to Saltmere! Tap a house to buy it.";
    const int letters = engine::text::CountCharacters(engine::text::ParseMarkup(text));
    EXPECT_FALSE(dialog->Active());
    EXPECT_FALSE(dialog->_quoteButton->enabled());

    dialog->Show(text);
    const double shown = Now();
    EXPECT_TRUE(dialog->Active());
    EXPECT_TRUE(dialog->_curtain->enabled());
    EXPECT_EQ(Visible(), 0);
    EXPECT_FALSE(HintShown());

    stepper.RunFor(0.2);
    EXPECT_GT(Alpha(), 0.0f);
    EXPECT_LT(Alpha(), 1.0f);
    Tap(Bubble());
    Tap(AboveTheBubble());
    dialog->Tap();
    stepper.RunFor(0.1);  // still inside the fade-in
    EXPECT_TRUE(dialog->animating());
    EXPECT_EQ(Visible(), 0);
    ASSERT_TRUE(stepper.RunUntil([&] { return !dialog->animating(); }, 60));
    EXPECT_NEAR(Now() - shown, ConstructorPanel::kFadeSeconds, 2 * stepper.frameSeconds());
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_TRUE(dialog->_quoteButton->enabled());
    EXPECT_TRUE(recorded.sound.Names().empty());

    // A few letters in, a tap on the bubble shows them all at once, and the hint follows later.
    ASSERT_TRUE(stepper.RunUntil([&] { return Visible() >= 4; }, 60));
    EXPECT_TRUE(dialog->revealing());
    Tap(Bubble());
    const double tapped = Now() - stepper.frameSeconds();  // the release, in the first of the two frames
    ASSERT_TRUE(stepper.RunUntil([&] { return Visible() < 0 || Visible() >= letters; }, 4));
    EXPECT_FALSE(HintShown());
    ASSERT_TRUE(stepper.RunUntil([&] { return HintShown(); }, 60));
    EXPECT_NEAR(Now() - tapped, 0.55, 0.07);
    EXPECT_FALSE(dialog->revealing());
    EXPECT_TRUE(recorded.sound.Names().empty());

    // The next tap closes, here on the curtain beside the bubble.
    Tap(AboveTheBubble());
    EXPECT_EQ(recorded.sound.Names(), std::vector<std::string>{"UIButtonTouch"});
    stepper.RunFor(0.3);
    EXPECT_TRUE(dialog->Active());  // fading out
    EXPECT_LT(Alpha(), 1.0f);
    stepper.RunFor(0.3);
    EXPECT_FALSE(dialog->Active());
    EXPECT_FALSE(dialog->_curtain->enabled());
    EXPECT_FALSE(dialog->_quoteButton->enabled());
}

TEST_F(ConstructorPanelTest, AnUninterruptedRevealShowsTheHintWithoutTheExtraPause) {
    const std::string text = "<b>Hi</b> there";  // tags count no letters: 8
    dialog->Show(text);
    const double shown = Now();
    int most = 0;
    ASSERT_TRUE(stepper.RunUntil([&] {
        most = std::max(most, Visible());
        return HintShown();
    }, 120));
    EXPECT_EQ(most, 8);  // one letter at a time up to the last
    EXPECT_LT(Visible(), 0);
    // 0.5 s delay, 8 letters and one more step; a cut-short reveal would add 0.5 s.
    EXPECT_GT(Now() - shown, 0.5 + 9 * ConstructorPanel::kLetterSeconds);
    EXPECT_LT(Now() - shown, 0.5 + 9 * ConstructorPanel::kLetterSeconds + 0.25);
    dialog->Tap();
    stepper.RunFor(0.6);
    EXPECT_FALSE(dialog->Active());
}

// A second line while the first is still being revealed starts from its first letter (it came up
// with as many letters visible as the first had reached).
TEST_F(ConstructorPanelTest, ASecondTextDuringARevealStartsFromItsFirstLetter) {
    dialog->Show("The first line of the builder, long enough to be still revealing.");
    stepper.RunFor(0.5 + 20 * 0.04);
    ASSERT_GE(Visible(), 15);
    dialog->Show("A second line.");
    stepper.Frame();
    EXPECT_EQ(Visible(), 0);
    stepper.RunFor(0.5 + 0.05);
    EXPECT_GE(Visible(), 1);
    EXPECT_LE(Visible(), 3);
    stepper.RunFor(1.5);
    EXPECT_EQ(Visible(), -1);
    EXPECT_TRUE(HintShown());
}

TEST_F(ConstructorPanelTest, HideWhenClosedDoesNothingAndShowWhileClosingComesBack) {
    dialog->Hide();
    stepper.RunFor(0.1);
    EXPECT_FALSE(dialog->Active());

    dialog->Show("First");
    ASSERT_TRUE(stepper.RunUntil([&] { return HintShown(); }, 120));
    dialog->Tap();
    stepper.RunFor(0.2);
    dialog->Show("Second");  // the tutorial's next line, right after the tap
    stepper.RunFor(0.6);
    EXPECT_TRUE(dialog->Active());
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_EQ(dialog->_text->text, "Second");
    EXPECT_TRUE(dialog->_curtain->enabled());
    EXPECT_TRUE(dialog->_quoteButton->enabled());
    ASSERT_TRUE(stepper.RunUntil([&] { return HintShown(); }, 120));
}

}  // namespace
