// The tutorial's start-up, its driver, the HUD parts it hides, and what its steps share.
#include "game/tutorial/tutorial.h"

#include <algorithm>
#include <cmath>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/l10n/localization.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/sched/waits.h"
#include "game/core/businesses_manager.h"
#include "game/core/city_manager.h"
#include "game/core/game_manager.h"
#include "game/core/missions_manager.h"
#include "game/core/prestidge_manager.h"
#include "game/persistence/save_manager.h"
#include "game/progression/offline_manager.h"
#include "game/ui/constructor_panel.h"
#include "game/ui/gui_manager.h"
#include "game/ui/hud_style.h"
#include "game/ui/info_text.h"
#include "game/ui/mission_panel.h"
#include "game/ui/offline_income_panel.h"
#include "game/ui/small_panels.h"
#include "game/tutorial/tutorial_aids.h"
#include "game/tutorial/tutorial_steps.h"
#include "game/world/vehicle_object.h"

namespace game {

// ---- the steps' shared waits ----

void TutorialStepBase::MarkUnreachable(MissionType type) {
    // Both Driver and WaitForMission can report the same step; the flag keeps that to one log
    // line.
    if (_unreachable) return;
    _unreachable = true;
    engine::Log(std::string("Tutorial: ") + StepName() + " waits on a mission of type " + MissionTypeName(type) +
                " that no longer comes in this city; the step is skipped");
}

// The result goes through a pointer because a routine returns no value here. The pointer is
// written at the start and again after the wait, so its target must outlive the whole routine, as
// a local of the awaiting routine does.
engine::Routine TutorialStepBase::WaitForMission(MissionType type, bool* arrived) {
    *arrived = false;
    // A goal met while the mission is still to come (the missions before it wait on something the
    // player has not done) ends the wait too: the step is over.
    co_await engine::Until([this, type] {
        return tutorial::CurrentMissionType() == type || !tutorial::MissionStillToCome(type) || IsMet();
    });
    // Arrival is tested first, so a mission that has come counts even if the goal is met in the
    // same moment. With neither true, the wait can only have ended because the mission is no
    // longer to come.
    if (tutorial::CurrentMissionType() == type) {
        *arrived = true;
    } else if (!IsMet()) {
        MarkUnreachable(type);
    }
}

// ---- the tutorial ----

Tutorial& Tutorial::Create(engine::Scene& scene) {
    engine::SceneObject& root = scene.CreateObject("Tutorial");
    // The steps get their own child object, so DisableTutorial can destroy them all at once, apart
    // from the Tutorial component on the root.
    engine::SceneObject& steps = root.CreateChild(kStepsObjectName);
    Tutorial& tutorial = root.AddComponent<Tutorial>();
    tutorial._stepsObjectsParent = &steps;
    return tutorial;
}

void Tutorial::awake() {
    HideHand();
    Publish(Instance);
    // A static hook that outlives this component, so onDestroy clears it again.
    VehicleObject::TutorialRunning = [] { return Running(); };
    // An adopted cloud save replaces the game the tutorial was guiding.
    Listen(SaveManager::OnCloudSaveAdopted, [this] { DisableTutorial(); });
}

void Tutorial::start() { StartRoutine(StartUp()); }

void Tutorial::update() { tutorial::UpdateGuide(); }

void Tutorial::onDestroy() {
    // However it ends (a city change, a cloud save), nothing the tutorial hid stays hidden.
    tutorial::RevealHud();
    HideHand();
    tutorial::HideScreenHand();
    tutorial::HideFastHand();
    VehicleObject::TutorialRunning = nullptr;
}

engine::Routine Tutorial::StartUp() {
    co_await engine::Until([] { return GameManager::instance != nullptr; });
    co_await engine::Frames(2);
    // A missing CityManager counts as another city and ends the tutorial, while a missing
    // PrestidgeManager counts as never prestiged and lets it go on.
    const bool firstCity = CityManager::instance && CityManager::instance->CurrentCityID() == 0;
    const bool prestiged = PrestidgeManager::instance && PrestidgeManager::instance->Prestiges > 0;
    if (!firstCity || prestiged) {
        Finish();
        co_return;
    }
    BuildSteps();
    co_await Driver();
}

void Tutorial::BuildSteps() {
    // A second call would add every step component again. The order of the list below is the order
    // in which Driver runs the steps.
    if (!_stepsObjectsParent || !_tutorialSteps.empty()) return;
    engine::SceneObject& o = *_stepsObjectsParent;
    _tutorialSteps = {&o.AddComponent<T3_Hello>(),
                      &o.AddComponent<T3_Build>(),
                      &o.AddComponent<T3_Invite>(),
                      &o.AddComponent<T3_InviteMission>(),
                      &o.AddComponent<T3_BuildSecondHouse>(),
                      &o.AddComponent<T3_ResearchMission>(),
                      &o.AddComponent<T3_Earn150TutorialStep>(),
                      &o.AddComponent<T3_GrowCityTutorialStep>(),
                      &o.AddComponent<T3_NewCityTutorialStep>()};
}

engine::Routine Tutorial::Driver() {
    co_await engine::NextFrame();
    // All steps hide their parts before the first one runs, so nothing meant for a later step
    // shows early. Steps already met are left out, since the loop below skips them and their own
    // routines would not show the parts again.
    for (TutorialStepBase* step : _tutorialSteps)
        if (!step->IsMet()) step->PrePrepare();
    for (TutorialStepBase* step : _tutorialSteps) {
        _currentTutorialStep = step;
        // A met step runs neither PrepareRoutine nor EndRoutine. This is also how a returning
        // player resumes: with the first three steps met, the loop goes straight to the fourth.
        if (step->IsMet()) continue;
        // A step waiting on a mission that no longer comes would keep the player in it for good.
        if (const std::optional<MissionType> type = step->WaitsOnMission(); type && !tutorial::MissionStillToCome(*type)) {
            step->MarkUnreachable(*type);
            continue;
        }
        // A returning player collects the earnings made away before a step starts over them.
        co_await tutorial::WaitForWelcomeBack();
        co_await step->PrepareRoutine();
        // PrepareRoutine may come back with the step marked unreachable by WaitForMission; without
        // the second condition the driver would wait here for a goal the player cannot be guided
        // to.
        co_await engine::Until([step] { return step->IsMet() || step->unreachable(); });
        // The guidance is dropped before EndRoutine, so the hand no longer points at a goal
        // already reached. It is dropped for an unreachable step too.
        tutorial::Guide(tutorial::Guidance::None);
        if (step->unreachable()) continue;
        co_await step->EndRoutine();
    }
    // With no current step, a later DisableTutorial returns at once and the finished tutorial
    // stays as it is.
    _currentTutorialStep = nullptr;
    Finish();
}

// Reached at the end of the chain, or from StartUp when the tutorial does not apply. The component
// and any steps stay alive; setting Done is what flips IsDone and Running for the rest of the
// game.
void Tutorial::Finish() {
    Done = true;
    tutorial::Guide(tutorial::Guidance::None);
    tutorial::RevealHud();
}

int32_t Tutorial::currentStepIndex() const {
    // The current step is null before the chain starts and after it ends; null is never in the
    // list, so the search fails and gives -1.
    const auto it = std::find(_tutorialSteps.begin(), _tutorialSteps.end(), _currentTutorialStep);
    return it == _tutorialSteps.end() ? -1 : static_cast<int32_t>(it - _tutorialSteps.begin());
}

void Tutorial::ShowWorldHand(glm::vec3 position) { tutorial::ShowWorldHandAt(position); }

void Tutorial::HideHand() {
    // Covers the world hand and the promote hands only; the screen hand is separate, so callers
    // that want it gone hide it themselves.
    tutorial::HideWorldHand();
    tutorial::ShowPromoteHands(false);
}

void Tutorial::DisableTutorial() {
    if (!_currentTutorialStep) return;
    engine::Log("Tutorial: disabled");
    _currentTutorialStep = nullptr;
    tutorial::Guide(tutorial::Guidance::None);
    // _tutorialSteps holds plain pointers to components of this object, so it is emptied together
    // with the object's destruction.
    if (_stepsObjectsParent) engine::Destroy(*_stepsObjectsParent);
    _stepsObjectsParent = nullptr;
    _tutorialSteps.clear();
    // The interrupted step will not reach its EndRoutine, so whatever panel or hand it may have
    // left up is taken down here.
    if (InfoText::Instance) InfoText::Instance->Hide();
    tutorial::HideScreenHand();
    tutorial::ShowPromoteHands(false);
    if (ToDoPanel::Instance) ToDoPanel::Instance->Hide();
    if (ConstructorPanel::Instance) ConstructorPanel::Instance->Hide();
    // Set before the component is destroyed, so code asking IsDone gets true even while Instance
    // still points here.
    Done = true;
    tutorial::RevealHud();
    engine::Destroy(*this);
}

void Tutorial::DumpState(nlohmann::json& out) const {
    nlohmann::json& t = out["Tutorial"];
    t["Done"] = Done;
    t["Step"]["Index"] = currentStepIndex();
    t["Step"]["Name"] = _currentTutorialStep ? _currentTutorialStep->StepName() : "";
}

// ---- shared helpers ----

namespace tutorial {

namespace {
void SetActive(engine::SceneObject* o, bool active) {
    if (o) o->SetActive(active);
}
}  // namespace

void ShowTopHud(bool shown) {
    if (!GUIManager::Instance) return;
    for (engine::SceneObject* part : GUIManager::Instance->topHud) SetActive(part, shown);
}

void ShowPromoteButton(bool shown) {
    if (GUIManager::Instance) SetActive(GUIManager::Instance->promoteRoot, shown);
}

void ShowMissionIcon(bool shown) {
    if (GUIManager::Instance && GUIManager::Instance->missionIcon) SetActive(&GUIManager::Instance->missionIcon->object(), shown);
}

void RevealHud() {
    ShowTopHud(true);
    ShowPromoteButton(true);
    ShowMissionIcon(true);
}

// An empty result compares unequal to every mission type, so callers can compare directly without
// checking for a mission first.
std::optional<MissionType> CurrentMissionType() {
    if (!MissionsManager::instance || !MissionsManager::instance->CurrentMission) return std::nullopt;
    return MissionsManager::instance->CurrentMission->MissionType;
}

bool MissionStillToCome(MissionType type) {
    MissionsManager* missions = MissionsManager::instance;
    // Without a current mission nothing counts as still to come, so Driver skips a step that waits
    // on one.
    if (!missions || !missions->CurrentMission) return false;
    const auto& chain = missions->Missions;
    // CurrentMission must point into the Missions array: its distance from the start is its index.
    // With the second mission current the distance is 1, and the search begins there, leaving out
    // the first.
    for (auto it = chain.begin() + (missions->CurrentMission - chain.data()); it != chain.end(); ++it) {
        if (it->Completed) continue;
        // Tested before the new-city stop below, so asking for StartNewCity itself finds that
        // mission instead of ending at it.
        if (it->MissionType == type) return true;
        if (it->MissionType == MissionType::StartNewCity) return false;  // the rest comes in the next city
    }
    return false;
}

bool WelcomeBackPending() {
    const OfflineIncomePanel* panel = OfflineIncomePanel::Instance;
    // The first half covers the time before the panel opens, the second the time it is open, so
    // the wait has no gap as long as the panel is up when the reckoning ends.
    return (OfflineManager::Instance && OfflineManager::Instance->ReckoningPending()) || (panel && !panel->hidden());
}

engine::Routine WaitForWelcomeBack() {
    engine::SceneObject* pointed = nullptr;
    // With nothing pending the routine finishes without letting a frame pass. The panel is looked
    // up anew on each pass, as it may appear while waiting.
    while (WelcomeBackPending()) {
        // The guide points at Collect while it runs; with no guide on, the wait does.
        const OfflineIncomePanel* panel = OfflineIncomePanel::Instance;
        if (!pointed && CurrentGuidance() == Guidance::None && panel && !panel->hidden() && panel->_panel) {
            pointed = panel->_panel->FindChild("Collect");
            if (pointed) PointHand(pointed, true);
        }
        co_await engine::NextFrame();
    }
    // Only a hand placed by this wait is removed; one placed by the guide is left alone.
    if (pointed) HideScreenHand();
}

engine::Routine Say(std::string text) {
    if (!ConstructorPanel::Instance) co_return;
    co_await WaitForWelcomeBack();
    // Checked again because the wait may have lasted many frames, and the panel can have gone in
    // the meantime.
    if (!ConstructorPanel::Instance) co_return;
    ConstructorPanel::Instance->Show(text);
    // Gives the panel a frame before Active is polled, so one that is not yet active right after
    // Show is not taken for closed. The panel disappearing also ends the wait.
    co_await engine::NextFrame();
    co_await engine::Until([] { return !ConstructorPanel::Instance || !ConstructorPanel::Instance->Active(); });
}

double Earnings() {
    // Without a BusinessesManager the bonus is a neutral 1. A boost of 2, 10 money per second and
    // a bonus of 1.5 give 30.
    const double bonus = BusinessesManager::Instance ? BusinessesManager::Instance->CurrentBonusPerRunning() : 1;
    return GameManager::instance ? GameManager::BoostValue() * GameManager::instance->MoneyPerSec() * bonus : 0;
}

std::string BuildChecklist(bool house, bool store, bool car) {
    const bool done[] = {house, store, car};
    const std::string terms[] = {engine::Term("Tutorial_BuildHouse"), engine::Term("Tutorial_BuildStore"), engine::Term("Tutorial_BuyCar")};
    const int icons[] = {SpriteIndex::House, SpriteIndex::Store, SpriteIndex::Vehicle};
    std::string text;
    // Numbers come from the index plus one, and a line break goes only between entries, so the
    // text has three lines and no trailing break.
    for (int i = 0; i < 3; ++i) {
        if (done[i]) text += hud::kDoneTextColor;
        text += " " + std::to_string(i + 1) + ". " + terms[i] + " " + hud::Tag(icons[i]) + " ";
        if (done[i]) text += hud::Tag(SpriteIndex::CheckMark);
        text += hud::kEndColor;
        if (i < 2) text += "\n";
    }
    return text;
}

int32_t PeopleLeftToInvite(double lifetimePromotions) {
    const double left = Tutorial::PeopleToInvite - lifetimePromotions;
    // A save may hold any count (or none that is a number): the text never shows less than nothing.
    if (!(left > 0)) return 0;
    // Rounded up so a remainder never reads as 0: 24.5 promotions leave 0.5, shown as 1, while 10
    // leave 15.
    return static_cast<int32_t>(std::ceil(left));
}

}  // namespace tutorial

}  // namespace game
