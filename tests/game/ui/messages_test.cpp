// The centre message and the swipe banner on the real HUD: messages advancing one tap at a time,
// pictures and sounds, the banner's refusal while shown, slow drags, flicks that close or pin, and
// the swipe hint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/gestures.h"
#include "engine/input/pointer.h"
#include "engine/l10n/localization.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/platform/haptic_feedback.h"
#include "game/ui/gui_manager.h"
#include "game/ui/message_system.h"
#include "game/ui/message_ui.h"
#include "game/ui/sprites.h"
#include "support/frame_stepper.h"
#include "support/recording_services.h"

using namespace game;

namespace {

// A 540 × 960 window: the canvas is 1080 × 1920 reference pixels, two per window pixel.
class MessagesTest : public ::testing::Test {
protected:
    testing_support::FrameStepper stepper;
    testing_support::RecordingServices recorded;

    void SetUp() override {
        engine::Localization::Load();
        engine::Localization::SetCurrentLanguage("en");
        engine::Gestures::Reset();
        engine::ui::Canvas::SetScreenSize(540, 960);
        engine::CreateObject("EventSystem").AddComponent<engine::ui::EventSystem>();
        GUIManager::Create();
        stepper.Frames(2);
        ui = MessageUI::Instance;
        banner = MessageSystem::Instance;
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(banner, nullptr);
        recorded.sound.Clear();
        recorded.haptics.Clear();
    }
    void TearDown() override {
        engine::Tweens::KillAll();
        engine::Gestures::Reset();
        engine::ui::Canvas::SetScreenSize(1080, 1920);
    }

    void Run(double seconds) { stepper.Frames(1 + static_cast<int>(seconds * 60)); }
    void Tap(float x, float y) {
        engine::PointerInput::Push({engine::PointerPhase::Down, 0, x, y});
        stepper.Frames(1);
        engine::PointerInput::Push({engine::PointerPhase::Up, 0, x, y});
        stepper.Frames(2);
    }
    // Presses at (x, y0), moves to y1 in `steps` frames and lets go (window pixels).
    void Drag(float x, float y0, float y1, int steps) {
        engine::PointerInput::Push({engine::PointerPhase::Down, 0, x, y0});
        stepper.Frames(1);
        for (int i = 1; i <= steps; ++i) {
            engine::PointerInput::Push({engine::PointerPhase::Move, 0, x, y0 + (y1 - y0) * static_cast<float>(i) / steps});
            stepper.Frames(1);
        }
        engine::PointerInput::Push({engine::PointerPhase::Up, 0, x, y1});
        stepper.Frames(1);
    }
    std::string Shown() const { return ui->_text->enabled() ? ui->_text->text : ""; }
    // The banner's centre in window pixels, y down.
    float BannerWindowY() const { return (banner->ScreenHeight() - banner->BannerPosition().y) / 2; }

