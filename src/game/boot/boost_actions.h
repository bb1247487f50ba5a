// Script actions that drive the boosts, the offline income and the stand-in adverts.
#pragma once

namespace engine {
class App;
}
namespace services {
struct SimulatedAdvertNetworks;
}

namespace game {

// Registers "give-multiplier ID [N]", "use-multiplier ID", "watch-ad finished|closed|none" (the next
// answer of both simulated networks; none: no advert is ready), "ad-network NAME
// ready|slow|fail-load|fail-show" (how one simulated network behaves), "show-rewarded PLACEMENT",
// "show-interstitial",
// "set-flag X2Boost|X2Offline on|off" and "collect-offline [double]" and "collect-daily" (the next calendar entry, when one is ready). Each returns an error text when it cannot do what it was asked.
void RegisterBoostActions(engine::App& app, services::SimulatedAdvertNetworks& adverts);

}  // namespace game
