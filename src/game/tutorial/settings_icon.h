// The HUD's settings (menu) button held back in the first city until the first research is done.
#pragma once

#include "engine/scene/component.h"
#include "engine/sched/routine.h"

namespace game {

class GUIManager;

// On the HUD, for its settings button. In the first city of a player who never prestiged, while the tutorial runs,
// the button (and its shadow) hides until at least one research is done.
class SettingsIcon : public engine::Component {
public:
    engine::SceneObject* _button = nullptr;
    engine::SceneObject* _shadow = nullptr;

    // On the HUD; it takes the menu button, which opens the game's settings and screens.
    static SettingsIcon& AddTo(GUIManager& hud);

    bool hiding() const { return hiding_; }

protected:
    void start() override;

private:
    engine::Routine WaitForResearch();
    void Show(bool shown);
    bool hiding_ = false;
};

}  // namespace game
