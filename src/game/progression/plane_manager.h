// The planes' manager: the count of packages ever caught, which the missions and the statistics read.
#pragma once

#include <cstdint>
#include <climits>
#include <vector>

#include "engine/app/state_dump.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "game/persistence/save_property.h"

namespace game {

class PlaneManager : public engine::Component, public ISaveProperties, public ISaveable, public engine::IStateDump {
public:
    static inline PlaneManager* instance = nullptr;
    // The count of the published manager, 0 while there is none.
    static int32_t CurrentPackagesCaught() { return instance ? instance->LifetimePackagesCaught : 0; }
    // A package was caught from a plane (the planes raise it as PlaneObject::OnPackageCaught).
    static inline engine::Event<> OnPackageCaught;

    int32_t LifetimePackagesCaught = 0;  // Permanent

    std::vector<SaveProperty> SaveProperties() override {
        return {SaveInt("LifetimePackagesCaught", SAVE_PERMANENT, LifetimePackagesCaught)};
    }
    void OnSaveLoaded() override {}
    void DumpState(nlohmann::json& out) const override {
        out["PlaneManager"]["LifetimePackagesCaught"] = LifetimePackagesCaught;
    }

protected:
    void awake() override {
        Publish(instance);
        // Saturates rather than wrapping: a counter past the range of its type stays at the top.
        Listen(OnPackageCaught, [this] {
            if (LifetimePackagesCaught < INT32_MAX) ++LifetimePackagesCaught;
        });
    }
};

}  // namespace game
