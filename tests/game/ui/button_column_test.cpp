// The right-hand column of round HUD buttons: hidden buttons leave no gap, and the order comes back.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/lifecycle.h"
#include "engine/ui/builder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_rect.h"
#include "game/ui/button_column.h"
#include "game/ui/gui_manager.h"
#include "support/frame_stepper.h"
#include "support/recording_services.h"

using namespace game;
using engine::ui::Anchor;
using engine::ui::UIBuilder;

namespace {

glm::vec2 At(engine::SceneObject* o) { return o->GetComponent<engine::ui::UIRect>()->anchoredPosition(); }

// Four rows built at the column's places, 160 apart, each button with a shadow beside it; a second
// button sits left of the third one in its row.
struct Column {
    UIBuilder hud = UIBuilder::NewCanvas("Column", 10, nullptr);
    ButtonColumn& column = hud.Add<ButtonColumn>();
    std::vector<engine::SceneObject*> buttons, shadows;

    engine::SceneObject& Button(const char* name, float x, float y, bool beside = false) {
        engine::SceneObject& shadow = hud.Child(std::string(name) + "Shadow").Anchor(Anchor::TopRight).Position(x + 12, y - 2).Size(130, 130).object();
        engine::SceneObject& button = hud.Child(name).Anchor(Anchor::TopRight).Position(x, y).Size(130, 130).object();
        column.Add(button, {&button, &shadow}, beside);
        buttons.push_back(&button);
        shadows.push_back(&shadow);
        return button;
    }
    Column() {
        Button("A", -46, 300);
        Button("B", -46, 460);
        Button("C", -46, 620);
        Button("Beside", -206, 620, true);
        Button("D", -46, 800);  // a taller step above it, as under the mission button
    }
    void Show(size_t i, bool shown) {
        buttons[i]->SetActive(shown);
        shadows[i]->SetActive(shown);
        column.Layout();
    }
};

TEST(ButtonColumn, AHiddenButtonGivesItsPlaceToTheNextAndTakesItBackWhenShown) {
    Column c;
    c.column.Layout();
    const std::vector<glm::vec2> built = {{-46, 300}, {-46, 460}, {-46, 620}, {-206, 620}, {-46, 800}};
    for (size_t i = 0; i < built.size(); ++i) EXPECT_EQ(At(c.buttons[i]), built[i]) << i;

    c.Show(1, false);  // B hidden: C (with the one beside it) moves up into B's place, D follows at its own step
    EXPECT_EQ(At(c.buttons[2]), glm::vec2(-46, 460));
    EXPECT_EQ(At(c.shadows[2]), glm::vec2(-46 + 12, 458)) << "the shadow moves with its button";
    EXPECT_EQ(At(c.buttons[3]), glm::vec2(-206, 460));
    EXPECT_EQ(At(c.buttons[4]), glm::vec2(-46, 640));
    EXPECT_EQ(At(c.buttons[0]), glm::vec2(-46, 300)) << "buttons above the gap stay";

    c.Show(2, false);  // the row's first button hidden too: the one beside it closes up to the right
    EXPECT_EQ(At(c.buttons[3]), glm::vec2(-46, 460));
    EXPECT_EQ(At(c.shadows[3]), glm::vec2(-46 + 12, 458));
    EXPECT_EQ(At(c.buttons[4]), glm::vec2(-46, 640));

    c.Show(3, false);  // a whole row hidden takes no room
    EXPECT_EQ(At(c.buttons[4]), glm::vec2(-46, 460));

    for (size_t i : {1, 2, 3}) c.Show(i, true);  // all shown again: every button back where it was built
    for (size_t i = 0; i < built.size(); ++i) {
        EXPECT_EQ(At(c.buttons[i]), built[i]) << i;
        EXPECT_EQ(At(c.shadows[i]), built[i] + glm::vec2(12, -2)) << i;
    }
}

// The HUD's own column: while the research button waits hidden (as in the first city until a mission
// is claimed), the map and mission buttons come right under the bank, and go back when it shows.
TEST(ButtonColumn, TheHudsButtonsCloseUpWhileTheResearchButtonWaits) {
    testing_support::FrameStepper stepper;
    testing_support::RecordingServices recorded;
    engine::CreateObject("EventSystem").AddComponent<engine::ui::EventSystem>();
    GUIManager& hud = GUIManager::Create();
    stepper.Frames(3);
    engine::SceneObject* research = hud.object().FindChild("ResearchButton");
    engine::SceneObject* researchShadow = hud.object().FindChild("ResearchButtonShadow");
    engine::SceneObject* map = hud.object().FindChild("MapButton");
    engine::SceneObject* mission = hud.object().FindChild("MissionButton");
    ASSERT_TRUE(research && researchShadow && map && mission);
    ASSERT_TRUE(research->activeSelf()) << "shown without a city's missions to wait for";
    const glm::vec2 bank = At(hud.object().FindChild("BankButton"));
    const glm::vec2 researchAt = At(research), mapAt = At(map), missionAt = At(mission);
    ASSERT_EQ(researchAt, bank + glm::vec2(0, 160));
    ASSERT_EQ(mapAt, researchAt + glm::vec2(0, 160));

    research->SetActive(false);  // as the research icon hides it, shadow and all
    researchShadow->SetActive(false);
    stepper.Frames(1);
    EXPECT_EQ(At(map), researchAt);
    EXPECT_EQ(At(mission), mapAt);
    EXPECT_GE(mission->GetComponent<engine::ui::UIRect>()->size().x, 48);

    research->SetActive(true);
    researchShadow->SetActive(true);
    stepper.Frames(1);
    EXPECT_EQ(At(research), researchAt);
    EXPECT_EQ(At(map), mapAt);
    EXPECT_EQ(At(mission), missionAt);
}

}  // namespace