    MessageUI* ui = nullptr;
    MessageSystem* banner = nullptr;
};

TEST_F(MessagesTest, ThreeMessagesNeedThreeTapsToReachTheLastAndAFourthToClose) {
    ASSERT_NE(Sprites::Instance, nullptr);
    ui->ShowMessages({MessageObject("first", Sprites::Instance->Gold, "UICashReward"), MessageObject("second"),
                      MessageObject("third", std::nullopt, "UIResearch")});
    stepper.Frames(1);
    EXPECT_TRUE(ui->Showing());
    EXPECT_EQ(Shown(), "first");
    Run(0.5);  // the fades are over
    EXPECT_TRUE(ui->_image->enabled());
    EXPECT_FLOAT_EQ(ui->_image->color.a, 1.0f);
    EXPECT_FLOAT_EQ(ui->_text->color.a, 1.0f);
    EXPECT_FLOAT_EQ(ui->_curtain->color.a, ui->_curtainVisible.a);

    Tap(100, 900);  // anywhere on the curtain
    EXPECT_EQ(Shown(), "second");
    EXPECT_FALSE(ui->_image->enabled());  // no picture: none shown
    Tap(270, 480);
    EXPECT_EQ(Shown(), "third");
    EXPECT_TRUE(ui->Showing());
    Tap(270, 480);
    EXPECT_FALSE(ui->Showing());  // it stops taking taps at once...
    Run(0.5);
    EXPECT_FALSE(ui->_curtain->enabled());  // ...and is gone once faded
    EXPECT_FALSE(ui->_text->enabled());

    // Only the messages with a sound played one; every message shown gave a heavy pulse.
    EXPECT_EQ(recorded.sound.Names(), (std::vector<std::string>{"UICashReward", "UIResearch"}));
    EXPECT_EQ(recorded.haptics.Calls(), std::vector<FeedbackType>(3, FeedbackType::HeavyImpact));
}

TEST_F(MessagesTest, AnEmptyMessageShowsOnlyTheCurtainAndASecondCallReplacesWhatIsShown) {
    ui->ShowMessage(MessageObject(""));
    stepper.Frames(1);
    EXPECT_TRUE(ui->Showing());
    EXPECT_FALSE(ui->_text->enabled());
    EXPECT_FALSE(ui->_image->enabled());
    Tap(270, 480);
    EXPECT_FALSE(ui->Showing());

    ui->ShowMessages(std::vector<std::string>{"a1", "a2"});
    stepper.Frames(1);
    ui->ShowMessage("b1");
    stepper.Frames(1);
    EXPECT_EQ(Shown(), "b1");
    // The two lists share the taps; the curtain stays until a tap finds a list empty.
    Tap(270, 480);
    EXPECT_EQ(Shown(), "a2");
}

// White text straight on the dim is lost over a white panel: the text sits on a dark plate of its own,
// drawn under it, shown and faded with it, and absent when there is no text.
TEST_F(MessagesTest, TheTextSitsOnADarkPlateThatComesAndGoesWithIt) {
    // The images of the message drawn before its text, other than the curtain and the picture.
    auto platesUnderText = [this] {
        std::vector<engine::ui::Image*> plates;
        engine::Transform& root = ui->transform();
        for (size_t i = 0; i < root.childCount(); ++i) {
            engine::Transform* child = root.GetChild(i);
            if (child == &ui->_text->transform()) break;
            auto* image = child->object().GetComponent<engine::ui::Image>();
            if (image && image != ui->_curtain && image != ui->_image) plates.push_back(image);
        }
        return plates;
    };
    auto luminance = [](engine::render::Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };

    ui->ShowMessage("A long announcement that wraps over the panel below");
    Run(0.5);
    auto plates = platesUnderText();
    ASSERT_EQ(plates.size(), 1u);
    engine::ui::Image* plate = plates[0];
    EXPECT_TRUE(plate->enabled());
    // Over a white card: the card seen through the curtain and the plate stays dark under white text.
    auto over = [](engine::render::Color below, engine::render::Color top) {
        return engine::render::Color{below.r + (top.r - below.r) * top.a, below.g + (top.g - below.g) * top.a,
                                     below.b + (top.b - below.b) * top.a, 1};
    };
    engine::render::Color backing = over(over({1, 1, 1, 1}, ui->_curtain->color), plate->color);
    EXPECT_LT(luminance(backing), 0.25f);
    EXPECT_GT(luminance(ui->_text->color), 0.9f);
    // Grown to full size with the text.
    EXPECT_GE(plate->transform().localScale().x, 0.99f);

    Tap(270, 480);
    Run(0.5);
    EXPECT_FALSE(plate->enabled());

    ui->ShowMessage(MessageObject(""));  // no text: no plate either
    Run(0.5);
    EXPECT_TRUE(ui->Showing());
    EXPECT_FALSE(plate->enabled());
}

TEST_F(MessagesTest, TheBannerSlidesInRefusesASecondOneAndASlowDragLeavesItWhereItWasLet) {
    EXPECT_FALSE(banner->IsActive());
    EXPECT_TRUE(banner->ShowMessage("Swipe me", CloseAction::Hide, {}, 10));
    EXPECT_FALSE(banner->ShowMessage("another", CloseAction::Hide, {}, 10));
    EXPECT_EQ(banner->_text->text, "Swipe me");
    EXPECT_EQ(recorded.sound.Names(), std::vector<std::string>{"UIPanelInAnimation"});
    stepper.Frames(1);
    EXPECT_TRUE(banner->IsActive());
    EXPECT_LT(banner->BannerPosition().y, banner->_basePosition.y);  // still coming up from below
    Run(MessageSystem::kSlideSeconds);
    EXPECT_NEAR(banner->BannerPosition().y, banner->_basePosition.y, 0.01f);

    // 20 window pixels up in two seconds: far slower than a flick. The banner follows the finger
    // from where the drag begins (the tap slop, 10 pixels, from the press).
    Drag(270, 480, 460, 120);
    EXPECT_TRUE(banner->IsActive());
    EXPECT_NEAR(BannerWindowY(), 470, 1.5f);
    Run(1);
    EXPECT_NEAR(BannerWindowY(), 470, 1.5f);  // it stays where it was let go
    EXPECT_TRUE(banner->_canDrag);
    // ...and can still be dragged.
    Drag(270, 470, 450, 120);
    EXPECT_NEAR(BannerWindowY(), 460, 1.5f);
}

TEST_F(MessagesTest, AFlickUpClosesAHideBannerAndRunsItsCallbackOnce) {
    int closed = 0;
    banner->ShowMessage("Swipe me", CloseAction::Hide, [&] { ++closed; }, 10);
    Run(0.5);
    Drag(270, 480, 380, 6);  // 100 window pixels in a tenth of a second
    EXPECT_FALSE(banner->_canDrag);
    EXPECT_FALSE(banner->_fullScreenImage->enabled());
    Run(1);
    EXPECT_FALSE(banner->IsActive());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(recorded.sound.Names(), (std::vector<std::string>{"UIPanelInAnimation", "UIPanelOutAnimation"}));
    Run(1);
    EXPECT_EQ(closed, 1);
    // Gone: the next banner is taken.
    EXPECT_TRUE(banner->ShowMessage("next", CloseAction::Hide, {}, 10));
}

TEST_F(MessagesTest, AFlickPinsAPinToTopBannerAtTheTopEdgeWhereOnlyHideMessageRemovesIt) {
    int closed = 0;
    banner->ShowMessage("Quest", CloseAction::PinToTop, [&] { ++closed; }, 10);
    Run(0.5);
    Drag(270, 480, 380, 6);
    Run(1.5);
    ASSERT_TRUE(banner->IsPinned());
    ASSERT_TRUE(banner->IsActive());
    // On a 1920-high canvas the pinned centre sits at 1920 − yMax: its top edge on the screen's.
    ASSERT_FLOAT_EQ(banner->ScreenHeight(), 1920.0f);
    EXPECT_NEAR(banner->BannerPosition().y, 1920.0f - banner->BannerYMax(), 0.01f);
    EXPECT_EQ(closed, 0);

    const glm::vec2 pinned = banner->BannerPosition();
    Drag(270, BannerWindowY(), BannerWindowY() + 150, 6);  // a second flick does nothing
    Run(0.5);
    EXPECT_TRUE(banner->IsPinned());
    EXPECT_EQ(banner->BannerPosition(), pinned);

    banner->HideMessage();
    Run(1);
    EXPECT_FALSE(banner->IsActive());
    EXPECT_EQ(closed, 1);
    // The next banner is no longer pinned.
    banner->ShowMessage("next", CloseAction::Hide, {}, 10);
    EXPECT_FALSE(banner->IsPinned());
}

TEST_F(MessagesTest, TheHandShowsAfterItsDelayOnlyWhileTheBannerCanStillBeDragged) {
    engine::SceneObject& hand = banner->_handMove->object();
    banner->ShowMessage("Swipe me", CloseAction::Hide, {}, 2);
    Run(1.5);
    EXPECT_FALSE(hand.activeSelf());
    Run(1);
    EXPECT_TRUE(hand.activeSelf());
    Run(1);  // the hint has pressed and is swiping up
    EXPECT_LT(banner->_handMove->_hand->transform().localPosition().y, banner->_handMove->_startPosition.y);
    banner->HideMessage();
    stepper.Frames(1);
    EXPECT_FALSE(hand.activeSelf());  // leaving hides it
    Run(1);

    // A hint whose delay ends after the banner has gone does nothing.
    banner->ShowMessage("Swipe me", CloseAction::Hide, {}, 3);
    Run(0.5);
    banner->HideMessage();
    Run(4);
    EXPECT_FALSE(banner->IsActive());
    EXPECT_FALSE(hand.activeSelf());
}

}  // namespace
