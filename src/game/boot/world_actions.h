// Script actions that touch the living city: a finger on a citizen or on a driving car.
#pragma once

namespace engine {
class App;
}

namespace game {

// Registers "tap-citizen N" (the N-th active citizen, counting from 0: newcomers first, then
// walkers, in the dump's order) and "tap-car N" (the N-th driving car, from 0, as the dump lists
// them). Each touch goes through the touch-start event, as a finger coming down on it would.
void RegisterWorldActions(engine::App& app);

}  // namespace game
