// The desktop stand-in's advert on screen: a full-screen card over the game with a countdown and a
// close button, shown while the stand-in plays an advert, and the clock that runs its countdown.
#pragma once

#include "engine/scene/component.h"

namespace engine {
class Scene;
}
namespace engine::ui {
class Label;
}
namespace services {
class DesktopRewardedAdverts;
}

namespace game {

class AdvertCard : public engine::Component {
public:
    // A canvas of its own over every other (the HUD and its messages), hidden until an advert plays.
    static AdvertCard& Create(engine::Scene* scene, services::DesktopRewardedAdverts& adverts);

    services::DesktopRewardedAdverts* _adverts = nullptr;
    engine::SceneObject* _card = nullptr;
    engine::ui::Label* _countdown = nullptr;
    engine::ui::Label* _placement = nullptr;

protected:
    void update() override;
};

}  // namespace game
