// Vehicles: the current city's vehicle slots, their purchase and capacity warning, and car taps.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/app/state_dump.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "game/core/businesses_manager.h"
#include "game/core/capacity_warning.h"
#include "game/core/economy_tables.h"
#include "game/persistence/save_property.h"

namespace game {

class VehiclesManager : public engine::Component, public ISaveProperties, public ISaveable, public engine::IStateDump {
public:
    static inline VehiclesManager* Instance = nullptr;
    static constexpr double kWarningUtilization = CapacityWarning::kWarningUtilization;

    static inline engine::Event<> OnVehicleBought;
    static inline engine::Event<> OnVehicleCapacityWarningON;
    static inline engine::Event<> OnVehicleCapacityWargningOFF;

    // The current city's slots, in table order (filled when the save is loaded).
    std::vector<VehicleData> Vehicles;
    double CarTaps = 0;  // Permanent: taps on moving vehicles

    // Persisted (City).
    std::vector<BuildingObjectSave> VehiclesSave() const { return BuildingSaves(Vehicles); }
    void SetVehiclesSave(std::vector<BuildingObjectSave> list) { _vehiclesSave = std::move(list); }

    std::span<VehicleData> VehiclesAvailableInCurrentCity();
    std::span<const VehicleData> VehiclesAvailableInCurrentCity() const;
    double VehiclesCapacity() const { return BuiltCapacity(Vehicles); }
    // TotalPurchasesPerSec / VehiclesCapacity (NaN or infinite without a built vehicle).
    double VehiclesUtilization() const;
    int32_t VehiclesCount() const { return static_cast<int32_t>(Vehicles.size()); }
    int32_t VehiclesBuilt() const { return CountBuilt(Vehicles); }
    VehicleData* NextVehicle() { return NextSlot(Vehicles); }
    const VehicleData* NextVehicle() const { return NextSlot(Vehicles); }

    VehicleData* VehicleByBuildingId(int32_t buildingId) { return SlotByBuildingId(Vehicles, buildingId); }
    VehicleData* VehicleById(int32_t vehicleId);
    bool CanBuildVehicle() const;
    bool BuildVehicle(int32_t buildingId);
    void SetUpVehicless(const std::vector<BuildingObjectSave>& records);

    std::vector<SaveProperty> SaveProperties() override;
    void OnSaveLoaded() override;
    void DumpState(nlohmann::json& out) const override;

    void CheckCapacity();  // one step of the capacity check (normally every second)

protected:
    void awake() override { Publish(Instance); }
    void start() override;

private:
    std::vector<BuildingObjectSave> _vehiclesSave;
    CapacityWarning _capacityWarning;
};

}  // namespace game
