// The event system on scripted pointer events: button press, hold, release and click; the top-most
// element wins; over-interface answers to the gesture recogniser; canvas groups; selection; fingers.
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/gestures.h"
#include "engine/input/pointer.h"
#include "engine/scene/lifecycle.h"
#include "engine/ui/builder.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "support/frame_stepper.h"

using namespace engine;
using namespace engine::ui;

namespace {

class EventSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Gestures::Reset();
        Canvas::SetScreenSize(540, 960);
        CreateObject("EventSystem").AddComponent<EventSystem>();
    }
    void TearDown() override {
        Gestures::Reset();
        Canvas::SetScreenSize(1080, 1920);
    }

    // One frame as the app runs it: the clocks and components, then the recogniser's touch-down.
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            stepper.Frame();
        }
    }
    static void Down(float x, float y, int finger = 0) { PointerInput::Push({PointerPhase::Down, finger, x, y}); }
    static void Move(float x, float y, int finger = 0) { PointerInput::Push({PointerPhase::Move, finger, x, y}); }
    static void Up(float x, float y, int finger = 0) { PointerInput::Push({PointerPhase::Up, finger, x, y}); }

    // A button that logs its events as "<name>:press" and so on; hold times go to `held`.
    Button& LoggedButton(UIBuilder parent, const std::string& name, float x, float y, float w = 200, float h = 100) {
        UIBuilder b = parent.Child(name).Anchor(Anchor::TopLeft).Position(x, y).Size(w, h)
                          .WithImage(render::Color{1, 1, 1, 1}).WithButton();
        Button& button = b.button();
        button.OnPress.Subscribe([this, name] { log.push_back(name + ":press"); });
        button.OnHold.Subscribe([this, name](float t) {
            log.push_back(name + ":hold");
            held.push_back(t);
        });
        button.OnRelease.Subscribe([this, name] { log.push_back(name + ":release"); });
        button.OnClick.Subscribe([this, name] { log.push_back(name + ":click"); });
        return button;
    }

    std::string Log() {
        std::string out;
        for (const std::string& s : log) out += (out.empty() ? "" : " ") + s;
        log.clear();
        return out;
    }

    testing_support::FrameStepper stepper;
    std::vector<std::string> log;
    std::vector<float> held;
};

// Reference (100, 100) to (300, 200) is screen (50, 50) to (150, 100) at 540 × 960.
TEST_F(EventSystemTest, PressHoldReleaseClick) {
    UIBuilder canvas = UIBuilder::NewCanvas("HUD");
    LoggedButton(canvas, "b", 100, 100);
    Down(100, 75);
    EXPECT_EQ(Log(), "b:press");
    Frames(3);
    EXPECT_EQ(Log(), "b:hold b:hold b:hold");
    ASSERT_EQ(held.size(), 3u);
    EXPECT_NEAR(held[0], 1.0 / 60, 1e-4);  // real time since the press
    EXPECT_NEAR(held[2], 3.0 / 60, 1e-4);
    Up(100, 75);
    EXPECT_EQ(Log(), "b:release b:click");
    Frames(2);
    EXPECT_EQ(Log(), "");
}

TEST_F(EventSystemTest, ClickOnlyWhenReleasedOverTheButton) {
    struct Case {
        const char* name;
        std::vector<glm::vec2> path;  // moves after the press at (100, 75), one frame each; released at the last
        const char* log;
    };
    const Case cases[] = {
        {"still", {{100, 75}}, "b:press b:hold b:release b:click"},
        {"moved within", {{140, 95}}, "b:press b:hold b:release b:click"},
        {"released outside", {{300, 400}}, "b:press b:hold b:release"},
        {"slid off and back", {{300, 400}, {60, 60}}, "b:press b:hold b:hold b:release b:click"},
        {"released on the edge", {{150, 100}}, "b:press b:hold b:release b:click"},
    };
    UIBuilder canvas = UIBuilder::NewCanvas("HUD");
    Button& button = LoggedButton(canvas, "b", 100, 100);
    for (const Case& c : cases) {
        Down(100, 75);
        for (glm::vec2 p : c.path) {
            Move(p.x, p.y);
            Frames();
        }
        Up(c.path.back().x, c.path.back().y);
        EXPECT_EQ(Log(), c.log) << c.name;
        EXPECT_FALSE(button.isHeld());
    }
}

TEST_F(EventSystemTest, PressedLookFollowsThePointer) {
    UIBuilder canvas = UIBuilder::NewCanvas("HUD");
    Button& button = LoggedButton(canvas, "b", 100, 100);
    const Image& image = *button.GetComponent<Image>();
    EXPECT_EQ(image.stateTint(), button.normalColor);
    Down(100, 75);
    EXPECT_EQ(image.stateTint(), button.pressedColor);
    Move(300, 400);
    Frames();
    EXPECT_FALSE(button.isPressed());
    EXPECT_TRUE(button.isHeld());
    EXPECT_EQ(image.stateTint(), button.normalColor);
    Move(100, 75);
    Frames();
    EXPECT_EQ(image.stateTint(), button.pressedColor);
    Up(100, 75);
    EXPECT_EQ(image.stateTint(), button.normalColor);
    Log();

    button.setInteractable(false);
    EXPECT_EQ(image.stateTint(), button.disabledColor);
    Down(100, 75);
    Frames();
    Up(100, 75);
    EXPECT_EQ(Log(), "");  // a button that does not interact does nothing
}

