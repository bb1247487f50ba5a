// Script actions that open the city screens, tap a notification icon and hand over a reward.
#pragma once

namespace engine {
class App;
}

namespace game {

// Registers "open-map", "open-prestige", "open-daily", "open-stats", "tap-notification N" (the N-th icon
// from the top, from 0, as a tap on it), "give-gift random|advert" (the next gift of that kind now, as the
// cheat panel gives it; the schedule starts again from it) and "give-reward TYPE VALUE" (TYPE a reward kind's name or number,
// handed over with its sound and message, as a collected gift is).
void RegisterScreenActions(engine::App& app);

}  // namespace game
