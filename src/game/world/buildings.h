// The buildings of a city scene and their bridge to the economy: which record a building shows, its
// not-built and built looks, the coin marker over affordable plots, taps, warning cones, walkers
// leaving houses, cars leaving garages, the bank, and the per-scene helpers (registry, build effect,
// coin textures, city name, scene marker).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/sched/routine.h"
#include "engine/text/layout.h"
#include "game/world/info_cone.h"

namespace engine {
class SceneObject;
class Transform;
struct TouchInfo;
namespace render {
struct Texture;
}
namespace render3d {
class MeshRenderer;
class ParticleSystem;
}  // namespace render3d
}  // namespace engine

namespace game {

// Texts, bubbles and hands over the world draw under the interface.
inline constexpr int kWorldOverlayOrder = -100;

struct BusinessData;
struct HouseData;
class BankBuilding;
class BusinessBuilding;
class HouseBuilding;
class VehicleObject;

// The coin marker's two textures.
class TexturesDatabase : public engine::Component {
public:
    static inline TexturesDatabase* Instance = nullptr;
    const engine::render::Texture* CoinColor = nullptr;
    const engine::render::Texture* CoinGrayscale = nullptr;

protected:
    void awake() override { Publish(Instance); }
};

// The coin over a plot: coloured while the next building of its kind is affordable, grey otherwise.
class Coin : public engine::Component {
public:
    // The material property the coin's look is drawn from.
    static const char* const BaseMap;
    void SetCoin(bool active);
    engine::render3d::MeshRenderer* meshRenderer() const { return _meshRenderer; }

protected:
    void awake() override;

private:
    engine::render3d::MeshRenderer* _meshRenderer = nullptr;
};

// One build effect for the whole city, moved to whichever building was just bought.
class BuildParticleObject : public engine::Component {
public:
    static inline BuildParticleObject* Instance = nullptr;
    engine::render3d::ParticleSystem* particles = nullptr;

    // Plays the effect over the box collider on `parent`.
    void SetupParticle(engine::Transform& parent);
    void ParticlePlay();

protected:
    void awake() override;
    void onDestroy() override;
};

// What houses and stores share: the two looks, the coin, the citizens' points, taps and cones.
// Build it inactive, set the fields, then activate: the coin is looked up when it wakes.
class PlotBuilding : public engine::Component {
public:
    static constexpr const char* GrayscalePropertyName = "Vector1_EAB257F7";

    int32_t BuildingId = -1;
    engine::SceneObject* notBuilt = nullptr;
    engine::SceneObject* built = nullptr;
    engine::SceneObject* personDestinationPoint = nullptr;
    engine::SceneObject* personDestinationPoint2 = nullptr;
    engine::render3d::MeshRenderer* coinRenderer = nullptr;

    // Brings the look in line with the record.
    void SetUp();
    void SetCoin();
    // Shows (hides) every warning cone of the building, inactive ones included.
    void SetWarningCones(bool on);
    Coin* coin() const { return _coin; }

protected:
    // The record is bought.
    virtual bool RecordBuilt() const = 0;
    // The next building of this kind is affordable.
    virtual bool CanBuildNext() const = 0;
    virtual double EffectDelay() const = 0;  // seconds after the load before a purchase shows the effect
    virtual double PulseWait() const = 0;
    virtual void OnTapped() = 0;
    virtual void Subscribe() = 0;  // to its kind's events, for the building's life

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    void OnTap(const engine::TouchInfo& touch);
    engine::Routine CoinRoutine();
    engine::Routine PulseRoutine();
    void Pulse();

    Coin* _coin = nullptr;
    WarningCones cones_;
    double wokeAt_ = 0;
    bool started_ = false;
};

class HouseBuilding final : public PlotBuilding {
public:
    HouseData* House() const;
    HouseData* Record() const { return House(); }
    void OpenPanel();
    void OpenPanel(float delay);
    void HouseWarningOn() { SetWarningCones(true); }
    void HouseWarningOff() { SetWarningCones(false); }

protected:
    bool RecordBuilt() const override;
    bool CanBuildNext() const override;
    double EffectDelay() const override { return 1; }
    double PulseWait() const override { return 1.11; }
    void OnTapped() override;
    void Subscribe() override;
    void start() override;

private:
    engine::Routine WalkersRoutine();
};

class BusinessBuilding final : public PlotBuilding {
public:
    BusinessData* Business() const;
    BusinessData* Record() const { return Business(); }
    void OpenPanel();
    void OpenPanel(float delay);
    void OnBusinessCapacityWargningON() { SetWarningCones(true); }
    void OnBusinessCapacityWargningOFF() { SetWarningCones(false); }

protected:
    bool RecordBuilt() const override;
    bool CanBuildNext() const override;
    double EffectDelay() const override { return 2; }
    double PulseWait() const override { return 1; }
    void OnTapped() override;
    void Subscribe() override;
};

// A parking garage: starts its bought cars one after another, pass after pass.
// A parking garage: sends its bought cars out, shows its own warning cones with the vehicle
// warnings, and takes taps for its cars: a tap on the garage acts as a tap on its next car for sale
// or, with all of them bought, on the parked car nearest the finger.
class ParkingBuilding : public engine::Component {
public:
    const std::vector<VehicleObject*>& vehicleObjects() const { return _vehicleObjects; }
    // The car a tap on the garage at `screenPoint` stands for (nullptr without cars).
    VehicleObject* CarForTap(glm::vec2 screenPoint) const;

protected:
    void awake() override;
    void start() override;

private:
    engine::Routine Departures();
    void OnTap(const engine::TouchInfo& touch);
    std::vector<VehicleObject*> _vehicleObjects;
    WarningCones cones_;  // every cone below the garage, its cars' included
};

// The bank: built while the doubled offline earnings are on.
class BankBuilding : public engine::Component {
public:
    static constexpr const char* GrayscalePropertyName = "Vector1_EAB257F7";
    // The doubled offline earnings flag of the boosts (false while no boosts exist).
    static bool X2Offline();

    engine::SceneObject* notBuilt = nullptr;
    engine::SceneObject* built = nullptr;
    engine::render3d::MeshRenderer* coinRenderer = nullptr;

    void SetUp();

protected:
    void awake() override;
    void start() override;

private:
    double wokeAt_ = 0;
};

// The registry of a city scene's buildings and cars, and the station's start points.
class BuildingsManager : public engine::Component {
public:
    static inline BuildingsManager* Instance = nullptr;

    std::vector<engine::Transform*> startPoints;
    std::vector<HouseBuilding*> HouseBuildings;
    std::vector<BusinessBuilding*> BusinessBuildings;
    std::vector<VehicleObject*> VehiclesObjects;
    BankBuilding* bankBuilding = nullptr;

    HouseBuilding* HouseBuildingByHouseId(int32_t id) const;
    BusinessBuilding* BusinessBuildingByBusinessId(int32_t id) const;

protected:
    // Collects the active buildings among its descendants.
    void awake() override;
    void onDestroy() override;
};

// Marks the scene of a city; raised once per load.
class CityScene : public engine::Component {
public:
    static inline engine::Event<int> OnCityLoaded;
    int32_t CityId = 0;

protected:
    void awake() override;
};

// The city's name standing in the world, drawn over the ground as a label that follows its point.
class CityName : public engine::Component {
public:
    std::string text;
    float fontSize = 34;  // pixels at a 540-wide screen

protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;

private:
    int layer_ = 0;
    std::string laidOutText_;
    float laidOutScale_ = 0;
    engine::text::TextLayout layout_, shadowLayout_;
};

}  // namespace game
