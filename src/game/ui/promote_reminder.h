// Pointing hands around the promote button that remind a beginner to spend a full promote gauge.
#pragma once

#include <vector>

#include "engine/app/state_dump.h"
#include "engine/scene/component.h"
#include "engine/sched/routine.h"

namespace game {

class GUIManager;

// Only for a player in the first city who has never prestiged: from 25 citizens with a full gauge
// until 1000 citizens, a gauge left full for 5 s (with no panel open) shows the hands; a gauge that
// drains hides them.
class PromoteButtonReminder : public engine::Component, public engine::IStateDump {
public:
    static constexpr double kStartPeople = 25, kEndPeople = 1000;
    static constexpr double kFull = 0.99, kWaitSeconds = 5;

    std::vector<engine::SceneObject*> hands;

    void ShowHands();
    void HideHands();
    bool HandsShown() const { return shown_; }
    void DumpState(nlohmann::json& out) const override;

    // The reminder on the HUD; its hands go beside the promote button.
    static PromoteButtonReminder& AddTo(GUIManager& hud);

protected:
    void start() override;

private:
    void BuildHands(engine::SceneObject& button);
    engine::Routine Remind();
    bool shown_ = false;
    bool ended_ = false;
};

}  // namespace game
