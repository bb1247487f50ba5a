// The black-out over the whole screen while an interstitial advert opens.
#pragma once

#include "engine/scene/component.h"

namespace engine {
class Scene;
}
namespace engine::ui {
class CanvasGroup;
class Image;
}  // namespace engine::ui

namespace game {

// Installs itself as the advert manager's curtain while it lives.
class InterstitialCurtain : public engine::Component {
public:
    static constexpr float kFadeSeconds = 0.1f;
    static inline InterstitialCurtain* Instance = nullptr;

    // A canvas of its own over the HUD, hidden until an interstitial opens.
    static InterstitialCurtain& Create(engine::Scene* scene);

    engine::ui::Image* _curtain = nullptr;
    engine::ui::CanvasGroup* _canvasGroup = nullptr;

    // Fades in from clear in 0.1 s; it takes every touch while up.
    void ShowCurtain();
    void HideCurtain();
    bool Shown() const;

protected:
    void awake() override;
    void onDestroy() override;
};

}  // namespace game
