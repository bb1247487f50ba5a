// The nine steps of the first city's tutorial: their goals, what they hide, their preparations and
// their closings.
#include "game/tutorial/tutorial_steps.h"

#include <string>

#include "engine/core/format.h"
#include "engine/l10n/localization.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/object.h"
#include "engine/sched/waits.h"
#include "engine/ui/button.h"
#include "game/camera/zeb_cam.h"
#include "game/core/businesses_manager.h"
#include "game/core/houses_manager.h"
#include "game/core/missions_manager.h"
#include "game/core/numbers_tools.h"
#include "game/core/people_manager.h"
#include "game/core/vehicles_manager.h"
#include "game/progression/upgrades_manager.h"
#include "game/tutorial/tutorial_aids.h"
#include "game/ui/hud_style.h"
#include "game/ui/info_text.h"
#include "game/ui/island_map.h"
#include "game/ui/message_system.h"
#include "game/ui/mission_panel.h"
#include "game/ui/small_panels.h"
#include "game/ui/upgrades_panel.h"
#include "game/world/buildings.h"

namespace game {

using engine::Format;
using engine::NextFrame;
using engine::Seconds;
using engine::Term;
using engine::Until;
using hud::Tag;

namespace {

// Leads a beginner through the first city with steps written as coroutines. IsMet() tests a step's
// goal, for the counting steps against live totals that the helpers here report as zero without a
// manager. PrePrepare() hides parts of the HUD, PrepareRoutine() introduces the goal with messages
// and hands, and EndRoutine() closes it. Banners that go on counting after the introduction run as
// routines of their own, started from PrepareRoutine(). The steps share the HUD's hands, the
// camera and a single guide mode, so a step that takes one of them must leave it usable for the
// next.
int32_t HousesBuilt() { return HousesManager::Instance ? HousesManager::Instance->HousesBuilt() : 0; }
int32_t StoresBuilt() { return BusinessesManager::Instance ? BusinessesManager::Instance->BusinessesBuilt() : 0; }
int32_t CarsBuilt() { return VehiclesManager::Instance ? VehiclesManager::Instance->VehiclesBuilt() : 0; }
int32_t ResearchDone() { return UpgradesManager::instance ? UpgradesManager::instance->AllUpgradesDone() : 0; }
double LifetimePromotions() { return PeopleManager::Instance ? PeopleManager::Instance->LifetimePeoplePromotion : 0; }

// Null without a manager or a running mission. The banner loops dereference it only right after
// CurrentMissionType() has matched their type.
const Mission* Current() { return MissionsManager::instance ? MissionsManager::instance->CurrentMission : nullptr; }

// The empty fourth argument passes no closing condition, so a caller has to take the banner down
// itself with HideBanner().
void Banner(const std::string& main, const std::string& desc, InfoType type = InfoType::Info, int32_t priority = 1) {
    if (InfoText::Instance) InfoText::Instance->Show(main, desc, type, {}, priority);
}

void HideBanner() {
    if (InfoText::Instance) InfoText::Instance->Hide();
}

void FlyToTram() {
    if (!ZEBCam::Instance) return;
    if (std::optional<glm::vec3> viewpoint = tutorial::TramViewpoint()) ZEBCam::Instance->MoveToPoint(*viewpoint, 0.5f);
}

bool PanelOpen(const PanelBase* panel) { return panel && !panel->hidden(); }

}  // namespace

// ---- 1. greeting and island map ----

bool T3_Hello::IsMet() { return _messageShown || CarsBuilt() > 0; }

engine::Routine T3_Hello::PrepareRoutine() {
    if (IslandMap::Instance) IslandMap::Instance->Show();
    co_await tutorial::Say(Term("Tutorial_Welcome") + "\n" + Term("Tutorial_LetsBuild"));
    tutorial::ShowIslandHand(true);
    // A missing map counts as closed; otherwise this wait could never end.
    co_await Until([] { return !IslandMap::Instance || !IslandMap::Instance->MapActive(); });
    tutorial::ShowIslandHand(false);
    // Set only after the map has closed, so until then the step can be met only by a car that is
    // already built.
    _messageShown = true;
}

engine::Routine T3_Hello::EndRoutine() { co_await NextFrame(); }

// ---- 2. first house, store and car ----

bool T3_Build::IsMet() { return HousesBuilt() > 0 && StoresBuilt() > 0 && CarsBuilt() > 0; }

// Built from the live counts at each call: with a house bought but no store or car, the flags are
// true, false, false.
std::string T3_Build::Checklist() { return tutorial::BuildChecklist(HousesBuilt() > 0, StoresBuilt() > 0, CarsBuilt() > 0); }

engine::Routine T3_Build::PrepareRoutine() {
    const std::string title = Term("Tutorial_LookAround");
    co_await tutorial::Say(title + "\n" + Checklist());
    // The checklist names what to buy; the guide's hand shows where it stands in the city.
    tutorial::Guide(tutorial::Guidance::Build);
    // The list is rebuilt every frame, so a purchase shows up in it at once. The guide is still on
    // Build when the loop ends, but with all three kinds built NextBuilding(true) finds no plot to
    // point at.
    while (!IsMet()) {
        if (ToDoPanel::Instance) ToDoPanel::Instance->Show(title, Checklist());
        co_await NextFrame();
    }
    co_await NextFrame();
}

engine::Routine T3_Build::EndRoutine() {
    co_await Seconds(1);
    if (ToDoPanel::Instance) ToDoPanel::Instance->Hide();
    // The two texts are joined before formatting, so they share one set of arguments: 0 is the
    // house, 1 the store and 2 the car.
    co_await tutorial::Say(Format(Term("Tutorial_Great") + "\n" + Term("Tutorial_YouNeed"), Tag(SpriteIndex::House),
                                  Tag(SpriteIndex::Store), Tag(SpriteIndex::Vehicle)));
    co_await NextFrame();
}

// ---- 3. the first 25 citizens ----

bool T3_Invite::IsMet() { return LifetimePromotions() >= PeopleToInvite; }

int32_t T3_Invite::Left() const { return tutorial::PeopleLeftToInvite(LifetimePromotions()); }

// What is hidden here comes back in two stages: the promote button after the first message, the
// top HUD at the end of EndRoutine(). A new way out of the step has to restore both.
void T3_Invite::PrePrepare() {
    tutorial::ShowTopHud(false);
    tutorial::ShowPromoteButton(false);
}

engine::Routine T3_Invite::PrepareRoutine() {
    FlyToTram();
    co_await tutorial::Say(Format(Term("Tutorial_NowInvite"), Left(), Format("({0})", Tag(SpriteIndex::Citizens))));
    tutorial::ShowPromoteButton(true);
    tutorial::ShowPromoteHands(true);
    while (!IsMet()) {
        // Shown again each frame because Left() falls with every invitation. The condition
        // captures this, so the step must live for as long as InfoText may hold on to it.
        if (InfoText::Instance)
            InfoText::Instance->Show(Format(Term("Tutorial_Invite"), std::to_string(Left()) + Tag(SpriteIndex::Citizens)), "",
                                     InfoType::Info, [this] { return IsMet(); }, 1);
        co_await NextFrame();
    }
    co_await NextFrame();
}

engine::Routine T3_Invite::EndRoutine() {
    if (Tutorial::Instance) Tutorial::Instance->HideHand();
    if (MessageSystem::Instance) MessageSystem::Instance->HideMessage();
    co_await Seconds(1);
    // The first two arguments bring their own line break, so part of the layout is decided here
    // and not in the translated text.
    co_await tutorial::Say(Format(Term("Tutorial_MoreCitizens"), Format("({0})\n", Tag(SpriteIndex::Citizens)),
                                  Format("({0})\n", Tag(SpriteIndex::Purchases)), Format("({0})", Tag(SpriteIndex::Money))));
    tutorial::ShowTopHud(true);
}

// ---- 4. the first mission ----

const Mission* T3_InviteMission::MissionOfStep() {
    // Takes the first mission of the chain, not the current one, so that Completed can still be
    // read after the chain has moved on. The pointer is kept, so Missions must not move its
    // elements while the step is in use. With an empty chain nothing is kept and the next call
    // tries again.
    if (!_mission && MissionsManager::instance && !MissionsManager::instance->Missions.empty())
        _mission = &MissionsManager::instance->Missions[0];
    return _mission;
}

bool T3_InviteMission::IsMet() {
    const Mission* mission = MissionOfStep();
    // Without a chain there is no mission to wait on.
    return !mission || mission->Completed;
}

void T3_InviteMission::PrePrepare() { tutorial::ShowMissionIcon(false); }

engine::Routine T3_InviteMission::MissionBanner() {
    for (;;) {
        const Mission* mission = MissionOfStep();
        if (!mission) co_return;
        // Progress is read before the banner is drawn but tested a frame later, so the final count
        // is still shown. With a target of 50, the pass that finds 50 people draws 50/50 and only
        // then ends. PrepareRoutine() hides the banner once the mission is completed.
        const double progress = MissionsManager::MissionProgress(*mission);
        Banner(MissionsManager::MissionDescription(*mission),
               Format("{0:F0}/{1:F0}{2}", PeopleManager::CurrentPeople(), mission->Target, Tag(SpriteIndex::Citizens)));
        co_await NextFrame();
        if (progress >= 1) co_return;
    }
}

engine::Routine T3_InviteMission::PrepareRoutine() {
    // The pointer is read without a check further down, so this routine must run only while
    // IsMet() is false, which rules out a null mission.
    const Mission* mission = MissionOfStep();
    // T3_Invite hides both of these in its PrePrepare(), so this step switches them on itself and
    // does not depend on how that one ended.
    tutorial::ShowTopHud(true);
    tutorial::ShowPromoteButton(true);
    co_await Seconds(3);
    tutorial::ShowMissionIcon(true);
    tutorial::PointHand(tutorial::MissionIconObject(), false);
    co_await Until([] { return PanelOpen(MissionPanel::Instance); });
    // The panel says what the mission asks; the hand then shows the way out of it.
    tutorial::PointHand(tutorial::MissionPanelNextTap(), true);
    co_await Until([] { return !PanelOpen(MissionPanel::Instance); });
    tutorial::HideScreenHand();
    if (!mission->Completed) FlyToTram();
    tutorial::ShowPromoteHands(true);
    // Runs beside this routine, so the count keeps changing while the wait below is suspended.
    StartRoutine(MissionBanner());
    co_await Until([mission] { return MissionsManager::MissionProgress(*mission) >= 1; });
    tutorial::ShowPromoteHands(false);
    // Reaching the target is not enough; the loop runs until Completed is set. If the player
    // closes the panel without claiming, the next pass points at the mission icon again. If the
    // panel is already open, the loop only polls each frame until it closes or the mission is
    // completed.
    for (;;) {
        if (mission->Completed) {
            HideBanner();
            break;
        }
        if (!PanelOpen(MissionPanel::Instance)) {
            tutorial::PointHand(tutorial::MissionIconObject(), false);
            co_await Until([] { return PanelOpen(MissionPanel::Instance); });
            tutorial::PointHand(tutorial::MissionPanelNextTap(), true);  // the claim button
            co_await Until([] { return !PanelOpen(MissionPanel::Instance); });
            tutorial::HideScreenHand();
        }
        co_await NextFrame();
    }
}

engine::Routine T3_InviteMission::EndRoutine() { co_await Seconds(0.7); }

// ---- 5. a second house ----

bool T3_BuildSecondHouse::IsMet() { return HousesBuilt() > 1; }

// Keeps going after PrepareRoutine() has returned and stops by itself at the second house. It
// passes priority 3, where the other banners use 1.
engine::Routine T3_BuildSecondHouse::Warning() {
    while (!IsMet()) {
        const double utilization = HousesManager::Instance ? HousesManager::Instance->HousesUtilization() : 0;
        Banner(Term("Tutorial_BuildHouse2") + " " + Tag(SpriteIndex::House), Format("{0:P} {1}", utilization, Term("General_Utilization")),
               InfoType::Warning, 3);
        co_await NextFrame();
    }
    HideBanner();
}

engine::Routine T3_BuildSecondHouse::PrepareRoutine() {
    const double capacity = HousesManager::Instance ? HousesManager::Instance->HousesCapacity() : 0;
    // Arguments 3 and 4 are the two sentences; 0 and 1 are the people and the capacity, and 2 is
    // the house icon.
    co_await tutorial::Say(Format("{3} ({0}/{1}).\n{4} ({2}).", NumbersTools::PeopleShort(PeopleManager::CurrentPeople()),
                                  NumbersTools::PeopleShort(capacity), Tag(SpriteIndex::House), Term("Tutorial_HouseIsFull"),
                                  Term("Tutorial_BuildHouse")));
    HouseBuilding* plot = nullptr;
    if (BuildingsManager::Instance)
        for (HouseBuilding* house : BuildingsManager::Instance->HouseBuildings)
            if (house && house->notBuilt && house->notBuilt->activeSelf()) {
                // The first match in list order wins. The test is activeSelf, so a plot counts
                // even if a parent object is switched off, unlike in the guide's FirstUnbuilt().
                plot = house;
                break;
            }
    if (plot) {
        // EndRoutine() has to release this lock. While it holds, the guide's BringIntoView()
        // leaves the camera alone. Without a free plot there is neither lock nor hand, yet the
        // guide and the warning still start.
        if (ZEBCam::Instance) ZEBCam::Instance->LockTo(plot->transform(), 22);
        if (Tutorial::Instance) Tutorial::Instance->ShowWorldHand(plot->transform().position());
    }
    // The hand is on the plot; once its panel is open, the guide points at the buy button.
    tutorial::Guide(tutorial::Guidance::BuyButton);
    StartRoutine(Warning());
}

engine::Routine T3_BuildSecondHouse::EndRoutine() {
    // Warning() hides the banner only on its next pass, so it is also taken down here at once.
    HideBanner();
    if (Tutorial::Instance) Tutorial::Instance->HideHand();
    if (ZEBCam::Instance) ZEBCam::Instance->Unlock();
    co_await NextFrame();
}

// ---- 6. research ----

bool T3_ResearchMission::IsMet() { return ResearchDone() >= ResearchToDo; }

engine::Routine T3_ResearchMission::ResearchBanner() {
    while (tutorial::CurrentMissionType() == MissionType::Research) {
        // The type test and this read happen with no co_await between them, so the mission cannot
        // change in between.
        const Mission& mission = *Current();
        // Progress is a fraction of the target, so it is multiplied back into a count: 0.5 of a
        // target of 4 shows as 2/4.
        const double done = MissionsManager::MissionProgress(mission) * mission.Target;
        Banner(MissionsManager::MissionDescription(mission), Format("{0:F0}/{1:F0}{2}", done, mission.Target, Tag(SpriteIndex::Research)));
        co_await NextFrame();
    }
    HideBanner();
}

engine::Routine T3_ResearchMission::PrepareRoutine() {
    // Until the research mission comes the guide leads through the missions before it (and what they
    // ask to buy); the introduction below points with hands of its own, then the guide goes on.
    tutorial::Guide(tutorial::Guidance::Grow);
    co_await Until([] { return HousesBuilt() > 1; });
    // With the research already done there is nothing to introduce, and the guide stays on Grow.
    if (IsMet()) co_return;
    bool arrived = false;
    co_await WaitForMission(MissionType::Research, &arrived);
    // The flag stays false when the wait ends without the mission, and then neither banner nor
    // introduction follows.
    if (!arrived) co_return;
    StartRoutine(ResearchBanner());
    co_await Seconds(3);
    // A player who has already done some research needs no introduction; the banner and the guide
    // carry on.
    if (ResearchDone() >= 1) co_return;
    // Hides the guide's hands and clears its memory of them. Otherwise UpdateGuide() could move
    // the same FollowHand while the introduction points with it.
    tutorial::Guide(tutorial::Guidance::None);
    co_await Seconds(0.5);
    co_await tutorial::Say(Format(Term("Tutorial_EarnMoney"), Format("{0}{0}{0}", Tag(SpriteIndex::Money))));
    tutorial::PointHand(tutorial::ResearchButtonObject(), true);
    co_await Until([] { return PanelOpen(UpgradesPanel::Instance); });
    tutorial::HideScreenHand();
    co_await Seconds(0.5);
    co_await tutorial::Say(Format(Term("Tutorial_ResearchAndEarn"), Format("({0}/{1})", Tag(SpriteIndex::Money), Term("General_Second"))));
    co_await Seconds(0.5);
    // The player may have closed the panel during the message; the tour is then skipped.
    if (PanelOpen(UpgradesPanel::Instance)) {
        int toured = 0;
        for (UpgradeTier* tier : UpgradesPanel::Instance->_tiers) {
            for (UpgradeElement* cell : tier->_upgradeElements) {
                // This break leaves only the inner loop, but the same test stops each later tier
                // at its first cell, so at most four cells are toured. Cells without a button are
                // not counted. The loops stay suspended between cells, so the lists must not be
                // rebuilt during the tour.
                if (toured == 4 || !PanelOpen(UpgradesPanel::Instance)) break;
                if (!cell || !cell->_upgradeButton) continue;
                tutorial::PointFastHand(&cell->_upgradeButton->object(), true, -50, 0);
                co_await Seconds(0.6);
                tutorial::HideFastHand();
                ++toured;
            }
        }
    }
    // The earlier None cleared the remembered target, so the guide places its hand afresh even on
    // something it pointed at before.
    tutorial::Guide(tutorial::Guidance::Grow);
}

engine::Routine T3_ResearchMission::EndRoutine() {
    // The goal may be reached during the introduction, while the guide is off. It has to be on
    // here, because it leads the player to claim the mission, and the wait below ends only when
    // the current mission is no longer Research.
    tutorial::Guide(tutorial::Guidance::Grow);
    co_await Until([] { return tutorial::CurrentMissionType() != MissionType::Research; });
    co_await NextFrame();
}

// ---- 7. earnings of 150 a second ----

bool T3_Earn150TutorialStep::IsMet() { return tutorial::Earnings() >= EarningsToReach; }

// The banner counts towards mission.Target while IsMet() tests EarningsToReach. They are separate
// values, so changing one does not move the other.
engine::Routine T3_Earn150TutorialStep::EarningsBanner() {
    while (tutorial::CurrentMissionType() == MissionType::EarningsPerSec) {
        const Mission& mission = *Current();
        Banner(MissionsManager::MissionDescription(mission),
               Format("{0}/{1}{2}", NumbersTools::FormatShort(tutorial::Earnings()), NumbersTools::FormatShort(mission.Target),
                      Tag(SpriteIndex::Money)));
        co_await NextFrame();
    }
    HideBanner();
}

engine::Routine T3_Earn150TutorialStep::PrepareRoutine() {
    co_await Seconds(1);
    // The guide helps the city grow while the chain is still on earlier missions (one may ask for
    // something no hand shows, such as tapping citizens): the step's goal can be met before its mission comes.
    tutorial::Guide(tutorial::Guidance::Grow);
    bool arrived = false;
    co_await WaitForMission(MissionType::EarningsPerSec, &arrived);
    if (!arrived) co_return;
    StartRoutine(EarningsBanner());
    // Does nothing if the mode is still Grow, since Guide() returns at once on an unchanged mode;
    // it matters only if the mode changed during the wait.
    tutorial::Guide(tutorial::Guidance::Grow);
}

engine::Routine T3_Earn150TutorialStep::EndRoutine() { co_await NextFrame(); }

// ---- 8. 1000 citizens ----

bool T3_GrowCityTutorialStep::IsMet() { return PeopleManager::CurrentPeople() >= PeopleToReach; }

// Ends when the current mission is no longer of type People, not when the step's goal is met, so
// it can outlast PrepareRoutine().
engine::Routine T3_GrowCityTutorialStep::PeopleBanner() {
    while (tutorial::CurrentMissionType() == MissionType::People) {
        const Mission& mission = *Current();
        Banner(MissionsManager::MissionDescription(mission),
               Format("{0:F0}/{1:F0}{2}", PeopleManager::CurrentPeople(), mission.Target, Tag(SpriteIndex::Citizens)));
        co_await NextFrame();
    }
    HideBanner();
}

engine::Routine T3_GrowCityTutorialStep::PrepareRoutine() {
    co_await Seconds(1);
    // The guide helps the city grow while the chain is still on earlier missions (one may ask for
    // something no hand shows, such as tapping citizens): the step's goal can be met before its mission comes.
    tutorial::Guide(tutorial::Guidance::Grow);
    bool arrived = false;
    co_await WaitForMission(MissionType::People, &arrived);
    if (!arrived) co_return;
    StartRoutine(PeopleBanner());
    tutorial::Guide(tutorial::Guidance::Grow);
}

engine::Routine T3_GrowCityTutorialStep::EndRoutine() { co_await NextFrame(); }

// ---- 9. the next city ----

std::string T3_NewCityTutorialStep::Key() const {
    // The saved mark is named after the object that holds the steps, so sets under different names
    // are remembered separately. Renaming that object makes the step count as not done again.
    return Tutorial::Instance && Tutorial::Instance->_stepsObjectsParent ? Tutorial::Instance->_stepsObjectsParent->name()
                                                                         : Tutorial::kStepsObjectName;
}

// The flag covers the current run, the saved key later ones. Only the key's presence is tested,
// not its value.
bool T3_NewCityTutorialStep::IsMet() { return _messageShown || engine::Prefs::Current().HasKey(Key()); }

engine::Routine T3_NewCityTutorialStep::PrepareRoutine() {
    co_await Seconds(5);
    tutorial::ShowMapButtonHand();
    // Unlike the wait in T3_Hello, a missing map keeps this one waiting, because the message is
    // meant to follow the opening of the map.
    co_await Until([] { return IslandMap::Instance && IslandMap::Instance->MapActive(); });
    co_await tutorial::Say(Term("Tutorial_DoinGreat") + "\n" + Term("Tutorial_CheckCityValue"));
    _messageShown = true;
    co_await NextFrame();
}

engine::Routine T3_NewCityTutorialStep::EndRoutine() {
    // Written only here, so leaving the game before this line brings the step back next time, even
    // if the message was already read.
    engine::Prefs::Current().SetString(Key(), "done");
    co_await NextFrame();
}

}  // namespace game
