// The HUD buttons the tutorial points at, and its guide to the next purchase or claim.
#include "game/tutorial/tutorial_aids.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "engine/render3d/components.h"
#include "engine/scene/find.h"
#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_rect.h"
#include "game/camera/zeb_cam.h"
#include "game/core/businesses_manager.h"
#include "game/core/game_manager.h"
#include "game/core/houses_manager.h"
#include "game/core/missions_manager.h"
#include "game/core/people_manager.h"
#include "game/core/slot_purchase.h"
#include "game/core/vehicles_manager.h"
#include "game/progression/upgrade.h"
#include "game/progression/upgrades_manager.h"
#include "game/tutorial/tutorial.h"
#include "game/ui/building_panel.h"
#include "game/ui/constructor_panel.h"
#include "game/ui/gui_manager.h"
#include "game/ui/island_map.h"
#include "game/ui/message_ui.h"
#include "game/ui/mission_panel.h"
#include "game/ui/offline_income_panel.h"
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

namespace {
// The round close button of a panel's frame.
engine::SceneObject* CloseButtonOf(const PanelBase* panel) {
    if (!panel || !panel->_panel) return nullptr;
    for (engine::ui::Button* button : panel->_panel->GetComponentsInChildren<engine::ui::Button>())
        if (button->object().name() == "Close") return &button->object();
    return nullptr;
}
}  // namespace

