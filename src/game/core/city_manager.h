// The chain of cities: the current city, its value, the unlock of the next city and the move to it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/app/state_dump.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "game/core/economy_tables.h"
#include "game/persistence/save_property.h"

namespace game {

class CityManager : public engine::Component, public ISaveProperties, public ISaveable, public engine::IStateDump {
public:
    static inline CityManager* instance = nullptr;
    static constexpr int32_t CitySceneOffset = 4;  // city n lives in scene n + 4

    // The current city changed; its scene must be loaded (the game manager does that).
    static inline engine::Event<> OnCityPrestige;
    // The move to the next city just became possible.
    static inline engine::Event<> OnCanPrestige;
    // Once each time the manager starts in a freshly loaded city.
    static inline engine::Event<> CityLoaded;

    City CurrentCity;
    // The move to the next city has been unlocked since this city was loaded.
    bool PrestigeAble = false;

    // Persisted (Prestige): reads the current city's ID; a stored value is applied at load.
    int32_t CurrentCityID() const { return CurrentCity.ID; }
    void SetCurrentCityID(int32_t id) { _currentCityID = id; }

    int32_t CurrentCitySceneIndex() const { return CurrentCity.ID + CitySceneOffset; }
    const std::vector<City>& Cities() const;
    bool HasNextCity() const { return CityByID(CurrentCity.ID + 1) != nullptr; }
    const City* NextCity() const { return CityByID(CurrentCity.ID + 1); }
    bool HasPreviousCity() const { return CityByID(CurrentCity.ID - 1) != nullptr; }
    const City* PreviousCity() const { return CityByID(CurrentCity.ID - 1); }
    // The city value the next city needs (0 when there is none).
    double PrestidgeCityValue() const;
    // One day of base income, scaled by E_CityValuation.
    double CityValue() const;

    // How many of a slot list's `count` entries the current city uses (its Buildings, at most
    // `count`); 0 while no city manager exists.
    static size_t AvailableSlotCount(size_t count);

    const City* CityByID(int32_t id) const;
    // Makes that city current; an ID no city has falls back to city 0 (logged).
    void SetCityByID(int32_t id);
    void LoadCities();  // city 0 current

    bool CanPrestige() const;  // a next city exists and CityValue reaches its threshold
    // Unlocks the move once per city: notification and OnCanPrestige.
    void CheckNextCity();
    // The move itself, once unlocked: the next city becomes current and OnCityPrestige fires.
    void CityPrestideUp();
    // After a cloud save was adopted: that city becomes current and OnCityPrestige fires.
    void LoadCityFromCloud(int32_t cityId);
    // Cheat panel: move without any check.
    void LoadNextCityHack();
    void LoadPreviousCityHack();

    // The city whose Level is one more / one less than the given city's.
    bool HasNext(const City& city) const { return GetNext(city) != nullptr; }
    const City* GetNext(const City& city) const;
    bool HasPrevious(const City& city) const { return GetPrevious(city) != nullptr; }
    const City* GetPrevious(const City& city) const;

    // In the first city before any prestige: once every available slot is bought, tells the
    // player to look at the city value.
    void CheckHelpNotification();

    std::vector<SaveProperty> SaveProperties() override;
    void OnSaveLoaded() override;
    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override;
    void start() override;

private:
    engine::Routine NextCityCheck();

    int32_t _currentCityID = 0;
};

}  // namespace game
