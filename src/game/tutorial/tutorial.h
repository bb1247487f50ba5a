// The first city's tutorial: the chain of nine steps, the driver that runs them in order, and the
// parts of the HUD it hides until their step shows them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/app/state_dump.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/sched/routine.h"
#include "game/core/missions_data.h"

namespace engine {
class SceneObject;
class Scene;
class Transform;
}  // namespace engine

namespace game {

// One step of the chain. Nothing of a step is saved: whether it is met is read from the game state.
class TutorialStepBase : public engine::Component {
public:
    // Explains and points; the driver then waits for IsMet.
    virtual engine::Routine PrepareRoutine() = 0;
    // Closes the step once it is met.
    virtual engine::Routine EndRoutine() = 0;
    virtual bool IsMet() = 0;
    // Hides, before the chain starts, what the step shows later.
    virtual void PrePrepare() {}
    // The step's class name, for the dump and the log ("T3_Hello").
    virtual const char* StepName() const = 0;
    // The mission type the step's guidance waits on, if any.
    virtual std::optional<MissionType> WaitsOnMission() const { return std::nullopt; }

    // Set when the mission the step waits on can no longer come in this city: the driver skips it.
    bool unreachable() const { return _unreachable; }
    // Marks the step skipped, with one line in the log.
    void MarkUnreachable(MissionType type);

protected:
    // Waits until the current mission is of `type`; `arrived` false when the step is met first, or (the
    // step marked unreachable) when no mission of that type is left before the chain leaves the city.
    engine::Routine WaitForMission(MissionType type, bool* arrived);

    bool _unreachable = false;
};

class Tutorial : public engine::Component, public engine::IStateDump {
public:
    static inline Tutorial* Instance = nullptr;
    // Declared for the tutorial button; the driver does not raise it.
    static inline engine::Event<> OnTutorialStepCompleted;
    // The name of the steps' object, and with it the preferences key of the last step's marker.
    static constexpr const char* kStepsObjectName = "TutorialSteps";
    static constexpr int32_t PeopleToInvite = 25;

    // The tutorial finished or does not apply (another city, a player who prestiged).
    bool Done = false;

    engine::SceneObject* _stepsObjectsParent = nullptr;

    // The tutorial object in `scene` with its steps' object below it.
    static Tutorial& Create(engine::Scene& scene);
    // Whether the tutorial of the running city is done; true without one (another city, the tutorial
    // switched off for a test run).
    static bool IsDone() { return !Instance || Instance->Done; }
    // Whether the tutorial of the running city still runs.
    static bool Running() { return Instance && !Instance->Done; }

    // The hand in the city, 4 units above `position`, bobbing up by one.
    void ShowWorldHand(glm::vec3 position);
    // The world hand and both promote hands go.
    void HideHand();
    // Ends the tutorial at once (a cloud save was adopted); nothing when no step is current.
    void DisableTutorial();

    const std::vector<TutorialStepBase*>& steps() const { return _tutorialSteps; }
    TutorialStepBase* currentStep() const { return _currentTutorialStep; }
    int32_t currentStepIndex() const;

    // "Tutorial": Step (Index from 0 and Name of the current step, -1 and "" without one), Done.
    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override;
    void start() override;
    // The guide's hand follows what the player should do next.
    void update() override;
    void onDestroy() override;

private:
    engine::Routine StartUp();
    engine::Routine Driver();
    void BuildSteps();
    void Finish();

    std::vector<TutorialStepBase*> _tutorialSteps;
    TutorialStepBase* _currentTutorialStep = nullptr;
};

// Tutorial helpers the steps share: the HUD parts, the waits and the texts.
namespace tutorial {

// The HUD parts the tutorial shows and hides (nothing without a HUD).
void ShowTopHud(bool shown);
void ShowPromoteButton(bool shown);
void ShowMissionIcon(bool shown);
// Every part the tutorial may hide shown again (when it ends, however it ends).
void RevealHud();

// Whether a mission of `type` is still to come in this city: at or after the current mission, before
// the first mission that asks for a new city (the tutorial ends with the first city).
bool MissionStillToCome(MissionType type);
// The current mission's type, if there is one.
std::optional<MissionType> CurrentMissionType();

// True while the earnings made away are being reckoned or their panel is open: a returning player
// collects them before the builder speaks.
bool WelcomeBackPending();
// Waits while WelcomeBackPending, the HUD's hand on the panel's Collect button meanwhile.
engine::Routine WaitForWelcomeBack();
// The builder's dialog with `text`, once no welcome-back panel is up; the routine ends when the
// player has closed it.
engine::Routine Say(std::string text);

// The earnings a second the HUD shows: boost × money per second × the running bonus.
double Earnings();

// The checklist of the second step: house, store and car, the bought ones grey with a tick.
std::string BuildChecklist(bool house, bool store, bool car);
// How many citizens are still to invite in the third step: never below 0.
int32_t PeopleLeftToInvite(double lifetimePromotions);

}  // namespace tutorial

}  // namespace game
