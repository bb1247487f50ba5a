// Vehicles: purchase, capacity warning and saved records.
#include "game/core/vehicles_manager.h"

#include "engine/l10n/localization.h"
#include "engine/sched/waits.h"
#include "game/core/city_manager.h"
#include "game/core/game_manager.h"
#include "game/core/people_manager.h"
#include "game/core/sprite_index.h"
#include "game/platform/haptic_feedback.h"
#include "game/platform/notifications.h"
#include "game/platform/sfx_manager.h"

namespace game {

namespace {
int32_t CurrentCityId() { return CityManager::instance ? CityManager::instance->CurrentCity.ID : 0; }
}  // namespace

std::span<VehicleData> VehiclesManager::VehiclesAvailableInCurrentCity() {
    return std::span<VehicleData>(Vehicles).first(CityManager::AvailableSlotCount(Vehicles.size()));
}

std::span<const VehicleData> VehiclesManager::VehiclesAvailableInCurrentCity() const {
    return std::span<const VehicleData>(Vehicles).first(CityManager::AvailableSlotCount(Vehicles.size()));
}

double VehiclesManager::VehiclesUtilization() const {
    const double demand = PeopleManager::Instance ? PeopleManager::Instance->TotalPurchasesPerSec() : 0;
    return demand / VehiclesCapacity();
}

VehicleData* VehiclesManager::VehicleById(int32_t vehicleId) {
    for (VehicleData& v : Vehicles)
        if (v.ID == vehicleId) return &v;
    return nullptr;
}

bool VehiclesManager::CanBuildVehicle() const {
    const VehicleData* next = NextVehicle();
    return next && GameManager::instance && GameManager::instance->Money >= next->BuildCostReduced();
}

bool VehiclesManager::BuildVehicle(int32_t buildingId) {
    if (!CanBuildVehicle()) {
        SfxManager::Play("UIResearchUnable");
        HapticFeedback::Trigger(FeedbackType::Warning);
        return false;
    }
    VehicleData& next = *NextVehicle();
    GameManager::instance->SubstractMoney(next.BuildCostReduced());
    next.Build(buildingId);
    SfxManager::Play("UIButtonTouch");
    SfxManager::PlayRandom("WorldCarEngineStart");
    HapticFeedback::Trigger(FeedbackType::Success);
    OnVehicleBought.Invoke();
    // The first vehicle of the game removes the marker that invited buying it.
    if (CurrentCityId() == 0 && VehiclesBuilt() == 1) OnVehicleCapacityWargningOFF.Invoke();
    return true;
}

void VehiclesManager::SetUpVehicless(const std::vector<BuildingObjectSave>& records) {
    ApplyBuildingSaves(Vehicles, records, "Vehicles", CurrentCityId());
}

std::vector<SaveProperty> VehiclesManager::SaveProperties() {
    return {SaveRecordList<BuildingObjectSave>(
                "VehiclesSave", SAVE_CITY, [this] { return VehiclesSave(); },
                [this](std::vector<BuildingObjectSave> list) { SetVehiclesSave(std::move(list)); }),
            SaveDouble("CarTaps", SAVE_PERMANENT, CarTaps)};
}

void VehiclesManager::OnSaveLoaded() {
    Vehicles = CitySlots(GetEconomyTables().Vehicles, CurrentCityId());
    SetUpVehicless(_vehiclesSave);
}

void VehiclesManager::CheckCapacity() {
    if (CurrentCityId() == 0 && VehiclesBuilt() == 0) OnVehicleCapacityWarningON.Invoke();
    _capacityWarning.Check(
        VehiclesUtilization(), NotificationType::VehicleCapacity,
        [this] {
            std::string text = engine::Term("Cars_Utilization");
            if (NextVehicle()) {
                // Appended piece by piece: GCC 12 warns falsely on "\n" + a temporary string.
                text += '\n';
                text += engine::Term("Cars_BuyN");
                text += ' ';
                text += SpriteTag(SpriteIndex::Vehicle);
            }
            return text;
        },
        OnVehicleCapacityWarningON, OnVehicleCapacityWargningOFF);
}

void VehiclesManager::DumpState(nlohmann::json& out) const {
    nlohmann::json& mine = out["VehiclesManager"];
    mine["VehiclesCapacity"] = VehiclesCapacity();
    mine["VehiclesUtilization"] = VehiclesUtilization();
    mine["VehiclesBuilt"] = VehiclesBuilt();
    mine["VehiclesCount"] = VehiclesCount();
}

void VehiclesManager::start() { StartRoutine(CapacityCheckRoutine()); }

engine::Routine VehiclesManager::CapacityCheckRoutine() {
    co_await engine::Frames(2);
    for (;;) {
        CheckCapacity();
        co_await engine::Seconds(1);
    }
}

}  // namespace game
