// Components that add their figures to the state dump (--dump-state, script asserts).
#pragma once

#include <nlohmann/json.hpp>

namespace engine {

class IStateDump {
public:
    virtual ~IStateDump() = default;
    // Adds this component's values to the dump, each under its own name.
    virtual void DumpState(nlohmann::json& out) const = 0;
};

}  // namespace engine
