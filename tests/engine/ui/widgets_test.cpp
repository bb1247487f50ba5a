// Toggles and groups, sliders, scroll views (drag, bounds, inertia, clipped hits) and drop-downs,
// driven by scripted pointer events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/gestures.h"
#include "engine/input/pointer.h"
#include "engine/render/recording_batch2d.h"
#include "engine/scene/lifecycle.h"
#include "engine/ui/builder.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui.h"
#include "support/frame_stepper.h"

using namespace engine;
using namespace engine::ui;

namespace {

class WidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Gestures::Reset();
        Canvas::SetScreenSize(540, 960);  // scale 0.5: screen pixels are half the reference ones
        CreateObject("EventSystem").AddComponent<EventSystem>();
        canvas = std::make_unique<UIBuilder>(UIBuilder::NewCanvas("HUD"));
    }
    void TearDown() override {
        Gestures::Reset();
        Canvas::SetScreenSize(1080, 1920);
    }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            stepper.Frame();
        }
    }
    static void Down(float x, float y) { PointerInput::Push({PointerPhase::Down, 0, x, y}); }
    static void Move(float x, float y) { PointerInput::Push({PointerPhase::Move, 0, x, y}); }
    static void Up(float x, float y) { PointerInput::Push({PointerPhase::Up, 0, x, y}); }
    static void Tap(float x, float y) {
        Down(x, y);
        Up(x, y);
    }
    // A drag in `steps` frames from `from` to `to`, released there.
    void Drag(glm::vec2 from, glm::vec2 to, int steps) {
        Down(from.x, from.y);
        Frames();
        for (int i = 1; i <= steps; ++i) {
            const glm::vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
            Move(p.x, p.y);
            Frames();
        }
        Up(to.x, to.y);
    }

    UIBuilder Box(UIBuilder parent, const char* name, float x, float y, float w, float h) {
        return parent.Child(name).Anchor(Anchor::TopLeft).Position(x, y).Size(w, h).WithImage(render::Color{});
    }

    testing_support::FrameStepper stepper;
    std::unique_ptr<UIBuilder> canvas;
};

TEST_F(WidgetsTest, ToggleFlipsOnClickAndShowsItsCheckmark) {
    UIBuilder b = Box(*canvas, "Sound", 100, 100, 200, 100);  // screen (50, 50) to (150, 100)
    Toggle& toggle = b.Add<Toggle>();
    UIBuilder mark = Box(b, "Check", 0, 0, 50, 50);
    toggle.checkmark = Ref<Graphic>(&mark.image());
    std::vector<bool> changes;
    toggle.OnValueChanged.Subscribe([&](bool on) { changes.push_back(on); });

    Tap(100, 75);
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(mark.image().enabled());
    Tap(100, 75);
    EXPECT_FALSE(toggle.isOn());
    EXPECT_FALSE(mark.image().enabled());
    Down(100, 75);
    Up(400, 400);  // released elsewhere: no change
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(mark.image().enabled());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(WidgetsTest, ToggleGroupKeepsOneOn) {
    ToggleGroup& group = canvas->Add<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) {
        Toggle& t = Box(*canvas, "Tab", 100.0f + 300.0f * static_cast<float>(i), 100, 200, 100).Add<Toggle>();
        t.setGroup(&group);
        t.OnValueChanged.Subscribe([&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "on" : "off")); });
        toggles.push_back(&t);
    }
    auto tapTab = [&](int i) { Tap(100.0f + 150.0f * static_cast<float>(i), 75); };
    tapTab(0);
    tapTab(2);
    EXPECT_EQ(log, (std::vector<std::string>{"0on", "0off", "2on"}));
    EXPECT_EQ(group.ActiveToggle(), toggles[2]);
    tapTab(2);  // the one that is on stays on
    toggles[2]->setIsOn(false);
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_EQ(log.size(), 3u);

    group.allowSwitchOff = true;
    tapTab(2);
    EXPECT_FALSE(group.AnyTogglesOn());
    toggles[1]->setIsOn(true);
    toggles[0]->setIsOn(true);
    EXPECT_EQ(group.ActiveToggle(), toggles[0]);
    EXPECT_FALSE(toggles[1]->isOn());

    // A toggle leaving the group is on its own again.
    toggles[1]->setGroup(nullptr);
    toggles[1]->setIsOn(true);
    EXPECT_TRUE(toggles[0]->isOn());
    EXPECT_EQ(group.toggles().size(), 2u);
}

