// The tutorial in a city world with the HUD: where a start resumes the chain, where it does not run,
// what it hides of a fresh HUD, the last step's marker, the skip of a step whose mission never comes,
// the end by a cloud save, and the welcome-back panel collected before the builder speaks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "../core/economy_world.h"
#include "engine/input/gestures.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/label.h"
#include "game/core/missions_data.h"
#include "game/core/missions_manager.h"
#include "game/persistence/zeb_time.h"
#include "game/progression/offline_manager.h"
#include "game/tutorial/settings_icon.h"
#include "game/tutorial/tutorial.h"
#include "game/tutorial/tutorial_steps.h"
#include "game/ui/constructor_panel.h"
#include "game/ui/gui_manager.h"
#include "game/ui/info_text.h"
#include "game/ui/island_map.h"
#include "game/ui/mission_panel.h"
#include "game/ui/offline_income_panel.h"
#include "game/ui/pointing_hand.h"
#include "game/ui/small_panels.h"

namespace economy_test {
namespace {

// City 0 sells at 10 a purchase: 450 citizens earn 150 a second. Its second house holds 5000.
EconomyTables TutorialTables() {
    EconomyTables t = SmallTables({25, 5000, 100}, {1000}, {1000}, 3, 2);
    t.Cities[0].PurchaseValue = 10;
    return t;
}

// The first city's missions as the tutorial expects them: people, research, earnings, people, then
// the move to the next city.
std::vector<Mission> TutorialChain() {
    const ZebReward money(RewardType::Money, 10);
    return {Mission(0, MissionType::People, 20, money), Mission(1, MissionType::Research, 1, money),
            Mission(2, MissionType::EarningsPerSec, 4, money), Mission(3, MissionType::People, 390, money),
            Mission(4, MissionType::StartNewCity, 1, money)};
}

class TutorialWorld : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        static const MissionsData real = GetMissionsData();
        realMissions_ = &real;
        ReplaceEconomyTables(TutorialTables());
        ReplaceMissionsData(MissionsData{TutorialChain()});
        for (int city = 0; city < 2; ++city)
            engine::SceneManager::Register(CityManager::CitySceneOffset + city, "City " + std::to_string(city), [](engine::Scene& s) {
                BuildCityWorld(s);
                Tutorial::Create(s);
            });
        engine::Gestures::Reset();
        engine::ui::Canvas::SetScreenSize(540, 960);
        engine::SceneObject& events = engine::CreateObject("EventSystem");
        events.AddComponent<engine::ui::EventSystem>();
        engine::DontDestroyOnLoad(events);
        GUIManager& hud = GUIManager::Create();
        SettingsIcon::AddTo(hud);
        engine::DontDestroyOnLoad(hud.object());
        stepper.setFrameSeconds(0.05);
    }
    void TearDown() override {
        engine::Tweens::KillAll();
        engine::Gestures::Reset();
        engine::ui::Canvas::SetScreenSize(1080, 1920);
        ReplaceMissionsData(*realMissions_);
        EconomyWorld::TearDown();
    }

    // Loads city `id`, lets `state` shape the game before anything starts, then runs a second of frames:
    // the tutorial has decided where it stands.
    void Start(const std::function<void()>& state = {}, int id = 0) {
        LoadCity(id);
        if (state) state();
        stepper.RunFor(1);
    }
    // Another game from nothing, on a device that keeps only the preferences key `kept` (if given).
    void FreshGame(const std::string& kept = {}) {
        const std::string value = kept.empty() ? "" : engine::Prefs::Current().GetString(kept);
        engine::Prefs::UseMemory();
        if (!kept.empty()) engine::Prefs::Current().SetString(kept, value);
        engine::SceneManager::LoadScene(kBootScene, engine::LoadMode::Single);
        stepper.Frame();
    }
    static Tutorial& tutorial() { return *Tutorial::Instance; }
    static MissionsManager& missions() { return *MissionsManager::instance; }
    static std::string StepName() {
        const TutorialStepBase* step = tutorial().currentStep();
        return step ? step->StepName() : "";
    }
    static void ClaimMissionsBefore(int id) {
        for (Mission& m : missions().Missions)
            if (m.ID < id) m.Complete();
        missions().SetNewMission();
    }
    // Waits for the dialog whose text holds `part` to ask for the tap that closes it, taps, and lets it fade.
    void CloseDialog(const std::string& part) {
        ConstructorPanel& dialog = *ConstructorPanel::Instance;
        ASSERT_TRUE(stepper.RunUntil([&] {
            return dialog.Active() && dialog._continueText->activeSelf() && dialog._text->text.find(part) != std::string::npos;
        }, 400)) << "no dialog with " << part << "; shown: " << dialog._text->text;
        dialog.Tap();
        stepper.RunFor(0.6);
    }
    static bool TopBarShown() { return GUIManager::Instance->topHud[2]->activeSelf(); }
    static bool PromoteShown() { return GUIManager::Instance->promoteRoot->activeSelf(); }
    static bool MissionIconShown() { return GUIManager::Instance->missionIcon->object().activeSelf(); }
    static bool MenuShown() { return GUIManager::Instance->menuButton->object().activeSelf(); }

