// A larger touch area around the promote button while the player taps it quickly, so that taps that
// drift off the button still count.
#pragma once

#include "engine/app/state_dump.h"
#include "engine/scene/component.h"
#include "engine/sched/routine.h"

namespace engine::ui {
class Image;
}

namespace game {

class GUIManager;

class PromoteButtonExtendArea : public engine::Component, public engine::IStateDump {
public:
    static constexpr double ExtendEnabledTime = 0.5;
    static constexpr float kExtraSize = 200;  // reference pixels beyond the button, across

    engine::ui::Image* _extendImage = nullptr;
    bool _extendImageEnabled = false;
    double _lastClicked = -0.5;

    // Bound to the promote button's press (and the area's own).
    void OnPromoteButtonPress();
    void DumpState(nlohmann::json& out) const override;

    // On the HUD; the area goes over the promote button once the HUD has built it.
    static PromoteButtonExtendArea& AddTo(GUIManager& hud);

protected:
    void start() override;
    void onEnable() override;

private:
    void SetExtend(bool on);
    engine::Routine Watch();
};

}  // namespace game
