// Sound effects by name. A recording stand-in until the audio layer exists: it plays nothing and
// keeps the calls in order (the latest 5,000 to 10,000), so tests can see which sounds were asked for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

class SfxManager {
public:
    SfxManager() = delete;

    struct Call {
        std::string Name;  // a sound, or the set a random sound is drawn from
        bool Random = false;
        bool operator==(const Call&) const = default;
    };

    static void Play(std::string_view name);
    // One sound drawn from the set `setName` ("WorldCrowdSimulation").
    static void PlayRandom(std::string_view setName);

    static const std::vector<Call>& Calls();
    // The names of the recorded calls, in order.
    static std::vector<std::string> Names();
    static void Clear();
};

}  // namespace game