TEST_F(WidgetsTest, SliderFollowsThePointerWithinItsRange) {
    // Reference 100..500 wide: screen x 50..250.
    UIBuilder b = Box(*canvas, "Volume", 100, 100, 400, 60);
    Slider& slider = b.Add<Slider>();
    slider.minValue = 10;
    slider.maxValue = 20;
    UIBuilder fill = Box(b, "Fill", 0, 0, 0, 0);
    fill.rect().SetStretch(0, 0, 0, 0);
    UIBuilder handle = Box(b, "Handle", 0, 0, 40, 40);
    slider.fillRect = Ref<UIRect>(&fill.rect());
    slider.handleRect = Ref<UIRect>(&handle.rect());
    slider.fillImage = Ref<Image>(&fill.image());
    std::vector<float> values;
    slider.OnValueChanged.Subscribe([&](float v) { values.push_back(v); });

    Down(100, 65);  // a quarter of the way
    EXPECT_FLOAT_EQ(slider.value(), 12.5f);
    EXPECT_FLOAT_EQ(fill.rect().anchorMax.x, 0.25f);
    EXPECT_FLOAT_EQ(handle.rect().anchorMin.x, 0.25f);
    EXPECT_FLOAT_EQ(fill.image().fillAmount, 0.25f);
    Frames();
    Move(200, 70);
    Frames();
    EXPECT_FLOAT_EQ(slider.value(), 17.5f);
    Move(400, 300);  // past the end and off the slider: held at the maximum
    Frames();
    Up(400, 300);
    EXPECT_FLOAT_EQ(slider.value(), 20);
    EXPECT_EQ(values, (std::vector<float>{12.5f, 17.5f, 20}));

    slider.wholeNumbers = true;
    slider.setValue(13.4f);
    EXPECT_FLOAT_EQ(slider.value(), 13);
    slider.setValue(-5);
    EXPECT_FLOAT_EQ(slider.value(), 10);

    // Upwards: the bottom is the minimum; the fill spans from the bottom to the value.
    slider.wholeNumbers = false;
    slider.direction = SliderDirection::BottomToTop;
    slider.setNormalizedValue(0.25f);
    EXPECT_FLOAT_EQ(fill.rect().anchorMin.y, 0.75f);
    EXPECT_FLOAT_EQ(fill.rect().anchorMax.y, 1.0f);
    Down(60, 59);  // screen y 50..80: 0.7 of the way up
    Up(60, 59);
    EXPECT_NEAR(slider.normalizedValue(), 0.7f, 1e-4f);
}

// A scroll view: viewport reference (100, 100) 400 × 400 (screen (50, 50) 200 × 200), content 1200
// tall anchored at its top, with a button in every 200-pixel row.
class ScrollViewTest : public WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        UIBuilder view = Box(*canvas, "View", 100, 100, 400, 400);
        scroll = &view.Add<ScrollView>();
        UIBuilder content = view.Child("Content").Anchor(Anchor::StretchTop).Size(0, 1200);
        scroll->content = Ref<UIRect>(&content.rect());
        for (int i = 0; i < 6; ++i) {
            Button& b = Box(content, "Row", 0, 200.0f * static_cast<float>(i), 400, 200).WithButton().button();
            b.OnClick.Subscribe([this, i] { clicks.push_back(i); });
            b.OnRelease.Subscribe([this] { ++releases; });
        }
        this->content = &content.rect();
    }
    float ContentY() const { return content->anchoredPosition().y; }

    ScrollView* scroll = nullptr;
    UIRect* content = nullptr;
    std::vector<int> clicks;
    int releases = 0;
};

