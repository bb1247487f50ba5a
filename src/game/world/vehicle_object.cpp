// Parked cars: their purchase look, taps and cones; and the emoji bubble over a car.
#include "game/world/vehicle_object.h"

#include <stdexcept>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/format.h"
#include "engine/core/random.h"
#include "engine/input/gestures.h"
#include "engine/render/icon_sheet.h"
#include "engine/render/renderer2d.h"
#include "engine/render3d/components.h"
#include "engine/render3d/material.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/sched/waits.h"
#include "engine/tween/tweens.h"
#include "game/core/vehicles_manager.h"
#include "game/world/building_requests.h"
#include "game/world/buildings.h"

namespace game {

namespace {
constexpr int kBubbleOrder = -90;  // over the city name, under the interface
}

const std::vector<engine::render::Sprite>& Emojis::Of(QuoteType type) const {
    switch (type) {
        case QuoteType::Worry: return worry;
        case QuoteType::Angry: return angry;
        case QuoteType::Laugh: return laugh;
        case QuoteType::Love: return love;
        case QuoteType::Smile: return smile;
    }
    return smile;
}

const Emojis& Emojis::Default() {
    static const Emojis set = [] {
        Emojis e;
        const engine::render::IconSheet* sheet = engine::render::IconSheet::Default();
        if (!sheet) return e;
        const auto fill = [sheet](std::vector<engine::render::Sprite>& list, const char* mood) {
            for (int n = 1;; ++n) {
                const engine::render::Sprite* s = sheet->Find(std::string("Emoji") + mood + std::to_string(n));
                if (!s) break;
                list.push_back(*s);
            }
        };
        fill(e.worry, "Worry");
        fill(e.angry, "Angry");
        fill(e.laugh, "Laugh");
        fill(e.love, "Love");
        fill(e.smile, "Smile");
        return e;
    }();
    return set;
}

// ---------------------------------------------------------------------------------------------

void Quote::awake() { rotation = glm::vec3(0, 45, 0); }

bool Quote::CanShow() const { return !object().activeSelf(); }

bool Quote::ShowQuote(QuoteType type, float chancesRatio) {
    if (!CanShow() || !(engine::Random::Value() < chancesRatio)) return false;
    const std::vector<engine::render::Sprite>& sprites = Emojis::Default().Of(type);
    if (sprites.empty()) return false;
    return ShowQuote(sprites[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(sprites.size())))], 2.5f);
}

bool Quote::ShowQuote(const engine::render::Sprite& sprite, float hideIn) {
    if (!CanShow()) return false;
    sprite_ = sprite;
    object().SetActive(true);
    engine::Tweens::Kill(transform());
    engine::Tweens::ScaleTo(transform(), 1.0f, 0.5f).SetEase(engine::Ease::OutBack);
    CancelInvoke();
    Invoke([this] { HideQuote(); }, hideIn);
    return true;
}

void Quote::HideQuote() {
    engine::Tweens::Kill(transform());
    engine::Tweens::ScaleTo(transform(), 0.0f, 0.5f).SetEase(engine::Ease::InBack);
    Invoke([this] { InstaHideQuote(); }, 0.5);
}

void Quote::InstaHideQuote() {
    engine::Tweens::Kill(transform());
    CancelInvoke();
    transform().setLocalScale(glm::vec3(0.0f));
    object().SetActive(false);
}

void Quote::lateUpdate() { transform().setRotation(glm::quat(glm::radians(rotation))); }

void Quote::onEnable() {
    layer_ = engine::render::Renderer2D::Instance().AddLayer(kBubbleOrder, [this](engine::render::Batch2D& batch) {
        const engine::render3d::Camera* camera = engine::render3d::Camera::main();
        if (!camera || !sprite_.texture) return;
        const glm::vec3 at = camera->WorldToScreenPoint(transform().position());
        if (at.z <= 0) return;
        const float scale = static_cast<float>(engine::render::Renderer2D::Instance().targetWidth()) / 540.0f;
        const float side = pixelSize * scale * transform().localScale().x;
        if (!(side > 0.5f)) return;
        // The bubble's tail points down at the car: the sprite stands on its point.
        batch.Quad(engine::Rect{at.x - side * 0.5f, at.y - side, side, side}, sprite_.texture, sprite_.uv, {});
    });
}

void Quote::onDisable() {
    if (layer_) engine::render::Renderer2D::Instance().RemoveLayer(layer_);
    layer_ = 0;
}

void Quote::onDestroy() { engine::Tweens::Kill(transform()); }

// ---------------------------------------------------------------------------------------------

VehicleData* VehicleObject::Vehicle() const {
    return VehiclesManager::Instance ? VehiclesManager::Instance->VehicleByBuildingId(BuildingId) : nullptr;
}

void VehicleObject::awake() {
    Quote_ = GetComponentInChildren<Quote>(true);
    if (!Quote_) throw std::logic_error(engine::Format("You have to setup quote first on {0}", object().name()));
}

void VehicleObject::start() {
    Listen(VehiclesManager::OnVehicleCapacityWarningON, [this] { SetWarningCones(true); });
    Listen(VehiclesManager::OnVehicleCapacityWargningOFF, [this] { SetWarningCones(false); });
    Listen(engine::Gestures::OnSimpleTap, [this](const engine::TouchInfo& t) { OnTap(t); });
    StartRoutine(PurchaseLook());
}

void VehicleObject::Drive() { Driving = true; }

void VehicleObject::SetWarningCones(bool on) { cones_.Show(*this, on); }

void VehicleObject::OnTap(const engine::TouchInfo& touch) {
    if (Driving || touch.pickedObject.get() != &object()) return;
    BuildingPanelRequests::RequestCar(BuildingId);
}

engine::Routine VehicleObject::PurchaseLook() {
    const auto setGrey = [this](float grey) {
        if (vehicleRenderer && vehicleRenderer->material) vehicleRenderer->material->SetFloat(GrayscalePropertyName, grey);
    };
    for (;;) {
        const VehicleData* record = Vehicle();
        if (record && record->Built) break;
        setGrey(VehiclesManager::Instance && VehiclesManager::Instance->CanBuildVehicle() ? 0.0f : 1.0f);
        co_await engine::Seconds(1);
    }
    setGrey(0);
}

}  // namespace game
