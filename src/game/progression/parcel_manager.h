// The parcels' manager; for now only the count of parcels opened, which the missions read. The
// slots, unlocking and opening come with the parcels themselves.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/app/state_dump.h"
#include "engine/scene/component.h"
#include "game/persistence/save_property.h"

namespace game {

class ParcelManager : public engine::Component, public ISaveProperties, public ISaveable, public engine::IStateDump {
public:
    static inline ParcelManager* Instance = nullptr;
    // The count of the published manager, 0 while there is none.
    static int32_t CurrentOpenedParcels() { return Instance ? Instance->OpenedParcels : 0; }

    int32_t OpenedParcels = 0;  // Permanent: parcels opened so far

    std::vector<SaveProperty> SaveProperties() override {
        return {SaveInt("OpenedParcels", SAVE_PERMANENT, OpenedParcels)};
    }
    void OnSaveLoaded() override {}
    void DumpState(nlohmann::json& out) const override { out["ParcelManager"]["OpenedParcels"] = OpenedParcels; }

protected:
    void awake() override { Publish(Instance); }
};

}  // namespace game