TEST_F(ScrollViewTest, DragMovesTheContentWithinBounds) {
    Drag({150, 200}, {150, 150}, 5);  // 50 screen pixels up: 100 reference pixels
    EXPECT_FLOAT_EQ(ContentY(), -100);
    scroll->inertia = false;
    Drag({150, 200}, {150, -400}, 10);  // far past the end: the content's bottom meets the viewport's
    EXPECT_FLOAT_EQ(ContentY(), -800);
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 1);
    Drag({150, 100}, {150, 900}, 10);
    EXPECT_FLOAT_EQ(ContentY(), 0);
    Drag({100, 100}, {250, 100}, 5);  // sideways: this view scrolls vertically only
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0);
    scroll->setNormalizedPosition({0, 0.5f});
    EXPECT_FLOAT_EQ(ContentY(), -400);
}

TEST_F(ScrollViewTest, ReleaseGlidesSlowsAndStopsAtTheEdge) {
    Drag({150, 240}, {150, 190}, 3);  // a quick flick up
    const float released = ContentY();
    EXPECT_FLOAT_EQ(released, -100);
    EXPECT_LT(scroll->velocity().y, 0);
    Frames(10);
    const float glided = ContentY();
    EXPECT_LT(glided, released);
    const float speed = scroll->velocity().y;
    Frames(10);
    EXPECT_LT(std::abs(scroll->velocity().y), std::abs(speed));  // slows
    Frames(600);
    EXPECT_EQ(scroll->velocity().y, 0);
    EXPECT_GE(ContentY(), -800);

    // A hard flick ends at the bottom edge, where the speed is dropped.
    scroll->setNormalizedPosition({0, 0});
    Drag({150, 240}, {150, 60}, 2);
    Frames(300);
    EXPECT_FLOAT_EQ(ContentY(), -800);
    EXPECT_EQ(scroll->velocity().y, 0);

    // A press stops a glide.
    scroll->setNormalizedPosition({0, 0});
    Drag({150, 240}, {150, 190}, 3);
    Frames(2);
    Down(150, 150);
    const float at = ContentY();
    Frames(5);
    EXPECT_FLOAT_EQ(ContentY(), at);
    Up(150, 150);
}

TEST_F(ScrollViewTest, RowsTapButDraggingScrollsInsteadOfClicking) {
    Tap(150, 75);  // row 0 (screen y 50..150)
    EXPECT_EQ(clicks, (std::vector<int>{0}));
    scroll->inertia = false;
    // Starts on row 1 and moves the content; the row's press ends as soon as the drag begins.
    Down(150, 160);
    Frames();
    EXPECT_EQ(releases, 1);
    Move(150, 140);
    Frames();
    EXPECT_EQ(releases, 2);
    Move(150, 110);
    Frames();
    Up(150, 110);
    EXPECT_EQ(clicks, (std::vector<int>{0}));
    EXPECT_EQ(releases, 2);
    EXPECT_FLOAT_EQ(ContentY(), -100);
    Tap(150, 75);  // the rows moved up by 50 screen pixels: row 0 spans 0..100 now, row 1 100..200
    EXPECT_EQ(clicks, (std::vector<int>{0, 0}));
    Tap(150, 120);
    EXPECT_EQ(clicks, (std::vector<int>{0, 0, 1}));

    // Row 5 lies below the viewport (screen y 200+): the clip keeps it from the pointer.
    scroll->setNormalizedPosition({0, 0});
    EXPECT_FALSE(EventSystem::IsOverUI({150, 300}));
    Tap(150, 300);
    EXPECT_EQ(clicks.size(), 3u);
    render::RecordingBatch2D batch;
    batch.Begin(540, 960);
    UI::Draw(batch);
    batch.End();
    for (const auto& q : batch.quads()) EXPECT_LE(q.dest.yMax(), 250.0f);  // nothing drawn below the viewport
}

