// Finding the tram viewpoint of the current city.
#include "game/world/tram_viewpoint.h"

#include "engine/scene/object.h"
#include "game/world/buildings.h"

namespace game {

TramViewpoint* TramViewpoint::Find() {
    return BuildingsManager::Instance ? BuildingsManager::Instance->GetComponentInChildren<TramViewpoint>(true) : nullptr;
}

}  // namespace game
