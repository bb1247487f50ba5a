// Script actions that give, unlock, shorten and open parcels.
#pragma once

namespace engine {
class App;
}

namespace game {

// Registers "parcel-give [Common|Rare|Epic]" (a drawn type without one), "parcel-start N",
// "parcel-open N", "parcel-unlock-now N" (bought open with gold) and "parcel-reduce N" (a rewarded
// advert shortens the unlock; see watch-ad), N the slot from 0. Each returns an error text when it
// cannot do what it was asked.
void RegisterParcelActions(engine::App& app);

}  // namespace game
