// Panel slides as transform tweens on the panel's object, so killing its tweens stops them.
#include "game/ui/animations_manager.h"

#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"

namespace game {

namespace {

// Moves panels on and off the screen by tweening their local position, with distances taken from
// the size of the root canvas. A show refuses a panel that already counts as shown, clears its old
// tweens, places it off screen and slides it in; a hide clears the tweens and slides it out from
// wherever it is. Shown means the object's active flag in some overloads and the canvas's enabled
// flag in the others, so a panel needs the same kind for both directions. SlideX keeps the y and z
// it finds, which is why PlaceLeft has to run first.
engine::Tween& SlideX(engine::SceneObject& panel, float x, engine::Ease ease) {
    engine::Transform& t = panel.transform();
    const glm::vec3 p = t.localPosition();
    return engine::Tweens::LocalMoveTo(t, {x, p.y, p.z}, AnimationsManager::kSlideSeconds).SetEase(ease).SetUnscaledTime();
}

// Killing comes before placing, or a tween still pending would pull the panel away from its start.
// Resting at x 0 on a canvas 1080 wide, it starts at -1080.
void PlaceLeft(engine::SceneObject& panel, glm::vec2 resting) {
    engine::Tweens::Kill(panel.transform());
    const glm::vec3 p = panel.transform().localPosition();
    panel.transform().setLocalPosition({resting.x - AnimationsManager::ScreenWidth(panel), resting.y, p.z});
}

// The walk goes on to the top of the hierarchy, so the outermost root canvas decides; a panel
// under none gets the default reference size.
glm::vec2 ScreenSize(const engine::SceneObject& panel) {
    const engine::ui::Canvas* root = nullptr;
    for (const engine::SceneObject* o = &panel; o; o = o->parent())
        if (auto* c = o->GetComponent<engine::ui::Canvas>(); c && c->isRootCanvas()) root = c;
    return root ? root->size() : engine::ui::CanvasScaler::kDefaultReference;
}

}  // namespace

float AnimationsManager::ScreenWidth(const engine::SceneObject& panel) { return ScreenSize(panel).x; }
float AnimationsManager::ScreenHeight(const engine::SceneObject& panel) { return ScreenSize(panel).y; }

bool AnimationsManager::ShowFromBottom(engine::SceneObject& banner, glm::vec2 resting) {
    if (banner.activeSelf()) return false;
    engine::Transform& t = banner.transform();
    engine::Tweens::Kill(t);
    const float z = t.localPosition().z;
    // With a screen height of 1920 and a resting y of 100, the banner starts at 100 + 1344 = 1444.
    t.setLocalPosition({resting.x, resting.y + 0.7f * ScreenHeight(banner), z});  // y points down
    // Active at once, below the screen: a second request in the same frame already finds it shown.
    banner.SetActive(true);
    engine::Tweens::LocalMoveTo(t, {resting.x, resting.y, z}, kSlideSeconds).SetEase(engine::Ease::OutQuad);
    return true;
}

// The panel counts as hidden until the tween starts, so a second call before that restarts the
// slide and returns true again.
bool AnimationsManager::ShowPanelFromLeft(engine::SceneObject& panel, glm::vec2 resting) {
    if (panel.activeSelf()) return false;
    PlaceLeft(panel, resting);
    engine::SceneObject* target = &panel;
    SlideX(panel, resting.x, engine::Ease::OutQuad).OnStart([target] { target->SetActive(true); });
    return true;
}

bool AnimationsManager::ShowPanelFromLeft(engine::ui::Canvas& canvas, engine::SceneObject& panel, glm::vec2 resting) {
    if (canvas.enabled()) return false;
    PlaceLeft(panel, resting);
    engine::ui::Canvas* c = &canvas;
    SlideX(panel, resting.x, engine::Ease::OutQuad).OnStart([c] { c->setEnabled(true); });
    return true;
}

// The panel stays active until the slide completes, so ShowPanelFromLeft returns false during it.
// Another hide in that time starts a fresh slide from the current position.
void AnimationsManager::HidePanelToRight(engine::SceneObject& panel, glm::vec2 resting) {
    // Not on screen yet: a slide-in asked for in this frame would still start (and show it) unless
    // it goes too.
    if (!panel.activeSelf()) {
        engine::Tweens::Kill(panel.transform());
        return;
    }
    engine::Tweens::Kill(panel.transform());
    engine::SceneObject* target = &panel;
    SlideX(panel, resting.x + ScreenWidth(panel), engine::Ease::InQuad).OnComplete([target] { target->SetActive(false); });
}

// Only the canvas is switched off at the end; the panel object's own active flag is left alone.
void AnimationsManager::HidePanelToRight(engine::ui::Canvas& canvas, engine::SceneObject& panel, glm::vec2 resting) {
    if (!canvas.enabled()) {
        engine::Tweens::Kill(panel.transform());
        return;
    }
    engine::Tweens::Kill(panel.transform());
    engine::ui::Canvas* c = &canvas;
    SlideX(panel, resting.x + ScreenWidth(panel), engine::Ease::InQuad).OnComplete([c] { c->setEnabled(false); });
}

}  // namespace game
