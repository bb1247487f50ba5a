// The cars of a city: parked in their garages, grey or in colour by affordability, tapped to open
// the building panel, with warning cones and an emoji bubble. Driving comes with the traffic.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/render/batch2d.h"
#include "engine/scene/component.h"
#include "engine/sched/routine.h"
#include "game/world/info_cone.h"

namespace engine {
class SceneObject;
struct TouchInfo;
namespace render3d {
class MeshRenderer;
}
}  // namespace engine

namespace game {

struct VehicleData;

enum class QuoteType { Worry = 0, Angry = 1, Laugh = 2, Love = 3, Smile = 4 };

// The emoji sprites of each mood, from the icon sheet.
struct Emojis {
    std::vector<engine::render::Sprite> worry, angry, laugh, love, smile;
    const std::vector<engine::render::Sprite>& Of(QuoteType type) const;
    // "EmojiWorry1", "EmojiWorry2", ... as the sheet has them.
    static const Emojis& Default();
};

// The bubble over a car: pops up with a sprite and hides again, always facing the same way.
// Drawn over the world as a sprite at its point on screen, scaled by its object's scale.
class Quote : public engine::Component {
public:
    glm::vec3 rotation{0, 45, 0};
    float pixelSize = 46;  // on a 540-wide screen, at scale 1

    bool CanShow() const;
    bool ShowQuote(QuoteType type, float chancesRatio);
    bool ShowQuote(const engine::render::Sprite& sprite, float hideIn);
    void HideQuote();
    void InstaHideQuote();
    const engine::render::Sprite& sprite() const { return sprite_; }

protected:
    void awake() override;
    void start() override { InstaHideQuote(); }
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    engine::render::Sprite sprite_;
    int layer_ = 0;
};

class VehicleObject : public engine::Component {
public:
    static constexpr const char* GrayscalePropertyName = "_Grayscale";

    int32_t BuildingId = -1;
    bool Driving = false;
    engine::render3d::MeshRenderer* vehicleRenderer = nullptr;
    std::vector<int> parkingExitPoints;
    engine::SceneObject* lights = nullptr;

    VehicleData* Vehicle() const;
    VehicleData* Record() const { return Vehicle(); }
    Quote* quote() const { return Quote_; }
    // Starts the car (the garage calls it). Until the traffic runs it stays where it is parked.
    void Drive();
    void SetWarningCones(bool on);

protected:
    // Build it inactive, set the fields, then activate: the bubble is looked up when it wakes.
    void awake() override;
    void start() override;

private:
    void OnTap(const engine::TouchInfo& touch);
    engine::Routine PurchaseLook();

    Quote* Quote_ = nullptr;
    WarningCones cones_;
};

}  // namespace game
