// The planes' manager; for now only the count of packages caught, which the missions and the
// statistics read. The planes and their packages come with the planes themselves.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/app/state_dump.h"
#include "engine/scene/component.h"
#include "game/persistence/save_property.h"

namespace game {

class PlaneManager : public engine::Component, public ISaveProperties, public ISaveable, public engine::IStateDump {
public:
    static inline PlaneManager* instance = nullptr;
    // The count of the published manager, 0 while there is none.
    static int32_t CurrentPackagesCaught() { return instance ? instance->LifetimePackagesCaught : 0; }

    int32_t LifetimePackagesCaught = 0;  // Permanent

    std::vector<SaveProperty> SaveProperties() override {
        return {SaveInt("LifetimePackagesCaught", SAVE_PERMANENT, LifetimePackagesCaught)};
    }
    void OnSaveLoaded() override {}
    void DumpState(nlohmann::json& out) const override {
        out["PlaneManager"]["LifetimePackagesCaught"] = LifetimePackagesCaught;
    }

protected:
    void awake() override { Publish(instance); }
};

}  // namespace game