    const MissionsData* realMissions_ = nullptr;
};

// Game states, built up one step at a time.
void Cars() { (*VehiclesManager::Instance).Vehicles[0].Build(300); }
void FirstThree() {
    Cars();
    (*HousesManager::Instance).Houses[0].Build(100);
    (*BusinessesManager::Instance).Businesses[0].Build(200);
}
void Invited(double promotions) {
    FirstThree();
    (*PeopleManager::Instance).LifetimePeoplePromotion = promotions;
}
void FirstMissionClaimed() {
    Invited(25);
    (*HousesManager::Instance).Houses[0].SetPeople(25);
    for (Mission& m : MissionsManager::instance->Missions)
        if (m.ID < 1) m.Complete();
    MissionsManager::instance->SetNewMission();
}
void SecondHouse(double people) {
    FirstMissionClaimed();
    (*HousesManager::Instance).Houses[1].Build(101);
    (*HousesManager::Instance).Houses[1].SetPeople(people);
}
void Researched(double people) {
    SecondHouse(people);
    (*UpgradesManager::instance).CommonUpgradesDone = 20;
}

TEST_F(TutorialWorld, AStartResumesAtTheFirstStepNotMet) {
    struct Case {
        const char* state;
        std::function<void()> shape;
        const char* step;
    };
    const Case cases[] = {
        {"a fresh game", {}, "T3_Hello"},
        {"a car only", Cars, "T3_Build"},
        {"house, store and car, 10 promotions", [] { Invited(10); }, "T3_Invite"},
        {"25 promotions, the first mission open", [] { Invited(25); }, "T3_InviteMission"},
        {"the first mission claimed, one house", FirstMissionClaimed, "T3_BuildSecondHouse"},
        {"two houses, no research", [] { SecondHouse(0); }, "T3_ResearchMission"},
        {"20 research, earning 40 a second", [] { Researched(100); }, "T3_Earn150TutorialStep"},
        {"earning 150 a second with 475 citizens", [] { Researched(450); }, "T3_GrowCityTutorialStep"},
        {"1000 citizens", [] { Researched(1000); }, "T3_NewCityTutorialStep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        FreshGame();
        Start(c.shape);
        EXPECT_EQ(StepName(), c.step);
        EXPECT_FALSE(tutorial().Done);
    }
}

TEST_F(TutorialWorld, OutsideTheFirstCityOrAfterAPrestigeNothingRuns) {
    struct Case {
        const char* state;
        int city;
        int prestiges;
    };
    for (const Case& c : {Case{"the second city", 1, 0}, Case{"the first city after a prestige", 0, 1}}) {
        SCOPED_TRACE(c.state);
        FreshGame();
        LoadCity(c.city);
        cities().SetCityByID(c.city);
        prestige().Prestiges = c.prestiges;
        stepper.Frames(4);
        EXPECT_TRUE(tutorial().Done);
        EXPECT_EQ(tutorial().currentStep(), nullptr);
        EXPECT_TRUE(tutorial().steps().empty());
        EXPECT_TRUE(TopBarShown() && PromoteShown() && MissionIconShown() && MenuShown());
        EXPECT_FALSE(ConstructorPanel::Instance->Active());
        EXPECT_FALSE(IslandMap::Instance->MapActive());
    }
}

TEST_F(TutorialWorld, AFreshGameHidesTheHudPartsUntilTheirStepsShowThem) {
    Start();
    EXPECT_FALSE(TopBarShown());
    EXPECT_FALSE(PromoteShown());
    EXPECT_FALSE(MissionIconShown());
    EXPECT_FALSE(MenuShown());  // the settings wait for the first research
    EXPECT_TRUE(IslandMap::Instance->MapActive());

    // Steps 1 and 2 met: the third shows the promote button after its dialog, the top bar once met.
    FirstThree();
    IslandMap::Instance->Hide();
    CloseDialog("Welcome");  // the second step is met
    ASSERT_TRUE(stepper.RunUntil([] { return StepName() == "T3_Invite"; }, 400));
    EXPECT_FALSE(PromoteShown());
    CloseDialog("invite 25");
    EXPECT_TRUE(PromoteShown());
    EXPECT_FALSE(TopBarShown());
    people().LifetimePeoplePromotion = 25;
    CloseDialog("More citizens");
    EXPECT_TRUE(TopBarShown());
    // The fourth step shows the missions button after three seconds.
    ASSERT_EQ(StepName(), "T3_InviteMission");
    EXPECT_FALSE(MissionIconShown());
    stepper.RunFor(3.5);
    EXPECT_TRUE(MissionIconShown());
    EXPECT_FALSE(MenuShown());
    research().CommonUpgradesDone = 1;
    stepper.RunFor(1);
    EXPECT_TRUE(MenuShown());
}

TEST_F(TutorialWorld, ARestartPastAStepShowsWhatThatStepWouldHaveShown) {
    Start([] { SecondHouse(0); });
    EXPECT_EQ(StepName(), "T3_ResearchMission");
    EXPECT_TRUE(TopBarShown());
    EXPECT_TRUE(PromoteShown());
    EXPECT_TRUE(MissionIconShown());
}

TEST_F(TutorialWorld, TheChecklistGreysWhatIsBoughtTheFrameItIsBought) {
    EXPECT_EQ(tutorial::BuildChecklist(false, false, false),
              " 1. Build a house <sprite=8> </color>\n 2. Build a store <sprite=1> </color>\n 3. Buy a car <sprite=0> </color>");
    EXPECT_EQ(tutorial::BuildChecklist(true, false, true),
              "<#CCC> 1. Build a house <sprite=8> <sprite=15></color>\n 2. Build a store <sprite=1> </color>\n"
              "<#CCC> 3. Buy a car <sprite=0> <sprite=15></color>");

    Start([] { (*HousesManager::Instance).Houses[0].Build(100); });
    IslandMap::Instance->Hide();
    CloseDialog("Welcome");
    CloseDialog("Look around");  // the checklist in the dialog; then in its box
    ASSERT_TRUE(ToDoPanel::Instance->Active());
    EXPECT_EQ(ToDoPanel::Instance->_text->text, T3_Build::Checklist());
    stores().Businesses[0].Build(200);
    stepper.Frame();
    EXPECT_NE(ToDoPanel::Instance->_text->text.find("<#CCC> 2. Build a store <sprite=1> <sprite=15>"), std::string::npos);
}

TEST_F(TutorialWorld, TheInviteCountNeverGoesBelowNothing) {
    struct Case {
        double promotions;
        int32_t left;
    };
    for (const Case& c : {Case{0, 25}, Case{24, 1}, Case{25, 0}, Case{30, 0}, Case{-5, 30}, Case{NAN, 0}, Case{INFINITY, 0}})
        EXPECT_EQ(tutorial::PeopleLeftToInvite(c.promotions), c.left) << c.promotions;
}

TEST_F(TutorialWorld, TheLastStepRunsOnceOnADevice) {
    Start([] { Researched(1000); });
    ASSERT_EQ(StepName(), "T3_NewCityTutorialStep");
    stepper.RunFor(5.5);
    IslandMap::Instance->Show();
    CloseDialog("doing great");
    ASSERT_TRUE(stepper.RunUntil([] { return Tutorial::Instance->Done; }, 100));
    EXPECT_EQ(engine::Prefs::Current().GetString(Tutorial::kStepsObjectName), "done");

    // A fresh game on the same device: the chain starts again, but the last step is already met.
    FreshGame(Tutorial::kStepsObjectName);
    Start();
    EXPECT_EQ(StepName(), "T3_Hello");
    EXPECT_TRUE(tutorial().steps().back()->IsMet());
    // With every other step met, nothing is left to run.
    FreshGame(Tutorial::kStepsObjectName);
    Start([] { Researched(1000); });
    EXPECT_TRUE(tutorial().Done);
}

TEST_F(TutorialWorld, AStepWhoseMissionNoLongerComesIsSkippedWithOneLogLine) {
    // The research mission was claimed and the player restarted before 20 research: the chain has no
    // research mission left in this city, so the research step would wait for ever.
    Start([] {
        SecondHouse(0);
        (*UpgradesManager::instance).CommonUpgradesDone = 1;
        ClaimMissionsBefore(2);
    });
    EXPECT_EQ(StepName(), "T3_Earn150TutorialStep");
    EXPECT_EQ(log.count("T3_ResearchMission waits on a mission of type Research"), 1u);

    // The same while a step waits for its mission: twenty research done before the research mission
    // was claimed, then the research and earnings missions claimed while the earnings step waits.
    FreshGame();
    Start([] { Researched(100); });
    ASSERT_EQ(StepName(), "T3_Earn150TutorialStep");
    stepper.RunFor(2);
    EXPECT_EQ(StepName(), "T3_Earn150TutorialStep");
    ClaimMissionsBefore(3);
    stepper.RunFor(2);
    EXPECT_EQ(StepName(), "T3_GrowCityTutorialStep");
    EXPECT_EQ(log.count("T3_Earn150TutorialStep waits on a mission of type EarningsPerSec"), 1u);
    // The people mission is current: the step waits for its goal under the mission's banner.
    EXPECT_TRUE(InfoText::Instance->infoActive());
}

TEST_F(TutorialWorld, AnAdoptedCloudSaveEndsTheTutorialAndGivesTheHudBack) {
    Start([] { Invited(10); });
    ASSERT_EQ(StepName(), "T3_Invite");
    ASSERT_FALSE(TopBarShown());
    SaveManager::OnCloudSaveAdopted.Invoke();
    stepper.RunFor(1);
    EXPECT_EQ(Tutorial::Instance, nullptr);
    EXPECT_TRUE(TopBarShown() && PromoteShown() && MissionIconShown());
    EXPECT_FALSE(ConstructorPanel::Instance->Active());
    EXPECT_FALSE(InfoText::Instance->infoActive());
}

TEST_F(TutorialWorld, AReturningPlayerCollectsTheEarningsAwayBeforeTheBuilderSpeaks) {
    // A save from an earlier run, an hour ago, in the middle of the invitation step.
    Start([] {
        Invited(10);
        (*HousesManager::Instance).Houses[0].SetPeople(10);  // the city earns while away
        ZEBTime& clock = *ZEBTime::Instance;
        clock.SavedTimes.SaveZEBTime = clock.SavedTimes.SaveZEBTime.AddSeconds(-3600);
    });
    ASSERT_EQ(StepName(), "T3_Invite");
    OfflineIncomePanel& welcome = *OfflineIncomePanel::Instance;
    ASSERT_FALSE(welcome.hidden());
    ASSERT_TRUE(OfflineManager::Instance->WaitindToCollect);

    // However long the player reads it, the dialog does not open over it; the hand shows Collect.
    stepper.RunFor(5);
    EXPECT_FALSE(ConstructorPanel::Instance->Active());
    EXPECT_FALSE(PromoteShown());
    engine::SceneObject* collect = welcome._panel->FindChild("Collect");
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(GUIManager::Instance->FollowHand->target(), collect);

    // Collected: the builder speaks, and the step goes on as before.
    welcome.CollectAndHide();
    EXPECT_FALSE(OfflineManager::Instance->WaitindToCollect);
    CloseDialog("Now invite 15");
    EXPECT_FALSE(welcome.Active());
    EXPECT_TRUE(PromoteShown());
    EXPECT_NE(GUIManager::Instance->FollowHand->target(), collect);
}

// The game's own chain has, in the first city (before the mission that asks for the next city), the
// missions the tutorial waits for, in the order its steps come: people first, then research, earnings
// and people again. Without them a step would be skipped.
TEST(TutorialContent, TheFirstCitysMissionsComeInTheOrderOfTheSteps) {
    const std::vector<Mission>& chain = GetMissionsData().missionsData;
    ASSERT_FALSE(chain.empty());
    EXPECT_EQ(chain.front().MissionType, MissionType::People);
    const MissionType wanted[] = {MissionType::Research, MissionType::EarningsPerSec, MissionType::People};
    size_t next = 0;
    for (size_t i = 1; i < chain.size() && chain[i].MissionType != MissionType::StartNewCity; ++i)
        if (next < std::size(wanted) && chain[i].MissionType == wanted[next]) ++next;
    EXPECT_EQ(next, std::size(wanted)) << "the first city's chain lacks a mission the tutorial waits for";
}

}  // namespace
}  // namespace economy_test
