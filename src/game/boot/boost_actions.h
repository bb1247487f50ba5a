// Script actions that drive the boosts, the offline income and the stand-in adverts.
#pragma once

namespace engine {
class App;
}
namespace services {
class DesktopRewardedAdverts;
}

namespace game {

// Registers "give-multiplier ID [N]", "use-multiplier ID", "watch-ad finished|closed|none" (the next
// answer of `adverts`; none: no advert is ready), "set-flag X2Boost|X2Offline on|off" and
// "collect-offline [double]". Each returns an error text when it cannot do what it was asked.
void RegisterBoostActions(engine::App& app, services::DesktopRewardedAdverts& adverts);

}  // namespace game
