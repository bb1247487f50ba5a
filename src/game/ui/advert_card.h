// The desktop's simulated advert on screen: a full-screen card over the game with a countdown and a
// close button, shown while either simulated network plays an advert, and the clock that runs them.
#pragma once

#include "engine/scene/component.h"

namespace engine {
class Scene;
}
namespace engine::ui {
class Label;
}
namespace services {
struct SimulatedAdvertNetworks;
class SimulatedAdvertNetwork;
}

namespace game {

class AdvertCard : public engine::Component {
public:
    // A canvas of its own over every other (the HUD and its messages), hidden until an advert plays.
    static AdvertCard& Create(engine::Scene* scene, services::SimulatedAdvertNetworks& adverts);

    services::SimulatedAdvertNetworks* _adverts = nullptr;
    engine::SceneObject* _card = nullptr;
    engine::ui::Label* _countdown = nullptr;
    engine::ui::Label* _placement = nullptr;

protected:
    void update() override;

private:
    services::SimulatedAdvertNetwork* Playing() const;
};

}  // namespace game
