// The start-up settings: the render settings switch and the frame-rate probe of a new player's
// first minute.
#include "game/core/game_init.h"

#include <gtest/gtest.h>

#include "economy_world.h"
#include "engine/app/frame_pacer.h"

namespace economy_test {
namespace {

class GameInitTest : public EconomyWorld {
protected:
    GameInit& StartProbe() {
        engine::SceneObject& o = engine::SceneManager::ActiveScene().CreateObject("GameInit");
        return o.AddComponent<GameInit>();
    }
    bool LowPerformance() const { return engine::Prefs::Current().GetInt("LowPerformance", 0) == 1; }
};

TEST_F(GameInitTest, TheProbeMarksASlowDeviceAtTheFirstCheckItFails) {
    struct Case {
        double fps;
        bool low;
        size_t checks;  // log lines written
    };
    for (const Case& c : {Case{60, false, 4}, Case{10, true, 1}, Case{19, true, 2}, Case{21, true, 3}, Case{24, true, 4}}) {
        SCOPED_TRACE(c.fps);
        engine::Prefs::UseMemory();
        OpenCity();
        StartProbe();
        log.clear();
        stepper.setFrameSeconds(1 / c.fps);
        stepper.RunFor(35);
        EXPECT_EQ(LowPerformance(), c.low);
        EXPECT_EQ(log.count("Frame rate over the first"), c.checks);
        stepper.setFrameSeconds(1.0 / 60);
    }
    EXPECT_TRUE(log.contains("Frame rate over the first 30 s: 24.0 fps"));
}

TEST_F(GameInitTest, OnlyABrandNewPlayerIsMeasured) {
    const std::function<void()> notNew[] = {
        [] { cities().SetCityByID(1); },
        [] { prestige().Prestiges = 1; },
        [this] {
            ReplaceEconomyTables(SmallTables({100}, {10}, {10}, 1));
            OpenCity();
            Build(1, 1, 1);
            houses().Houses[0].SetPeople(60);  // 2 purchases a second at 1 each
        },
    };
    for (const auto& makeOld : notNew) {
        engine::Prefs::UseMemory();
        OpenCity();
        makeOld();
        StartProbe();
        log.clear();
        stepper.setFrameSeconds(0.1);  // 10 fps: would fail every check
        stepper.RunFor(35);
        EXPECT_FALSE(LowPerformance());
        EXPECT_FALSE(log.contains("Frame rate over the first"));
        stepper.setFrameSeconds(1.0 / 60);
    }
}

// The settings reach whoever draws (the boot hands them to the renderer) when it wakes and at each
// switch, and waking sets the target frame rate the window keeps to.
TEST_F(GameInitTest, TheShadowsOptionSwitchesTheRenderSettingsAndReachesTheRenderer) {
    engine::FramePacer::SetTargetFrameRate(0);
    engine::SceneObject& o = engine::SceneManager::ActiveScene().CreateObject("GameInit");
    o.SetActive(false);
    GameInit& init = o.AddComponent<GameInit>();
    std::vector<std::string> applied;
    init.applyRenderSettings = [&](const std::string& s) { applied.push_back(s); };
    o.SetActive(true);
    EXPECT_EQ(GameInit::Instance, &init);
    EXPECT_EQ(init.object().scene(), &engine::SceneManager::PersistentScene());  // survives scene loads
    EXPECT_EQ(engine::FramePacer::TargetFrameRate(), GameInit::kTargetFrameRate);
    init.ShadowsOff();
    EXPECT_EQ(init.ActiveRenderSettings(), "NoShadows");
    init.ShadowsOn();
    EXPECT_EQ(init.ActiveRenderSettings(), "HardShadows");
    EXPECT_EQ(applied, (std::vector<std::string>{"HardShadows", "NoShadows", "HardShadows"}));
    engine::FramePacer::SetTargetFrameRate(0);
}

}  // namespace
}  // namespace economy_test
