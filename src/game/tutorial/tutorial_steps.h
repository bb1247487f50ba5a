// The nine steps of the first city's tutorial, in the order the driver runs them.
#pragma once

#include "engine/sched/routine.h"
#include "game/tutorial/tutorial.h"

namespace game {

struct Mission;

// 1. Greeting over the island map.
class T3_Hello final : public TutorialStepBase {
public:
    bool _messageShown = false;
    engine::Routine PrepareRoutine() override;
    engine::Routine EndRoutine() override;
    bool IsMet() override;
    const char* StepName() const override { return "T3_Hello"; }
};

// 2. The first house, store and car, with the checklist.
class T3_Build final : public TutorialStepBase {
public:
    engine::Routine PrepareRoutine() override;
    engine::Routine EndRoutine() override;
    bool IsMet() override;
    const char* StepName() const override { return "T3_Build"; }
    // The checklist as it stands now.
    static std::string Checklist();
};

// 3. The first 25 citizens through the promote button.
class T3_Invite final : public TutorialStepBase {
public:
    static constexpr int32_t PeopleToInvite = Tutorial::PeopleToInvite;
    engine::Routine PrepareRoutine() override;
    engine::Routine EndRoutine() override;
    bool IsMet() override;
    void PrePrepare() override;
    const char* StepName() const override { return "T3_Invite"; }
    int32_t Left() const;
};

// 4. Claiming the first mission.
class T3_InviteMission final : public TutorialStepBase {
public:
    engine::Routine PrepareRoutine() override;
    engine::Routine EndRoutine() override;
    bool IsMet() override;
    void PrePrepare() override;
    const char* StepName() const override { return "T3_InviteMission"; }

private:
    const Mission* MissionOfStep();
    engine::Routine MissionBanner();
    const Mission* _mission = nullptr;
};

// 5. The first house is full: build a second.
class T3_BuildSecondHouse final : public TutorialStepBase {
public:
    engine::Routine PrepareRoutine() override;
    engine::Routine EndRoutine() override;
    bool IsMet() override;
    const char* StepName() const override { return "T3_BuildSecondHouse"; }

private:
    engine::Routine Warning();
};

// 6. Research, through the research mission.
class T3_ResearchMission final : public TutorialStepBase {
public:
    static constexpr int32_t ResearchToDo = 20;
    engine::Routine PrepareRoutine() override;
    engine::Routine EndRoutine() override;
    bool IsMet() override;
    const char* StepName() const override { return "T3_ResearchMission"; }
    std::optional<MissionType> WaitsOnMission() const override { return MissionType::Research; }

private:
    engine::Routine ResearchBanner();
};

// 7. Earnings of 150 a second.
class T3_Earn150TutorialStep final : public TutorialStepBase {
public:
    static constexpr double EarningsToReach = 150;
    engine::Routine PrepareRoutine() override;
    engine::Routine EndRoutine() override;
    bool IsMet() override;
    const char* StepName() const override { return "T3_Earn150TutorialStep"; }
    std::optional<MissionType> WaitsOnMission() const override { return MissionType::EarningsPerSec; }

private:
    engine::Routine EarningsBanner();
};

// 8. A city of 1000 citizens.
class T3_GrowCityTutorialStep final : public TutorialStepBase {
public:
    static constexpr double PeopleToReach = 1000;
    engine::Routine PrepareRoutine() override;
    engine::Routine EndRoutine() override;
    bool IsMet() override;
    const char* StepName() const override { return "T3_GrowCityTutorialStep"; }
    std::optional<MissionType> WaitsOnMission() const override { return MissionType::People; }

private:
    engine::Routine PeopleBanner();
};

// 9. The island map and the next city; once done, never again on this device.
class T3_NewCityTutorialStep final : public TutorialStepBase {
public:
    bool _messageShown = false;
    engine::Routine PrepareRoutine() override;
    engine::Routine EndRoutine() override;
    bool IsMet() override;
    const char* StepName() const override { return "T3_NewCityTutorialStep"; }
    // The preferences key of the marker: the name of the steps' object.
    std::string Key() const;
};

}  // namespace game