TEST_F(EventSystemTest, TopMostElementTakesThePress) {
    UIBuilder low = UIBuilder::NewCanvas("Low", 0);
    UIBuilder high = UIBuilder::NewCanvas("High", 1);
    UIBuilder late = UIBuilder::NewCanvas("Late", 0);  // created last, but below High
    LoggedButton(high, "high", 0, 0, 400, 400);
    LoggedButton(low, "low", 0, 0, 400, 400);
    LoggedButton(late, "late", 0, 0, 400, 400);
    Button& parent = LoggedButton(high, "parent", 600, 0, 400, 400);
    UIBuilder parentBuilder(parent.object());
    LoggedButton(parentBuilder, "child", 0, 0, 100, 100);
    LoggedButton(high, "sibling1", 0, 600, 400, 400);
    LoggedButton(high, "sibling2", 200, 600, 400, 400);
    // A label on a button is hit first and hands the press up to the button.
    UIBuilder(parent.object()).Child("Caption").Anchor(Anchor::BottomRight).Size(100, 100).WithLabel("Go");

    const struct {
        glm::vec2 at;
        const char* log;
    } cases[] = {
        {{100, 100}, "high:press high:release high:click"},          // the higher canvas
        {{310, 10}, "child:press child:release child:click"},        // a child over its parent
        {{400, 10}, "parent:press parent:release parent:click"},     // the parent where the child is not
        {{490, 190}, "parent:press parent:release parent:click"},    // through its label
        {{150, 350}, "sibling2:press sibling2:release sibling2:click"},  // the later sibling where both are
        {{50, 350}, "sibling1:press sibling1:release sibling1:click"},
        {{400, 800}, ""},                                            // nothing there
    };
    for (const auto& c : cases) {
        Down(c.at.x, c.at.y);
        Up(c.at.x, c.at.y);
        EXPECT_EQ(Log(), c.log) << c.at.x << ", " << c.at.y;
    }
    // Off goes the higher canvas: the one below gets it, and of the two below the later one.
    high.Get<Canvas>().setEnabled(false);
    Down(100, 100);
    Up(100, 100);
    EXPECT_EQ(Log(), "late:press late:release late:click");
}

