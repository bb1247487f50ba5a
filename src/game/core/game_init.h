// Start-up settings of the game: frame rate, render settings with or without shadows, and the
// frame-rate probe that marks a slow device as low-performance during a new player's first minute.
#pragma once

#include <functional>
#include <string>

#include "engine/app/state_dump.h"
#include "engine/scene/component.h"

namespace game {

class GameInit : public engine::Component, public engine::IStateDump {
public:
    static inline GameInit* Instance = nullptr;
    static constexpr int kTargetFrameRate = 60;
    // The preferences key of the low-performance option (1: on).
    static constexpr const char* kLowPerformanceKey = "LowPerformance";

    // The two render settings, set in the scene; the active one is what the renderer uses.
    std::string _lwrpNoShadows = "NoShadows";
    std::string _lwrpHardShadows = "HardShadows";
    const std::string& ActiveRenderSettings() const { return _activeRenderSettings; }
    // Hands the active settings to the renderer (the scene that holds this sets it; the economy
    // itself draws nothing). Called when it wakes and at every switch.
    std::function<void(const std::string& settings)> applyRenderSettings;

    void ShadowsOn() { Activate(_lwrpHardShadows); }
    void ShadowsOff() { Activate(_lwrpNoShadows); }
    void SetRenderScale() {}

    // "GameInit": the active render settings and the target frame rate, for scripts.
    void DumpState(nlohmann::json& out) const override;

protected:
    // Sets the target frame rate, survives scene loads, starts the probe.
    void awake() override;

private:
    void Activate(const std::string& settings);
    engine::Routine CheckShadows();
    static void SetLowPerformance();

    std::string _activeRenderSettings;
};

}  // namespace game
