// The hand in the city: its bob, its sprite over the world, and where it points in the dump.
#include "game/world/hand_world_image.h"

#include <numbers>

#include "engine/app/app.h"
#include "engine/render/icon_sheet.h"
#include "engine/render/renderer2d.h"
#include "engine/render3d/components.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tweens.h"
#include "game/world/buildings.h"

namespace game {

// Shows a pointing hand over the city and reports where it points. Show stores the target and its
// name, puts the hand object above it and starts an endless bob; the draw callback registered in
// onEnable projects that object's position and draws the sprite there. DumpState projects the
// stored target instead, so the reported pixel stays put while the hand bobs. The object made in
// awake is what Show, Hide and Shown work on, and without it they show nothing and change nothing.
void DumpHand(nlohmann::json& out, const std::string& name, glm::vec2 windowPixel, const std::string& target) {
    out["Hands"][name] = {{"X", windowPixel.x}, {"Y", windowPixel.y}, {"Target", target}};
}

void HandWorldImage::awake() {
    Publish(Instance);
    if (!hand) {
        hand = &object().CreateChild("HandWorldImage");
        hand->SetActive(false);
    }
}

void HandWorldImage::Show(glm::vec3 position, const std::string& target) {
    if (!hand) return;
    pointed_ = position;
    target_ = target;
    engine::Transform& t = hand->transform();
    // The endless tween of an earlier Show would go on writing the local position, so it ends
    // before the hand is placed anew.
    engine::Tweens::Kill(t);
    const glm::vec3 rest = position + glm::vec3(0, kHeight, 0);
    t.setPosition(rest);
    const glm::vec3 local = t.localPosition();
    engine::Tweens::LocalMoveTo(t, {local.x, local.y + kBob, local.z}, kBobSeconds)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(engine::Tween::kEndlessLoops, engine::LoopType::Yoyo);
    hand->SetActive(true);
}

void HandWorldImage::Hide() {
    if (!hand) return;
    engine::Tweens::Kill(hand->transform());
    hand->SetActive(false);
}

bool HandWorldImage::Shown() const { return hand && hand->activeInHierarchy(); }

void HandWorldImage::onEnable() {
    layer_ = engine::render::Renderer2D::Instance().AddLayer(kWorldOverlayOrder, [this](engine::render::Batch2D& batch) {
        const engine::render::IconSheet* sheet = engine::render::IconSheet::Default();
        const engine::render::Sprite* sprite = sheet ? sheet->Find("Hand") : nullptr;
        const engine::render3d::Camera* camera = engine::render3d::Camera::main();
        if (!Shown() || !sprite || !camera) return;
        const glm::vec3 at = camera->WorldToScreenPoint(hand->transform().position());
        if (!(at.z > 0)) return;  // behind the camera
        // On a target 1080 pixels wide this gives 80 * 1080 / 540 = 160.
        const float size = kSize * static_cast<float>(engine::render::Renderer2D::Instance().targetWidth()) / 540.0f;
        const glm::vec2 tip(at.x, at.y);
        // The sprite's finger points up; turned half round about the fingertip it points down from above.
        batch.PushRotation(tip, std::numbers::pi_v<float>);
        // The top left lies 0.47 and 0.07 of the size from the tip: at 160 pixels, 75.2 left and
        // 11.2 up.
        batch.Quad({tip.x - kHandFingertip.x * size, tip.y - kHandFingertip.y * size, size, size}, sprite->texture, sprite->uv,
                   {1, 1, 1, 1});
        batch.PopRotation();
    });
}

void HandWorldImage::onDisable() {
    if (layer_) engine::render::Renderer2D::Instance().RemoveLayer(layer_);
    layer_ = 0;
}

void HandWorldImage::DumpState(nlohmann::json& out) const {
    const engine::render3d::Camera* camera = engine::render3d::Camera::main();
    if (!Shown() || !camera) return;
    const glm::vec3 at = camera->WorldToScreenPoint(pointed_);
    if (!(at.z > 0)) return;
    DumpHand(out, "HandWorldImage", engine::App::CanvasToWindow({at.x, at.y}), target_);
}

}  // namespace game
