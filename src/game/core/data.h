// The shared data holder of a city: references set in the scene that other parts read.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/component.h"

namespace game {

class Data : public engine::Component {
public:
    static inline Data* Instance = nullptr;

    // The daily-reward calendar (the name of its data table).
    std::string DailyRewards = "DailyRewardsData";
    // The layers of objects the touch-gesture recogniser may pick (all by default).
    uint32_t TouchPickableLayers = ~0u;

protected:
    void awake() override { Publish(Instance); }
};

}  // namespace game