engine::SceneObject* MissionPanelNextTap() {
    const MissionPanel* panel = MissionPanel::Instance;
    const MissionsManager* missions = MissionsManager::instance;
    if (panel && missions && missions->CurrentMission && missions->CalculateMissionProgress() >= 1 && panel->_claimButton)
        return &panel->_claimButton->object();
    return CloseButtonOf(panel);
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

// A mission a later step waits for is left for that step to show (claimed now, it would be gone).
bool LeftForALaterStep(MissionType type) {
    const Tutorial* tutorial = Tutorial::Instance;
    if (!tutorial) return false;
    const int32_t current = tutorial->currentStepIndex();
    const auto& steps = tutorial->steps();
    for (size_t i = static_cast<size_t>(std::max(current, 0)) + 1; i < steps.size(); ++i)
        if (steps[i]->WaitsOnMission() == type && !steps[i]->IsMet()) return true;
    return false;
}

bool MissionReady() {
    const MissionsManager* missions = MissionsManager::instance;
    return missions && missions->CurrentMission && missions->CalculateMissionProgress() >= 1 &&
           !LeftForALaterStep(missions->CurrentMission->MissionType);
}

// The first plot of a kind whose not-built look shows.
template <class Building>
Building* FirstUnbuilt(const std::vector<Building*>& buildings) {
    for (Building* b : buildings)
        if (b && b->notBuilt && b->notBuilt->activeInHierarchy()) return b;
    return nullptr;
}

// A car whose slot is bought (an unbought car's lookup falls back to the next slot for sale).
bool CarBought(const VehicleObject& car) {
    const VehicleData* slot = VehiclesManager::Instance->VehicleByBuildingId(car.BuildingId);
    return slot && slot->Built && slot->BuildingId == car.BuildingId;
}

// The first car park with a car still for sale: a tap on the park stands for that car.
engine::SceneObject* FirstParkWithCarForSale() {
    if (!VehiclesManager::Instance) return nullptr;
    for (ParkingBuilding* park : engine::FindObjectsOfType<ParkingBuilding>())
        for (VehicleObject* car : park->vehicleObjects())
            if (car && !CarBought(*car)) return &park->object();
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
    engine::SceneObject* car = FirstParkWithCarForSale();
    const Candidate candidates[] = {
        {house ? Price(HousesManager::Instance->Houses, !checklistOrder) : std::nullopt, house ? &house->object() : nullptr},
        {store ? Price(BusinessesManager::Instance->Businesses, !checklistOrder) : std::nullopt, store ? &store->object() : nullptr},
        {car ? Price(VehiclesManager::Instance->Vehicles, !checklistOrder) : std::nullopt, car}};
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

// The cheapest research cell the player can pay; nullptr without one. A cell outside the list's view
// is scrolled into it (as a drag of the list would), and pointed at once it shows.
engine::SceneObject* CheapestResearchCell() {
    UpgradesPanel* panel = UpgradesPanel::Instance;
    if (!panel || !panel->CommonShown()) return nullptr;
    const engine::ui::UIRect* viewport = panel->_commonScroll ? panel->_commonScroll->object().GetComponent<engine::ui::UIRect>() : nullptr;
    engine::ui::UIRect* best = nullptr;
    double bestCost = std::numeric_limits<double>::infinity();
    for (UpgradeTier* tier : panel->_tiers) {
        for (UpgradeElement* cell : tier->_upgradeElements) {
            const Upgrade* u = cell ? cell->FindUpgrade() : nullptr;
            if (!u || !cell->_upgradeButton || !cell->_upgradeButton->object().activeInHierarchy()) continue;
            if (u->Level >= u->MaxLevel || !u->CanUpgradeReduced() || !cell->_upgradeButton->interactable()) continue;
            engine::ui::UIRect* rect = cell->_upgradeButton->object().GetComponent<engine::ui::UIRect>();
            if (rect && u->UpgradeCostReduced() < bestCost) {
                bestCost = u->UpgradeCostReduced();
                best = rect;
            }
        }
    }
    if (!best) return nullptr;
    if (viewport && !viewport->ContainsScreenPoint(best->screenRect().center())) {
        if (!panel->_commonScroll->isDragging())
            panel->_commonScroll->ScrollBy({0, viewport->screenRect().center().y - best->screenRect().center().y});
        return nullptr;
    }
    return &best->object();
}

bool BuyButtonReady() {
    const BuildingPanel* panel = BuildingPanel::Instance;
    return panel && !panel->hidden() && panel->_button && panel->_button->activeInHierarchy();
}

Pointing Choose() {
    Pointing p;
    if (ConstructorPanel::Instance && ConstructorPanel::Instance->Active()) return p;
    if (MessageUI::Instance && MessageUI::Instance->Showing()) return p;
    // The earnings while away greet a returning player: collecting them goes on.
    if (OfflineIncomePanel::Instance && !OfflineIncomePanel::Instance->hidden() && OfflineIncomePanel::Instance->_panel) {
        p.screen = OfflineIncomePanel::Instance->_panel->FindChild("Collect");
        return p;
    }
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
        p.screen = MissionPanelNextTap();
        return p;
    }
    if (UpgradesPanel::Instance && !UpgradesPanel::Instance->hidden()) {
        p.screen = MissionReady() ? nullptr : CheapestResearchCell();
        p.dx = -50;
        // Nothing more to pay here (or a mission to claim): the way out.
        if (!p.screen) {
            p.screen = CloseButtonOf(UpgradesPanel::Instance);
            p.dx = 0;
        }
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

// The camera glides so that `point` shows in the middle of the screen when it lies outside the view.
void BringIntoView(glm::vec3 point) {
    ZEBCam* cam = ZEBCam::Instance;
    // Never against the player's own finger on the city.
    if (!cam || cam->locked() || cam->dragging() || cam->zooming() || !cam->Camera()) return;
    const glm::vec2 screen = glm::vec2(engine::render3d::Camera::screenSize());
    const glm::vec3 at = cam->Camera()->WorldToScreenPoint(point);
    const float margin = 0.15f;
    if (at.z > 0 && at.x > screen.x * margin && at.x < screen.x * (1 - margin) && at.y > screen.y * margin && at.y < screen.y * (1 - margin))
        return;
    const glm::vec3 centre = cam->GetWorldPoint(screen * 0.5f);
    if (centre == glm::vec3(0.0f)) return;  // no ground under the middle of the screen
    cam->MoveToPoint(cam->transform().position() + glm::vec3(point.x - centre.x, 0, point.z - centre.z), 0.5f);
}

// What the guide showed last, so that it moves a hand only when its target changes.
engine::SceneObject* shownScreen_ = nullptr;
std::optional<glm::vec3> shownWorld_;
int framesSinceView_ = 0;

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
    // The camera may be held (a step's lock) when the hand moves: the view is checked again twice a second.
    if (p.world && (p.world != shownWorld_ || ++framesSinceView_ >= 30)) {
        framesSinceView_ = 0;
        BringIntoView(*p.world);
    }
    if (p.world != shownWorld_) {
        if (p.world) ShowWorldHandAt(*p.world);
        else HideWorldHand();
        shownWorld_ = p.world;
    }
}

}  // namespace game::tutorial
