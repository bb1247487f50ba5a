// The economy part of a city world: the saveable root and its managers.
#pragma once

namespace engine {
class Scene;
}

namespace game {

// Creates the root "SaveableObjects" with one child per manager, in the order their saves load:
// research first, the city manager before the houses, stores and vehicles. Also the root "Data".
void BuildCityWorld(engine::Scene& scene);

}  // namespace game
