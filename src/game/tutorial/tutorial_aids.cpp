// The tutorial's hands and its guide to the next purchase or claim.
#include "game/tutorial/tutorial_aids.h"

#include <limits>
#include <optional>

#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_rect.h"
#include "game/core/businesses_manager.h"
#include "game/core/game_manager.h"
#include "game/core/houses_manager.h"
#include "game/core/missions_manager.h"
#include "game/core/people_manager.h"
#include "game/core/slot_purchase.h"
#include "game/core/vehicles_manager.h"
#include "game/progression/upgrade.h"
#include "game/progression/upgrades_manager.h"
#include "game/ui/building_panel.h"
#include "game/ui/constructor_panel.h"
#include "game/ui/gui_manager.h"
#include "game/ui/island_map.h"
#include "game/ui/message_ui.h"
#include "game/ui/mission_panel.h"
#include "game/ui/upgrades_panel.h"
#include "game/world/buildings.h"
#include "game/world/vehicle_object.h"

namespace game::tutorial {

engine::SceneObject* MissionIconObject() {
    return MissionIcon::Instance && MissionIcon::Instance->_button ? &MissionIcon::Instance->_button->object() : nullptr;
}

engine::SceneObject* ResearchButtonObject() {
    return GUIManager::Instance && GUIManager::Instance->researchIcon && GUIManager::Instance->researchIcon->_button
               ? &GUIManager::Instance->researchIcon->_button->object()
               : nullptr;
}

// ---- the guide ----

namespace {

Guidance guidance_ = Guidance::None;

// What the guide points at this frame: a HUD object for the screen hand, or a place in the city.
struct Pointing {
    engine::SceneObject* screen = nullptr;
    bool fromRight = true;
    float dx = 0;
    std::optional<glm::vec3> world;
};

bool MissionReady() {
    const MissionsManager* missions = MissionsManager::instance;
    return missions && missions->CurrentMission && missions->CalculateMissionProgress() >= 1;
}

// The first plot of a kind whose not-built look shows.
template <class Building>
Building* FirstUnbuilt(const std::vector<Building*>& buildings) {
    for (Building* b : buildings)
        if (b && b->notBuilt && b->notBuilt->activeInHierarchy()) return b;
    return nullptr;
}

VehicleObject* FirstUnboughtCar() {
    if (!BuildingsManager::Instance || !VehiclesManager::Instance) return nullptr;
    for (VehicleObject* car : BuildingsManager::Instance->VehiclesObjects)
        if (car && car->object().activeInHierarchy() && !VehiclesManager::Instance->VehicleByBuildingId(car->BuildingId)) return car;
    return nullptr;
}

// The next slot of a kind is for sale and the player can pay it.
template <class Slot>
std::optional<double> Price(const std::vector<Slot>& slots, bool mustAfford) {
    const Slot* next = NextSlot(slots);
    if (!next) return std::nullopt;
    const double price = next->BuildCostReduced();
    if (mustAfford && !(GameManager::CurrentMoney() >= price)) return std::nullopt;
    return price;
}

// The building the player should buy next: in the checklist's order (house, store, car) for the first
// purchases, otherwise the cheapest the player can pay.
std::optional<glm::vec3> NextBuilding(bool checklistOrder) {
    if (!BuildingsManager::Instance || !HousesManager::Instance || !BusinessesManager::Instance || !VehiclesManager::Instance)
        return std::nullopt;
    const BuildingsManager& b = *BuildingsManager::Instance;
    struct Candidate {
        std::optional<double> price;
        engine::SceneObject* object;
    };
    HouseBuilding* house = FirstUnbuilt(b.HouseBuildings);
    BusinessBuilding* store = FirstUnbuilt(b.BusinessBuildings);
    VehicleObject* car = FirstUnboughtCar();
    const Candidate candidates[] = {
        {house ? Price(HousesManager::Instance->Houses, !checklistOrder) : std::nullopt, house ? &house->object() : nullptr},
        {store ? Price(BusinessesManager::Instance->Businesses, !checklistOrder) : std::nullopt, store ? &store->object() : nullptr},
        {car ? Price(VehiclesManager::Instance->Vehicles, !checklistOrder) : std::nullopt, car ? &car->object() : nullptr}};
    if (checklistOrder) {
        const bool built[] = {HousesManager::Instance->HousesBuilt() > 0, BusinessesManager::Instance->BusinessesBuilt() > 0,
                              VehiclesManager::Instance->VehiclesBuilt() > 0};
        for (int i = 0; i < 3; ++i)
            if (!built[i] && candidates[i].object) return candidates[i].object->transform().position();
        return std::nullopt;
    }
    const Candidate* best = nullptr;
    for (const Candidate& c : candidates)
        if (c.price && c.object && (!best || *c.price < *best->price)) best = &c;
    if (!best) return std::nullopt;
    return best->object->transform().position();
}

// The cheapest research cell the player can pay that shows inside the list; nullptr without one.
engine::SceneObject* CheapestResearchCell() {
    UpgradesPanel* panel = UpgradesPanel::Instance;
    if (!panel || !panel->CommonShown()) return nullptr;
    const engine::ui::UIRect* viewport = panel->_commonScroll ? panel->_commonScroll->object().GetComponent<engine::ui::UIRect>() : nullptr;
    engine::SceneObject* best = nullptr;
    double bestCost = std::numeric_limits<double>::infinity();
    for (UpgradeTier* tier : panel->_tiers) {
        for (UpgradeElement* cell : tier->_upgradeElements) {
            const Upgrade* u = cell ? cell->FindUpgrade() : nullptr;
            if (!u || !cell->_upgradeButton || !cell->_upgradeButton->object().activeInHierarchy()) continue;
            if (u->Level >= u->MaxLevel || !u->CanUpgradeReduced() || !cell->_upgradeButton->interactable()) continue;
            const engine::ui::UIRect* rect = cell->_upgradeButton->object().GetComponent<engine::ui::UIRect>();
            if (viewport && rect && !viewport->ContainsScreenPoint(rect->screenRect().center())) continue;
            if (u->UpgradeCostReduced() < bestCost) {
                bestCost = u->UpgradeCostReduced();
                best = &cell->_upgradeButton->object();
            }
        }
    }
    return best;
}

bool BuyButtonReady() {
    const BuildingPanel* panel = BuildingPanel::Instance;
    return panel && !panel->hidden() && panel->_button && panel->_button->activeInHierarchy();
}

Pointing Choose() {
    Pointing p;
    if (ConstructorPanel::Instance && ConstructorPanel::Instance->Active()) return p;
    if (MessageUI::Instance && MessageUI::Instance->Showing()) return p;
    if (BuyButtonReady()) {
        p.screen = BuildingPanel::Instance->_button;
        return p;
    }
    if (guidance_ == Guidance::BuyButton) return p;
    if (guidance_ == Guidance::Build) {
        if (!GUIManager::SomePanelActive()) p.world = NextBuilding(true);
        return p;
    }
    // Grow.
    if (MissionPanel::Instance && !MissionPanel::Instance->hidden()) {
        if (MissionReady() && MissionPanel::Instance->_claimButton) p.screen = &MissionPanel::Instance->_claimButton->object();
        return p;
    }
    if (UpgradesPanel::Instance && !UpgradesPanel::Instance->hidden()) {
        p.screen = CheapestResearchCell();
        p.dx = -50;
        return p;
    }
    if (GUIManager::SomePanelActive()) return p;
    if (MissionReady()) {
        p.screen = MissionIconObject();
        p.fromRight = false;
    } else if (ResearchIcon::CalculateResearchCount() > 0 && ResearchButtonObject() && ResearchButtonObject()->activeInHierarchy()) {
        p.screen = ResearchButtonObject();
    } else if (std::optional<glm::vec3> building = NextBuilding(false)) {
        p.world = building;
    } else if (PeopleManager::Instance && PeopleManager::Instance->CurrentPromotion >= 1 && PeopleManager::CanAddPersonToAnyHouse() &&
               GUIManager::Instance && GUIManager::Instance->promoteButton) {
        p.screen = &GUIManager::Instance->promoteButton->object();
    }
    return p;
}

// What the guide showed last, so that it moves a hand only when its target changes.
engine::SceneObject* shownScreen_ = nullptr;
std::optional<glm::vec3> shownWorld_;

}  // namespace

void Guide(Guidance guidance) {
    if (guidance == guidance_) return;
    guidance_ = guidance;
    if (guidance == Guidance::None) {
        if (shownScreen_) HideScreenHand();
        if (shownWorld_) HideWorldHand();
        shownScreen_ = nullptr;
        shownWorld_.reset();
    }
}

Guidance CurrentGuidance() { return guidance_; }

void UpdateGuide() {
    if (guidance_ == Guidance::None) return;
    const Pointing p = Choose();
    if (p.screen != shownScreen_) {
        if (p.screen) PointHand(p.screen, p.fromRight, p.dx, 0);
        else HideScreenHand();
        shownScreen_ = p.screen;
    }
    if (p.world != shownWorld_) {
        if (p.world) ShowWorldHandAt(*p.world);
        else HideWorldHand();
        shownWorld_ = p.world;
    }
}

}  // namespace game::tutorial
