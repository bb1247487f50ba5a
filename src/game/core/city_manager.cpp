// Cities: the current city, its value, the unlock and the move to the next city.
#include "game/core/city_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/numeric.h"
#include "engine/l10n/localization.h"
#include "engine/sched/waits.h"
#include "engine/time/game_time.h"
#include "game/core/businesses_manager.h"
#include "game/core/game_manager.h"
#include "game/core/houses_manager.h"
#include "game/core/prestidge_manager.h"
#include "game/core/vehicles_manager.h"
#include "game/persistence/save_manager.h"
#include "game/platform/notifications.h"
#include "game/progression/upgrades_manager.h"

namespace game {

// Keeps the current city, values it by its income and moves the player along the chain of cities.
// A routine checks once a second whether that value reaches the next city's threshold and latches
// the unlock in PrestigeAble, which CityPrestideUp needs and then clears. Moves change CurrentCity
// first and fire OnCityPrestige afterwards, so listeners see the new city. CurrentCity is a copy
// of a table row, whereas the lookups return pointers into the table. A stored city ID waits in
// _currentCityID until OnSaveLoaded applies it.
const std::vector<City>& CityManager::Cities() const { return GetEconomyTables().Cities; }

// With 20 slots and 12 Buildings the result is 12; with 30 Buildings it is 20. The check for zero
// or less also keeps a negative number from becoming a huge size_t in the cast.
size_t CityManager::AvailableSlotCount(size_t count) {
    if (!instance || instance->CurrentCity.Buildings <= 0) return 0;
    return std::min(count, static_cast<size_t>(instance->CurrentCity.Buildings));
}

const City* CityManager::CityByID(int32_t id) const {
    for (const City& city : Cities())
        if (city.ID == id) return &city;
    return nullptr;
}

// A result of 0 can simply mean the last city, so CanPrestige tests for a next city itself instead
// of comparing with this value.
double CityManager::PrestidgeCityValue() const {
    const City* next = NextCity();
    return next ? next->MinPreviousCityValue : 0;
}

// An income of 2 per second with a valuation factor of 1 gives 2 × 86400 = 172800. Without a game
// manager the income counts as 0.
double CityManager::CityValue() const {
    const double moneyPerSec = GameManager::instance ? GameManager::instance->MoneyPerSec() : 0;
    return engine::FiniteAmount(moneyPerSec * 60 * 60 * 24 * UpgradesManager::Get(ReferenceValue::E_CityValuation));
}

void CityManager::SetCityByID(int32_t id) {
    if (const City* city = CityByID(id)) {
        CurrentCity = *city;
        return;
    }
    engine::Log("City " + std::to_string(id) + " does not exist; city 0 is current instead");
    LoadCities();
}

void CityManager::LoadCities() {
    // The cities table is checked to start with city 0 when it is read.
    if (const City* first = CityByID(0)) CurrentCity = *first;
}

bool CityManager::CanPrestige() const {
    const City* next = NextCity();
    return next && CityValue() >= next->MinPreviousCityValue;
}

// Once set, PrestigeAble stays true even if the city value later drops below the threshold, and
// the notification is not repeated.
void CityManager::CheckNextCity() {
    if (PrestigeAble || !CanPrestige()) return;
    PrestigeAble = true;
    ShowNotification(NotificationType::UpgradeCity, "", true);
    OnCanPrestige.Invoke();
}

// Relies on the latched unlock rather than asking CanPrestige again, so a drop in income after the
// unlock does not block the move.
void CityManager::CityPrestideUp() {
    const City* next = NextCity();
    if (!next || !PrestigeAble) return;
    // Returning here leaves both the city and the unlock untouched, so the move can be tried again
    // later.
    if (SaveManager::RefuseWhileReplacing("CityManager: the move to the next city")) return;
    CurrentCity = *next;
    // The unlock belongs to the city that was left: a second call must not skip a city.
    PrestigeAble = false;
    OnCityPrestige.Invoke();
}

void CityManager::LoadCityFromCloud(int32_t cityId) {
    if (SaveManager::RefuseWhileReplacing("CityManager: the cloud save's city")) return;
    SetCityByID(cityId);
    OnCityPrestige.Invoke();
}

// Ignores PrestigeAble and the threshold. At the last city CurrentCity stays as it is, yet
// OnCityPrestige still fires.
void CityManager::LoadNextCityHack() {
    if (SaveManager::RefuseWhileReplacing("CityManager: the next city (cheat)")) return;
    if (const City* next = NextCity()) CurrentCity = *next;
    OnCityPrestige.Invoke();
}

void CityManager::LoadPreviousCityHack() {
    if (SaveManager::RefuseWhileReplacing("CityManager: the previous city (cheat)")) return;
    if (const City* previous = PreviousCity()) CurrentCity = *previous;
    OnCityPrestige.Invoke();
}

// Searches by Level, while NextCity goes by ID + 1. The first match in table order wins.
const City* CityManager::GetNext(const City& city) const {
    for (const City& c : Cities())
        if (c.Level() == city.Level() + 1) return &c;
    return nullptr;
}

const City* CityManager::GetPrevious(const City& city) const {
    for (const City& c : Cities())
        if (c.Level() == city.Level() - 1) return &c;
    return nullptr;
}

namespace {
// Every slot of the available list is built (false for an empty list: nothing loaded yet).
template <class Slot>
bool AllBuilt(std::span<const Slot> slots) {
    if (slots.empty()) return false;
    for (const Slot& s : slots)
        if (!s.Built) return false;
    return true;
}
}  // namespace

// Runs after each house, store or vehicle purchase and once at start. It keeps no record of having
// shown the notice, so the notice can appear again at a later start while the conditions still
// hold.
void CityManager::CheckHelpNotification() {
    if (CurrentCity.ID != 0) return;
    if (PrestidgeManager::instance && PrestidgeManager::instance->Prestiges > 0) return;
    const HousesManager* houses = HousesManager::Instance;
    const BusinessesManager* stores = BusinessesManager::Instance;
    const VehiclesManager* vehicles = VehiclesManager::Instance;
    // All three managers are needed, because one missing list would leave the question of a full
    // city open.
    if (!houses || !stores || !vehicles) return;
    if (!AllBuilt(houses->HousesAvailableInCurrentCity()) || !AllBuilt(stores->BusinessesAvailableInCurrentCity()) ||
        !AllBuilt(vehicles->VehiclesAvailableInCurrentCity()))
        return;
    ShowNotification(NotificationType::UpgradeCity,
                     engine::Format(engine::Term("Houses_NoSpace"), CurrentCity.Name) + "\n\n" +
                         engine::Term("City_UpgradeEarnings") + "\n\n" + engine::Term("Tutorial_CheckCityValue"),
                     true);
}

std::vector<SaveProperty> CityManager::SaveProperties() {
    return {SaveProperty{"CurrentCityID", SAVE_PRESTIGE, [this] { return engine::serial::Value(CurrentCityID()); },
                         [this](const engine::serial::Value& v, std::string& error) {
                             int32_t id = 0;
                             // Only the type is checked here; whether a city with this ID exists
                             // is settled in SetCityByID when the load finishes.
                             if (!StoredInt(v, id)) {
                                 error = "expected a 32-bit integer";
                                 return false;
                             }
                             SetCurrentCityID(id);
                             return true;
                         }}};
}

// If no ID was stored, _currentCityID is still 0 and the first city is chosen. The unlock is not
// saved, so it must be earned again by the next periodic check, which may notify the player once
// more.
void CityManager::OnSaveLoaded() {
    LoadCities();
    SetCityByID(_currentCityID);
    PrestigeAble = false;
}

void CityManager::DumpState(nlohmann::json& out) const {
    nlohmann::json& mine = out["CityManager"];
    mine["CurrentCityID"] = CurrentCityID();
    mine["CurrentCityName"] = CurrentCity.Name;
    mine["CityValue"] = CityValue();
    mine["PrestidgeCityValue"] = PrestidgeCityValue();
    // CanPrestige is computed live and PrestigeAble is latched, so the two can differ, for example
    // just before the next check.
    mine["CanPrestige"] = CanPrestige();
    mine["PrestigeAble"] = PrestigeAble;
    mine["CurrentCitySceneIndex"] = CurrentCitySceneIndex();
}

void CityManager::awake() {
    Publish(instance);
    LoadCities();  // a valid city until the save names the stored one
}

// Listens for purchases before announcing the city. The direct help check at the end covers a city
// whose slots were all built in the save, where no purchase would trigger it.
void CityManager::start() {
    Listen(HousesManager::OnHouseBought, [this] { CheckHelpNotification(); });
    Listen(BusinessesManager::OnBusinessBought, [this] { CheckHelpNotification(); });
    Listen(VehiclesManager::OnVehicleBought, [this] { CheckHelpNotification(); });
    StartRoutine(NextCityCheck());
    CityLoaded.Invoke();
    CheckHelpNotification();
    Invoke([] { engine::Log("City loaded: " + std::to_string(engine::Time::realtimeSinceStartup())); }, 0.1);
}

// Checks before the first wait, so a city already over the threshold need not wait a second. The
// co_await is what hands control back; without it the endless loop would never yield.
engine::Routine CityManager::NextCityCheck() {
    for (;;) {
        CheckNextCity();
        co_await engine::Seconds(1);
    }
}

}  // namespace game
