// Vehicles: purchase, capacity warning and saved records.
#include "game/core/vehicles_manager.h"

#include "game/core/city_manager.h"
#include "game/core/people_manager.h"
#include "game/core/slot_purchase.h"
#include "game/core/sprite_index.h"
#include "game/platform/notifications.h"
#include "game/platform/sfx_manager.h"

namespace game {

// Keeps the current city's vehicle slots in one vector and passes it, with this kind's sounds and
// events, to the slot functions shared with the other lists. On a load the stored records are
// parked first; the slots are then rebuilt from the economy tables and the records applied to
// them. Pointers and spans handed out refer to that vector, so they must not be kept across a
// load, which replaces it.
std::span<VehicleData> VehiclesManager::VehiclesAvailableInCurrentCity() {
    return std::span<VehicleData>(Vehicles).first(CityManager::AvailableSlotCount(Vehicles.size()));
}

std::span<const VehicleData> VehiclesManager::VehiclesAvailableInCurrentCity() const {
    // The count must not exceed the size passed in, as first() past the end is undefined.
    return std::span<const VehicleData>(Vehicles).first(CityManager::AvailableSlotCount(Vehicles.size()));
}

double VehiclesManager::VehiclesUtilization() const {
    const double demand = PeopleManager::CurrentPurchasesPerSec();
    // A demand of 30 against a capacity of 40 gives 0.75.
    return demand / VehiclesCapacity();
}

VehicleData* VehiclesManager::VehicleById(int32_t vehicleId) {
    for (VehicleData& v : Vehicles)
        if (v.ID == vehicleId) return &v;
    return nullptr;
}

bool VehiclesManager::CanBuildVehicle() const { return CanBuyNextSlot(Vehicles); }

bool VehiclesManager::BuildVehicle(int32_t buildingId) {
    // Must capture nothing, since SlotPurchase holds the sounds as a plain function pointer.
    const auto sounds = [] {
        SfxManager::Play("UIButtonTouch");
        SfxManager::PlayRandom("WorldCarEngineStart");
    };
    // The OFF event also serves as the first-marker event, ending the invitation that
    // CheckCapacity raises in city 0.
    return BuyNextSlot(Vehicles, buildingId, {sounds, OnVehicleBought, OnVehicleCapacityWargningOFF});
}

void VehiclesManager::SetUpVehicless(const std::vector<BuildingObjectSave>& records) {
    ApplyBuildingSaves(Vehicles, records, "Vehicles", CurrentCity().ID);
}

std::vector<SaveProperty> VehiclesManager::SaveProperties() {
    // Reading takes the live slots, but setting only parks the list until OnSaveLoaded. A city
    // reset drops this record and keeps CarTaps, which is tagged permanent.
    return {SaveRecordList<BuildingObjectSave>(
                "VehiclesSave", SAVE_CITY, [this] { return VehiclesSave(); },
                [this](std::vector<BuildingObjectSave> list) { SetVehiclesSave(std::move(list)); }),
            SaveDouble("CarTaps", SAVE_PERMANENT, CarTaps)};
}

void VehiclesManager::OnSaveLoaded() {
    // Has to precede the records, as a fresh table would discard what they had set.
    Vehicles = CitySlots(GetEconomyTables().Vehicles, CurrentCity().ID);
    SetUpVehicless(_vehiclesSave);
}

void VehiclesManager::CheckCapacity() {
    CheckSlotCapacity(
        Vehicles, VehiclesUtilization(), _capacityWarning, NotificationType::VehicleCapacity,
        [this] { return CapacityNotice("Cars_Utilization", NextVehicle() != nullptr, "Cars_BuyN", SpriteIndex::Vehicle); },
        OnVehicleCapacityWarningON, OnVehicleCapacityWargningOFF);
}

void VehiclesManager::DumpState(nlohmann::json& out) const {
    nlohmann::json& mine = out["VehiclesManager"];
    mine["VehiclesCapacity"] = VehiclesCapacity();
    mine["VehiclesUtilization"] = VehiclesUtilization();
    mine["VehiclesBuilt"] = VehiclesBuilt();
    mine["VehiclesCount"] = VehiclesCount();
}

void VehiclesManager::start() { StartRoutine(CapacityCheckRoutine([this] { CheckCapacity(); })); }

}  // namespace game
