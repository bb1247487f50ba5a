// The planes' markers: given out as planes appear, following them, freed when they are gone.
#include "game/ui/plane_indicators.h"

#include <algorithm>

#include "engine/render3d/components.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "game/ui/hud_style.h"
#include "game/world/planes.h"

namespace game {

using namespace hud;

namespace {
// The badge floats this far (reference pixels) above its plane, so it never hides the plane a
// finger is about to catch.
constexpr float kLift = 130;
constexpr float kEdgeInset = 12;
}  // namespace

glm::vec2 PlaneIndicator::BadgePoint(glm::vec2 screen, glm::vec2 size) {
    const float half = PlaneIndicators::kBadge / 2 + kEdgeInset;
    const glm::vec2 lo(half, kTopBarTop + kTopBarHeight + half);
    const glm::vec2 hi = glm::max(size - glm::vec2(half), lo);
    return glm::clamp(screen - glm::vec2(0, kLift), lo, hi);
}

void PlaneIndicator::SetPlane(PlaneObject& plane) {
    _planeObject = &plane;
    if (_image) _image->color = plane.IsSpecialDelivery ? kPurple : kAccent;
    object().SetActive(true);
    Follow();
}

void PlaneIndicator::start() {
    if (!_planeObject) object().SetActive(false);
}

void PlaneIndicator::lateUpdate() { Follow(); }

void PlaneIndicator::Follow() {
    PlaneObject* plane = _planeObject.get();
    const engine::render3d::Camera* camera = engine::render3d::Camera::main();
    if (!plane || plane->isDestroyed() || !camera) {
        _planeObject = nullptr;
        object().SetActive(false);
        return;
    }
    // The camera's pixels to the canvas's reference pixels, whose origin is its centre (y down on both).
    const glm::vec2 window = glm::vec2(engine::render3d::Camera::screenSize());
    const glm::vec2 size = canvas ? canvas->size() : window;
    const glm::vec2 screen = glm::vec2(camera->WorldToScreenPoint(plane->transform().position())) * size / window;
    const glm::vec2 at = BadgePoint(screen, size) - size / 2.0f;
    transform().setLocalPosition(glm::vec3(at, 0));
}

PlaneIndicator* PlaneIndicators::Next() const {
    for (PlaneIndicator* indicator : _planeIndicators)
        if (!indicator->plane()) return indicator;
    return nullptr;
}

void PlaneIndicators::onEnable() {
    ListenWhileEnabled(PlaneSpawner::OnPlaneSpawned, [this](PlaneObject& plane) {
        if (PlaneIndicator* indicator = Next()) indicator->SetPlane(plane);
    });
}

void PlaneIndicators::DumpState(nlohmann::json& out) const {
    nlohmann::json markers = nlohmann::json::array();
    for (const PlaneIndicator* indicator : _planeIndicators) {
        if (!indicator->plane()) continue;
        const glm::vec3 at = indicator->transform().localPosition();
        markers.push_back({at.x, at.y});
    }
    out["PlaneIndicators"]["Markers"] = std::move(markers);  // reference pixels from the centre
}

PlaneIndicators& PlaneIndicators::Create(engine::Scene* scene) {
    UIBuilder canvas = UIBuilder::NewCanvas("PlaneIndicators", 5, scene);
    engine::DontDestroyOnLoad(canvas.object());
    PlaneIndicators& indicators = canvas.Add<PlaneIndicators>();
    for (int i = 0; i < kIndicators; ++i) {
        UIBuilder badge = canvas.Child("PlaneIndicator").Size(kBadge, kBadge);
        AddShadow(badge, 6, 4, 6, 12);
        // A white disc with the plane, ringed in the kind's colour.
        UIBuilder disc = badge.Child("Disc").Stretch().WithImage(Icon("Circle"), kWhite);
        UIBuilder ring = badge.Child("Ring").Stretch().WithImage(Icon("GaugeRing"), kAccent);
        UIBuilder icon = badge.Child("Plane").Stretch(16, 16, 16, 16).WithImage(Icon("Plane"));
        icon.image().preserveAspect = true;
        Quiet(disc);
        Quiet(ring);
        Quiet(icon);
        PlaneIndicator& indicator = badge.Add<PlaneIndicator>();
        indicator._image = &ring.image();
        indicator._icon = &icon.image();
        indicator.canvas = &canvas.Get<engine::ui::Canvas>();
        indicators._planeIndicators.push_back(&indicator);
    }
    return indicators;
}

}  // namespace game
