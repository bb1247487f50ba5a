// A running city with the HUD for the screen tests: one house of 90 people earning 3 a second, an
// event system for taps, a 540×960 screen, and the tweens and gestures cleared after each test.
#pragma once

#include "../core/economy_world.h"
#include "engine/input/gestures.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "game/ui/gui_manager.h"

namespace economy_test {

class HudWorld : public EconomyWorld {
protected:
    // How many cities the tables hold (a screen that shows the next city asks for two).
    virtual int CityCount() const { return 1; }
    void SetUp() override {
        EconomyWorld::SetUp();
        ReplaceEconomyTables(SmallTables({100}, {3}, {3}, 1, CityCount()));
        engine::Gestures::Reset();
        engine::ui::Canvas::SetScreenSize(540, 960);
        engine::SceneObject& events = engine::CreateObject("EventSystem");
        events.AddComponent<engine::ui::EventSystem>();
        engine::DontDestroyOnLoad(events);
        engine::DontDestroyOnLoad(game::GUIManager::Create().object());
        OpenCity();
        Build(1, 1, 1);
        houses().Houses[0].SetPeople(90);  // 3 a second
        stepper.setFrameSeconds(0.05);
        stepper.RunFor(1);
    }
    void TearDown() override {
        engine::Tweens::KillAll();
        engine::Gestures::Reset();
        engine::ui::Canvas::SetScreenSize(1080, 1920);
        EconomyWorld::TearDown();
    }
};

}  // namespace economy_test
