// The composition root: registers every scene, installs the script actions, loads the first scene.
#pragma once

#include "game/core/scenes.h"

namespace engine {
class App;
}

namespace game {

// Registers every scene and loads the loading scene, which holds the game clock.
void Boot(engine::App& app);

}  // namespace game