TEST_F(EventSystemTest, TouchesOverTheInterfaceAreReportedAndPickNothing) {
    UIBuilder canvas = UIBuilder::NewCanvas("HUD");
    LoggedButton(canvas, "b", 100, 100);
    UIBuilder decoration = canvas.Child("Decoration").Anchor(Anchor::TopLeft).Position(100, 400).Size(200, 100)
                               .WithImage(render::Color{});
    decoration.image().raycastTarget = false;
    UIBuilder panel = canvas.Child("Panel").Anchor(Anchor::TopLeft).Position(100, 700).Size(200, 100)
                          .WithImage(render::Color{});

    int picks = 0;
    Gestures::Picker = [&](glm::vec2) -> SceneObject* {
        ++picks;
        return nullptr;
    };
    std::vector<bool> overUI;
    ScopedSubscription sub =
        Gestures::OnTouchStart.SubscribeScoped([&](const TouchInfo& t) { overUI.push_back(t.overUI); });
    for (glm::vec2 p : {glm::vec2(100, 75), glm::vec2(100, 225), glm::vec2(100, 375), glm::vec2(400, 800)}) {
        Down(p.x, p.y);
        Up(p.x, p.y);
    }
    // The button and the plain panel block; the decoration and empty space do not.
    EXPECT_EQ(overUI, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(picks, 2);
    EXPECT_TRUE(EventSystem::IsOverUI({100, 75}));
    EXPECT_FALSE(EventSystem::IsOverUI({100, 225}));

    // Without a live event system nothing is over the interface.
    EventSystem::current()->setEnabled(false);
    EXPECT_FALSE(EventSystem::IsOverUI({100, 75}));
    (void)panel;
}

TEST_F(EventSystemTest, CanvasGroupsStopInteractionOrLetTouchesThrough) {
    UIBuilder below = UIBuilder::NewCanvas("Below", 0);
    UIBuilder above = UIBuilder::NewCanvas("Above", 1);
    LoggedButton(below, "below", 100, 100);
    UIBuilder group = above.Child("Group").Stretch().WithGroup(1);
    Button& top = LoggedButton(group, "top", 100, 100);
    CanvasGroup& g = group.Get<CanvasGroup>();

    g.setInteractable(false);  // still blocks: the button below gets nothing
    Down(100, 75);
    Frames();
    Up(100, 75);
    EXPECT_EQ(Log(), "");
    EXPECT_TRUE(EventSystem::IsOverUI({100, 75}));
    EXPECT_FALSE(top.IsInteractable());
    EXPECT_EQ(top.GetComponent<Image>()->stateTint(), top.disabledColor);  // looks disabled

    g.blocksRaycasts = false;  // now the touch goes through to the canvas below
    Down(100, 75);
    Up(100, 75);
    EXPECT_EQ(Log(), "below:press below:release below:click");

    g.setInteractable(true);
    g.blocksRaycasts = true;
    Frames();
    EXPECT_EQ(top.GetComponent<Image>()->stateTint(), top.normalColor);
    Down(100, 75);
    Up(100, 75);
    EXPECT_EQ(Log(), "top:press top:release top:click");
}

// Nothing polls the looks: each change a selectable depends on re-applies it at once.
TEST_F(EventSystemTest, SelectablesTakeOnTheirLookWhenAGroupAboveChanges) {
    UIBuilder canvas = UIBuilder::NewCanvas("HUD", 0);
    UIBuilder outer = canvas.Child("Outer").Stretch().WithGroup(1);
    UIBuilder inner = outer.Child("Inner").Stretch().WithGroup(1);
    Button& button = LoggedButton(inner, "b", 100, 100);
    const Image& image = *button.GetComponent<Image>();
    CanvasGroup& outerGroup = outer.Get<CanvasGroup>();
    CanvasGroup& innerGroup = inner.Get<CanvasGroup>();
    Frames();
    ASSERT_EQ(image.stateTint(), button.normalColor);

    outerGroup.setInteractable(false);
    EXPECT_EQ(image.stateTint(), button.disabledColor) << "a group two levels up";
    innerGroup.setInteractable(false);
    outerGroup.setInteractable(true);
    EXPECT_EQ(image.stateTint(), button.disabledColor) << "the inner group still forbids it";
    innerGroup.setEnabled(false);
    EXPECT_EQ(image.stateTint(), button.normalColor) << "a disabled group has no say";
    innerGroup.setEnabled(true);
    EXPECT_EQ(image.stateTint(), button.disabledColor);
    innerGroup.setInteractable(true);
    EXPECT_EQ(image.stateTint(), button.normalColor);
    button.setInteractable(false);
    EXPECT_EQ(image.stateTint(), button.disabledColor);
    button.setInteractable(true);

    // Looks set by a builder after the button was added show from the first frame.
    Button& late = LoggedButton(canvas, "late", 300, 100);
    late.normalColor = {0.2f, 0.4f, 0.6f, 1};
    Frames();
    EXPECT_EQ(late.GetComponent<Image>()->stateTint(), late.normalColor);
}

TEST_F(EventSystemTest, SelectedIsTheLastPressedSelectable) {
    UIBuilder canvas = UIBuilder::NewCanvas("HUD");
    Button& a = LoggedButton(canvas, "a", 100, 100);
    canvas.Child("Panel").Anchor(Anchor::TopLeft).Position(100, 400).Size(200, 100).WithImage(render::Color{});
    Down(100, 75);
    Up(100, 75);
    EXPECT_EQ(EventSystem::Selected(), &a.object());
    Down(100, 225);  // a plain image: nothing selected
    Up(100, 225);
    EXPECT_EQ(EventSystem::Selected(), nullptr);
    Down(100, 75);
    Up(100, 75);
    DestroyImmediate(a.object());
    EXPECT_EQ(EventSystem::Selected(), nullptr);
}

TEST_F(EventSystemTest, FingersAreIndependentAndCancelsDoNotClick) {
    UIBuilder canvas = UIBuilder::NewCanvas("HUD");
    LoggedButton(canvas, "a", 100, 100);
    LoggedButton(canvas, "b", 100, 400);
    Down(100, 75, 1);
    Down(100, 225, 2);
    EXPECT_EQ(Log(), "a:press b:press");
    Up(100, 225, 2);
    EXPECT_EQ(Log(), "b:release b:click");
    Frames();
    EXPECT_EQ(Log(), "a:hold");
    Gestures::CancelAll();  // the app left the foreground
    EXPECT_EQ(Log(), "a:release");
    EXPECT_EQ(EventSystem::current()->pointerCount(), 0u);
}

TEST_F(EventSystemTest, ButtonHiddenWhileHeldStopsQuietly) {
    UIBuilder canvas = UIBuilder::NewCanvas("HUD");
    Button& b = LoggedButton(canvas, "b", 100, 100);
    Down(100, 75);
    Frames();
    b.object().SetActive(false);  // a panel closing under the finger
    Frames();
    Up(100, 75);
    EXPECT_EQ(Log(), "b:press b:hold");
    b.object().SetActive(true);
    EXPECT_FALSE(b.isHeld());
    Down(100, 75);
    Destroy(b.object());
    Frames();  // gone at the end of the frame: no more events, no crash
    Up(100, 75);
    EXPECT_EQ(Log(), "b:press");
}

}  // namespace
