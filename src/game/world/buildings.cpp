// Buildings in the world: looks, coins, taps, cones, walkers, departures, the bank and the helpers.
#include "game/world/buildings.h"

#include <algorithm>
#include <stdexcept>

#include <glm/geometric.hpp>

#include "engine/core/format.h"
#include "engine/core/random.h"
#include "engine/input/gestures.h"
#include "engine/physics/physics.h"
#include "engine/render/batch2d.h"
#include "engine/render/icon_sheet.h"
#include "engine/render/renderer2d.h"
#include "engine/render3d/components.h"
#include "engine/render3d/material.h"
#include "engine/render3d/particles.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/sched/waits.h"
#include "engine/text/layout.h"
#include "engine/time/game_time.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "game/core/businesses_manager.h"
#include "game/core/city_manager.h"
#include "game/core/houses_manager.h"
#include "game/core/vehicles_manager.h"
#include "game/platform/haptic_feedback.h"
#include "game/platform/sfx_manager.h"
#include "game/progression/boosts_manager.h"
#include "game/world/building_requests.h"
#include "game/world/person_pool.h"
#include "game/world/vehicle_object.h"

namespace game {

// ---------------------------------------------------------------------------------------------
// Helpers of the scene

namespace {
// The build effect over the first box collider of a building's built look.
void PlayBuildEffect(engine::SceneObject& built) {
    auto* box = built.GetComponentInChildren<engine::physics::BoxCollider>(true);
    // With no box collider in the look, or no particle object present, the building simply appears
    // without the effect.
    if (box && BuildParticleObject::Instance) BuildParticleObject::Instance->SetupParticle(box->transform());
}
}  // namespace


const char* const Coin::BaseMap = engine::render3d::kMainTexProperty;

void Coin::awake() { _meshRenderer = GetComponent<engine::render3d::MeshRenderer>(); }

void Coin::SetCoin(bool active) {
    // With no renderer, material or texture database the coin keeps the look it has; a later call
    // can still set it.
    if (!_meshRenderer || !_meshRenderer->material || !TexturesDatabase::Instance) return;
    _meshRenderer->material->SetTexture(BaseMap, active ? TexturesDatabase::Instance->CoinColor
                                                        : TexturesDatabase::Instance->CoinGrayscale);
}

void BuildParticleObject::awake() {
    Publish(Instance);
    if (!particles) particles = GetComponent<engine::render3d::ParticleSystem>();
}

void BuildParticleObject::onDestroy() {
}

void BuildParticleObject::SetupParticle(engine::Transform& parent) {
    // The collider must sit on the parent object itself, because its centre and size are read in
    // that object's own space. Without one the emitter stays where it is.
    auto* box = parent.object().GetComponent<engine::physics::BoxCollider>();
    if (!particles || !box) return;
    particles->shapePosition = box->center;
    // A fifth larger than the collider on each axis, so particles also appear outside the walls: a
    // box of 10 by 5 by 10 emits from 12 by 6 by 12.
    particles->shapeScale = box->size * 1.2f;
    // Under the building at the same local placement, so the emitter's box is the building's.
    const glm::vec3 p = transform().localPosition();
    const glm::quat r = transform().localRotation();
    const glm::vec3 s = transform().localScale();
    // The same emitter serves every building and is moved from one to the next, so an effect asked
    // for while another plays takes the emitter away from the first.
    transform().SetParent(&parent, false);
    transform().setLocalPosition(p);
    transform().setLocalRotation(r);
    transform().setLocalScale(s);
    // Stopped at the new place and started by ParticlePlay 0.05 s later, so an effect still
    // running from an earlier building begins again here.
    particles->Stop();
    Invoke([this] { ParticlePlay(); }, 0.05);
}

void BuildParticleObject::ParticlePlay() {
    if (particles) particles->Play();
}

// ---------------------------------------------------------------------------------------------
// Houses and stores

void PlotBuilding::awake() {
    // SetUp measures from this moment to tell a look restored while the city loads from one that
    // changes during play.
    wokeAt_ = engine::Time::time();
    _coin = GetComponentInChildren<Coin>();
    // A building without a coin among its children is a scene error, reported by object name as
    // soon as the building wakes.
    if (!_coin) throw std::logic_error(engine::Format("You have to setup coin first on {0}", object().name()));
}

void PlotBuilding::start() {
    Subscribe();
    Listen(engine::Gestures::OnSimpleTap, [this](const engine::TouchInfo& t) { OnTap(t); });
    // Tells onDestroy that the pulse routine was launched and may have left a tween behind.
    started_ = true;
    SetUp();
    StartRoutine(CoinRoutine());
    StartRoutine(PulseRoutine());
}

void PlotBuilding::onDestroy() {
    if (!started_) return;
    // The pulse's tween and its completion callback both hold this transform, so they must end
    // before it goes away.
    if (coinRenderer) engine::Tweens::Kill(coinRenderer->transform());
}

void PlotBuilding::SetUp() {
    // The record decides the look, and the effect needs a real switch to the built one. A house
    // already built in the save switches within EffectDelay of waking and stays quiet; one bought
    // a minute later plays it. A repeated call finds the built look active and plays nothing.
    const bool isBuilt = RecordBuilt();
    // Decided before the look changes, played after it, so the effect starts under a shown building.
    const bool effect = engine::Time::time() - wokeAt_ > EffectDelay() && isBuilt && built && !built->activeSelf();
    if (notBuilt) notBuilt->SetActive(!isBuilt);
    if (built) built->SetActive(isBuilt);
    if (effect) PlayBuildEffect(*built);
    SetCoin();
}

void PlotBuilding::SetCoin() {
    // CanBuildNext asks the manager about the next building of this kind, not about this plot, so
    // the coins of all houses change together, as do those of all stores.
    if (_coin) _coin->SetCoin(CanBuildNext());
}

void PlotBuilding::SetWarningCones(bool on) { cones_.Show(*this, on); }

void PlotBuilding::OnTap(const engine::TouchInfo& touch) {
    // The interface lies over the city: a touch that began on it never reaches a building.
    if (BuildingPanelRequests::CityIsCovered() || touch.overUI) return;
    // The pick may be any part of the building, so the search climbs its parents: from a wall to
    // the built look to this object, where it matches. With nothing picked the loop does not run.
    for (const engine::SceneObject* o = touch.pickedObject.get(); o; o = o->parent()) {
        if (o == &object()) {
            OnTapped();
            return;
        }
    }
}

engine::Routine PlotBuilding::CoinRoutine() {
    // Checked once a second, since the answer can change without a purchase event. The routine
    // ends for good once the record is built; from then on only SetUp refreshes the coin.
    while (!RecordBuilt()) {
        SetCoin();
        co_await engine::Seconds(1);
    }
}

engine::Routine PlotBuilding::PulseRoutine() {
    for (;;) {
        co_await engine::Seconds(PulseWait());
        if (CanBuildNext()) {
            Pulse();
            // The pulse takes 0.5 s, so this second lets it finish before another can start,
            // however short PulseWait is.
            co_await engine::Seconds(1);
        }
    }
}

void PlotBuilding::Pulse() {
    if (!coinRenderer) return;
    engine::Transform& t = coinRenderer->transform();
    // Two yoyo loops of 0.25 s: up to 1.05, then back. The callback then writes exactly 1, so the
    // coin's resting scale has to be 1.
    engine::Tweens::ScaleTo(t, 1.05f, 0.25f)
        .SetEase(engine::Ease::OutQuad)
        .SetLoops(2, engine::LoopType::Yoyo)
        .OnComplete([&t] { t.setLocalScale(glm::vec3(1.0f)); });
}

HouseData* HouseBuilding::House() const {
    // Looked up on each call and never kept, so callers see the current record. It can be null,
    // which RecordBuilt takes as not built.
    return HousesManager::Instance ? HousesManager::Instance->HouseByBuildingId(BuildingId) : nullptr;
}

bool HouseBuilding::RecordBuilt() const {
    const HouseData* h = House();
    return h && h->Built;
}

bool HouseBuilding::CanBuildNext() const { return HousesManager::Instance && HousesManager::Instance->CanBuildHouse(); }

void HouseBuilding::OpenPanel() { BuildingPanelRequests::RequestHouse(BuildingId); }
void HouseBuilding::OpenPanel(float delay) { Invoke([this] { OpenPanel(); }, delay, "OpenPanel"); }

void HouseBuilding::OnTapped() {
    BuildingPanelRequests::RequestHouse(BuildingId);
    HapticFeedback::Trigger(FeedbackType::Selection);
}

void HouseBuilding::Subscribe() {
    // A purchase is announced to every house, not only to the one bought. Each rereads its own
    // record: the bought one changes its look and plays the effect, the others just refresh their
    // coins.
    Listen(HousesManager::OnHouseBought, [this] { SetUp(); });
    Listen(HousesManager::OnHouseCapacityWarningON, [this] { HouseWarningOn(); });
    Listen(HousesManager::OnHouseCapacityWargningOFF, [this] { HouseWarningOff(); });
}

void HouseBuilding::start() {
    // The shared start goes first for the events, the look and the coin; only houses add walkers
    // to it.
    PlotBuilding::start();
    StartRoutine(WalkersRoutine());
}

engine::Routine HouseBuilding::WalkersRoutine() {
    for (;;) {
        co_await engine::Seconds(engine::Random::Range(4.0, 12.0));
        const HouseData* h = House();
        // Asked afresh after each wait, so a house begins to send walkers without a restart once
        // it is built and holds enough people: none at 9, one a round from 10. The pool gets the
        // record's ID, not the BuildingId.
        if (h && h->Built && h->PeopleCount >= 10) PersonPool::SpawnWalkingPerson(h->ID);
    }
}

BusinessData* BusinessBuilding::Business() const {
    return BusinessesManager::Instance ? BusinessesManager::Instance->BusinessByBuildingId(BuildingId) : nullptr;
}

bool BusinessBuilding::RecordBuilt() const {
    const BusinessData* b = Business();
    return b && b->Built;
}

bool BusinessBuilding::CanBuildNext() const {
    return BusinessesManager::Instance && BusinessesManager::Instance->CanBuildBusiness();
}

void BusinessBuilding::OpenPanel() { BuildingPanelRequests::RequestStore(BuildingId); }
void BusinessBuilding::OpenPanel(float delay) { Invoke([this] { OpenPanel(); }, delay, "OpenPanel"); }

void BusinessBuilding::OnTapped() {
    BuildingPanelRequests::RequestStore(BuildingId);
    HapticFeedback::Trigger(FeedbackType::LightImpact);
}

void BusinessBuilding::Subscribe() {
    Listen(BusinessesManager::OnBusinessBought, [this] { SetUp(); });
    Listen(BusinessesManager::OnBusinessCapacityWarningON, [this] { OnBusinessCapacityWargningON(); });
    Listen(BusinessesManager::OnBusinessCapacityWargningOFF, [this] { OnBusinessCapacityWargningOFF(); });
}

// ---------------------------------------------------------------------------------------------
// Garages and the bank

void ParkingBuilding::awake() { _vehicleObjects = GetComponentsInChildren<VehicleObject>(); }

void ParkingBuilding::start() {
    Listen(VehiclesManager::OnVehicleCapacityWarningON, [this] { cones_.Show(*this, true); });
    Listen(VehiclesManager::OnVehicleCapacityWargningOFF, [this] { cones_.Show(*this, false); });
    Listen(engine::Gestures::OnSimpleTap, [this](const engine::TouchInfo& t) { OnTap(t); });
    StartRoutine(Departures());
}

VehicleObject* ParkingBuilding::CarForTap(glm::vec2 screenPoint) const {
    // While any car is still unbought, the first such car is the answer wherever the tap fell;
    // distance counts only once all are bought.
    for (VehicleObject* car : _vehicleObjects) {
        const VehicleData* record = car->Vehicle();
        if (record && !record->Built) return car;  // every car not bought stands for the next one for sale
    }
    const engine::render3d::Camera* camera = engine::render3d::Camera::main();
    VehicleObject* nearest = nullptr;
    float best = 0;
    for (VehicleObject* car : _vehicleObjects) {
        // Cars out driving are passed over. If all are out, the result is null and OnTap opens
        // nothing.
        if (car->Driving) continue;
        // Distances are taken on the screen: for a tap at (300, 400), a car at (310, 400) is 10
        // away and one at (360, 480) is 100 away, so the first wins. With no camera every car is
        // equally far, and the strict comparison keeps the first parked one.
        const glm::vec3 at = camera ? camera->WorldToScreenPoint(car->transform().position()) : glm::vec3(0.0f);
        const float d = glm::distance(glm::vec2(at), screenPoint);
        if (!nearest || d < best) nearest = car, best = d;
    }
    return nearest;
}

void ParkingBuilding::OnTap(const engine::TouchInfo& touch) {
    // Only the garage's own frame: a tap on one of its cars is that car's.
    if (BuildingPanelRequests::CityIsCovered() || touch.overUI || touch.pickedObject.get() != &object()) return;
    // The request carries the chosen car's BuildingId, not one of the garage's own.
    if (VehicleObject* car = CarForTap(touch.position)) BuildingPanelRequests::RequestCar(car->BuildingId);
}

engine::Routine ParkingBuilding::Departures() {
    co_await engine::Seconds(engine::Random::Range(0.5, 1.0));
    for (;;) {
        for (VehicleObject* car : _vehicleObjects) {
            const VehicleData* record = car->Vehicle();
            // The wait inside this branch makes the cars leave one after another. With three
            // parked cars a pass takes 1.5 to 3 s, and the pause after it another 1.5 to 3 s.
            if (record && record->Built && !car->Driving) {
                co_await engine::Seconds(engine::Random::Range(0.5, 1.0));
                car->Drive();
            }
        }
        // These waits are also what lets the frame go on when no car is ready: without them such a
        // pass would loop without ever yielding.
        co_await engine::Seconds(engine::Random::Range(1.0, 2.0));
        co_await engine::Seconds(engine::Random::Range(0.5, 1.0));
    }
}

void BankBuilding::awake() {
    wokeAt_ = engine::Time::time();
    Listen(BoostsManager::OnX2OfflineChanged, [this] {
        // Taken before SetUp and compared after it, so an event that leaves the look as it was
        // makes no sound.
        const bool wasBuilt = built && built->activeSelf();
        SetUp();
        // Only for a real change of look: not for the flag coming back with the save as a city loads
        // (the new bank just woke, the old one being replaced shows it already).
        if (built && built->activeSelf() != wasBuilt && engine::Time::time() - wokeAt_ > 1) SfxManager::Play("WorldBuild");
    });
}

void BankBuilding::start() {
    if (coinRenderer && coinRenderer->material) coinRenderer->material->SetFloat(GrayscalePropertyName, 0);
    SetUp();
}

bool BankBuilding::X2Offline() { return BoostsManager::Instance && BoostsManager::Instance->X2Offline(); }

void BankBuilding::SetUp() {
    const bool on = X2Offline();
    // The same rule as for houses and stores, with a fixed delay of 1 s: the effect is decided
    // while the old look still shows and played once the new one is active. A bank whose boost is
    // already on when the city loads appears quietly.
    const bool effect = engine::Time::time() - wokeAt_ > 1 && on && built && !built->activeSelf();
    if (notBuilt) notBuilt->SetActive(!on);
    if (built) built->SetActive(on);
    if (effect) PlayBuildEffect(*built);
}

// ---------------------------------------------------------------------------------------------
// Registry, scene marker, city name

void BuildingsManager::awake() {
    Publish(Instance);
    // The lists are gathered once, on waking, from the objects below this one; a building added
    // later would not be found by the lookups.
    HouseBuildings = GetComponentsInChildren<HouseBuilding>();
    BusinessBuildings = GetComponentsInChildren<BusinessBuilding>();
    VehiclesObjects = GetComponentsInChildren<VehicleObject>();
    const std::vector<BankBuilding*> banks = GetComponentsInChildren<BankBuilding>();
    // Only the first bank is kept; a city without one leaves the pointer null.
    bankBuilding = banks.empty() ? nullptr : banks.front();
}

void BuildingsManager::onDestroy() {
}

HouseBuilding* BuildingsManager::HouseBuildingByHouseId(int32_t id) const {
    // The ID belongs to the record, not to the building, so each building is asked for its current
    // record. Those without one are skipped, and an unknown ID gives null.
    for (HouseBuilding* b : HouseBuildings)
        if (const HouseData* h = b->House(); h && h->ID == id) return b;
    return nullptr;
}

BusinessBuilding* BuildingsManager::BusinessBuildingByBusinessId(int32_t id) const {
    for (BusinessBuilding* b : BusinessBuildings)
        if (const BusinessData* s = b->Business(); s && s->ID == id) return b;
    return nullptr;
}

void CityScene::awake() {
    if (OnCityLoaded.hasListeners()) OnCityLoaded.Invoke(CityId);
}

void CityName::start() {
    // Copied once at the start, so a later change of the city's name does not reach the label.
    // Until then the text is empty and the layer draws nothing.
    if (CityManager::instance) text = CityManager::instance->CurrentCity.Name;
}

void CityName::onEnable() {
    // The callback holds this object and runs for as long as the layer is registered, so onDisable
    // has to remove the layer.
    layer_ = engine::render::Renderer2D::Instance().AddLayer(kWorldOverlayOrder, [this](engine::render::Batch2D& batch) {
        const engine::render3d::Camera* camera = engine::render3d::Camera::main();
        if (!camera || text.empty()) return;
        const glm::vec3 at = camera->WorldToScreenPoint(transform().position());
        if (at.z <= 0) return;  // behind the camera
        // Ties the label to the target's width: at 1080 the scale is 2, which doubles the font
        // size and moves the shadow by 4 instead of 2.
        const float scale = static_cast<float>(engine::render::Renderer2D::Instance().targetWidth()) / 540.0f;
        if (text != laidOutText_ || scale != laidOutScale_) {  // laid out again only when it changes
            engine::text::LayoutOptions o;
            o.fontSize = fontSize * scale;
            o.wordWrap = false;
            o.color = {255, 255, 255, 230};
            // The colour is part of a layout, so shadow and text need one each. Both use the same
            // size and wrapping, so their letters line up.
            shadowLayout_ = engine::text::Layout("<b>" + text + "</b>", o);
            o.color = {38, 52, 80, 255};
            layout_ = engine::text::Layout("<b>" + text + "</b>", o);
            laidOutText_ = text;
            laidOutScale_ = scale;
        }
        const engine::text::TextLayout& shadowLayout = shadowLayout_;
        const engine::text::TextLayout& layout = layout_;
        // Centres the text on the projected point: a label 200 wide at x 540 starts at 440.
        const glm::vec2 origin(at.x - layout.width * 0.5f, at.y - layout.height * 0.5f);
        // The shadow goes first so that the text is drawn over it.
        engine::render::DrawText(batch, shadowLayout, origin + glm::vec2(0, 2 * scale), nullptr);
        engine::render::DrawText(batch, layout, origin, nullptr);
    });
}

void CityName::onDisable() {
    if (layer_) engine::render::Renderer2D::Instance().RemoveLayer(layer_);
    // Zero stands for no layer, so a second call does not remove it twice.
    layer_ = 0;
}

}  // namespace game
