// Start-up settings of the game: frame rate, render settings with or without shadows, and the
// frame-rate probe that marks a slow device as low-performance during a new player's first minute.
#pragma once

#include <string>

#include "engine/scene/component.h"

namespace game {

class GameInit : public engine::Component {
public:
    static inline GameInit* Instance = nullptr;
    static constexpr int kTargetFrameRate = 60;
    // The preferences key of the low-performance option (1: on).
    static constexpr const char* kLowPerformanceKey = "LowPerformance";

    // The two render settings, set in the scene; the active one is what the renderer uses.
    std::string _lwrpNoShadows = "NoShadows";
    std::string _lwrpHardShadows = "HardShadows";
    const std::string& ActiveRenderSettings() const { return _activeRenderSettings; }

    void ShadowsOn() { _activeRenderSettings = _lwrpHardShadows; }
    void ShadowsOff() { _activeRenderSettings = _lwrpNoShadows; }
    void SetRenderScale() {}

protected:
    // Survives scene loads; starts the probe.
    void awake() override;

private:
    engine::Routine CheckShadows();
    static void SetLowPerformance();

    std::string _activeRenderSettings;
};

}  // namespace game
