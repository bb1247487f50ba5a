// The saveable root of a city world: the object under which every persisted manager lives.
#pragma once

#include "engine/scene/component.h"

namespace game {

class SaveableObjects : public engine::Component {
public:
    static inline SaveableObjects* Instance = nullptr;

protected:
    void awake() override { Publish(Instance); }
};

}  // namespace game
