// Script actions that play the economy: promote, buy, add money and gold, move on, prestige, save.
#pragma once

namespace engine {
class App;
}

namespace game {

// Registers "promote [N]", "build-house [buildingId]", "build-store [buildingId]",
// "build-car [buildingId]", "add-money X", "add-gold N", "add-people N", "next-city", "prestige", "save" and "claim-mission".
// Each returns an error text when it cannot do what it was asked.
void RegisterEconomyActions(engine::App& app);

}  // namespace game
