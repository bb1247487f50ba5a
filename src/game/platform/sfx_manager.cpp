// The recording stand-in of the sound effects.
#include "game/platform/sfx_manager.h"

namespace game {
namespace {
// The calls so far; a long session keeps only the most recent ones.
std::vector<SfxManager::Call>& Recorded() {
    static std::vector<SfxManager::Call> calls;
    if (calls.size() >= 10000) calls.erase(calls.begin(), calls.begin() + 5000);
    return calls;
}
}  // namespace

void SfxManager::Play(std::string_view name) { Recorded().push_back({std::string(name), false}); }
void SfxManager::PlayRandom(std::string_view setName) { Recorded().push_back({std::string(setName), true}); }
const std::vector<SfxManager::Call>& SfxManager::Calls() { return Recorded(); }

std::vector<std::string> SfxManager::Names() {
    std::vector<std::string> out;
    for (const Call& c : Recorded()) out.push_back(c.Name);
    return out;
}

void SfxManager::Clear() { Recorded().clear(); }

}  // namespace game