// The mouse wheel over the view scrolls it like a drag (a notch toward the user shows what lies
// below), within the same bounds; over anything else it scrolls nothing.
TEST_F(ScrollViewTest, TheWheelOverTheViewScrollsItWithinBounds) {
    const float notch = EventSystem::kWheelNotchPixels * 2;  // reference pixels: the screen is at half scale
    engine::Gestures::Wheel(-1, glm::vec2(150, 150));
    EXPECT_FLOAT_EQ(ContentY(), -notch);
    engine::Gestures::Wheel(3, glm::vec2(150, 150));  // back up past the top: held there
    EXPECT_FLOAT_EQ(ContentY(), 0);
    engine::Gestures::Wheel(-20, glm::vec2(150, 150));
    EXPECT_FLOAT_EQ(ContentY(), -800);
    engine::Gestures::Wheel(5, glm::vec2(400, 400));  // beside the view
    engine::Gestures::Wheel(5);                        // no pointer known
    EXPECT_FLOAT_EQ(ContentY(), -800);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(WidgetsTest, SliderInsideAScrollViewKeepsTheDrag) {
    UIBuilder view = Box(*canvas, "View", 100, 100, 400, 400);
    ScrollView& scroll = view.Add<ScrollView>();
    UIBuilder content = view.Child("Content").Anchor(Anchor::StretchTop).Size(0, 1200);
    scroll.content = Ref<UIRect>(&content.rect());
    Slider& slider = Box(content, "Slider", 0, 0, 400, 100).Add<Slider>();
    Drag({60, 60}, {240, 20}, 6);  // along the slider and up
    EXPECT_NEAR(slider.value(), 0.95f, 1e-4f);
    EXPECT_FLOAT_EQ(content.rect().anchoredPosition().y, 0);
}

TEST_F(WidgetsTest, DropdownOpensAListAndChoosesAnOption) {
    UIBuilder b = Box(*canvas, "Language", 100, 100, 400, 100);  // screen (50, 50) to (250, 100)
    Dropdown& dropdown = b.Add<Dropdown>();
    UIBuilder caption = b.Child("Caption").Stretch().WithLabel("");
    dropdown.captionText = Ref<Label>(&caption.label());
    dropdown.options = {{"English", {}}, {"Deutsch", {}}, {"Français", {}}};
    dropdown.RefreshShownValue();
    EXPECT_EQ(caption.label().text, "English");
    std::vector<int> changes;
    dropdown.OnValueChanged.Subscribe([&](int v) { changes.push_back(v); });

    Tap(150, 75);
    ASSERT_TRUE(dropdown.isExpanded());
    SceneObject* list = dropdown.list();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetComponent<Canvas>()->sortOrder, Dropdown::kListSortOrder);
    // Rows of 90 reference pixels (45 on screen) under the drop-down.
    const UIRect* row2 = list->FindChild("List/Item 2")->GetComponent<UIRect>();
    EXPECT_EQ(row2->screenRect(), (Rect{50, 190, 200, 45}));
    Tap(150, 200);
    EXPECT_EQ(dropdown.value(), 2);
    EXPECT_EQ(caption.label().text, "Français");
    EXPECT_FALSE(dropdown.isExpanded());
    Frames();  // the list goes at the end of the frame
    EXPECT_EQ(Canvas::Ordered().size(), 1u);

    // A tap beside the list closes it unchanged; so does a tap on the drop-down itself.
    Tap(150, 75);
    ASSERT_TRUE(dropdown.isExpanded());
    Tap(400, 700);
    EXPECT_FALSE(dropdown.isExpanded());
    Tap(150, 75);
    Tap(150, 75);
    EXPECT_FALSE(dropdown.isExpanded());
    EXPECT_EQ(changes, (std::vector<int>{2}));

    // Near the bottom of the screen the list opens upwards.
    b.rect().setAnchoredPosition({100, 1800});  // screen y 900..950
    Tap(150, 925);
    ASSERT_TRUE(dropdown.isExpanded());
    const Rect panel = dropdown.list()->FindChild("List")->GetComponent<UIRect>()->screenRect();
    EXPECT_FLOAT_EQ(panel.yMax(), 900);
    dropdown.setValue(7);  // clamped to the options
    EXPECT_EQ(dropdown.value(), 2);
}

}  // namespace
