// The start-up sequence of the loading scene: load the managers, characters and interface scenes
// and the stored city with activation held back, activate them in that order, then unload the
// loading scene and the three shared scenes (their lasting objects have moved out by then).
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/async_operation.h"
#include "engine/scene/component.h"

namespace game {

class StartupLoader : public engine::Component {
public:
    static inline StartupLoader* Instance = nullptr;
    // The city a start-up opens: the stored one, or 0 when this build has no such city.
    static int CityToOpen();
    // The city chosen at start-up (the stored one, or 0 when it does not exist).
    int cityId() const { return cityId_; }
    bool finished() const { return finished_; }
    // 0 … 1 over the loads of the managers, characters, interface and city scenes (each counts as
    // loaded at 0.9, as its activation waits) and their activation.
    float progress() const;

protected:
    void awake() override { Publish(Instance); }
    void start() override;

private:
    engine::Routine LoadWorld();
    std::vector<std::shared_ptr<engine::AsyncOperation>> loads_;
    int cityId_ = 0;
    bool finished_ = false;
};

}  // namespace game
