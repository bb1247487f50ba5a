// What the player must know about the saves, on the info banner: that progress cannot be saved
// (for as long as it lasts), and once, that a damaged store was rescued or started afresh.
#pragma once

#include <cstdint>

#include "engine/app/state_dump.h"
#include "engine/scene/component.h"
#include "engine/sched/routine.h"

namespace engine::ui {
class UIBuilder;
}

namespace game {

class SaveNotices : public engine::Component, public engine::IStateDump {
public:
    // Above every other banner: losing progress matters more than any hint.
    static constexpr int32_t kCannotSavePriority = 10;
    static constexpr int32_t kRecoveredPriority = 9;
    // How long the rescue notice stays, in real seconds.
    static constexpr double kRecoveredSeconds = 8.0;

    static SaveNotices& Create(engine::ui::UIBuilder& hud);

    // One look at the store (normally on every slow step).
    void Check();
    bool CannotSaveShown() const;
    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override;

private:
    engine::Routine Watch();
};

}  // namespace game
