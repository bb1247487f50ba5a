// The sound effects, played through the sound service in use.
#include "game/platform/sfx_manager.h"

#include "services/locator.h"
#include "services/sound.h"

namespace game {

void SfxManager::Play(std::string_view name) { services::Locator<services::Sound>::Get().Play(name); }
void SfxManager::PlayRandom(std::string_view setName) {
    services::Locator<services::Sound>::Get().PlayRandom(setName);
}
void SfxManager::SetVolume(float volume) {
    volume_ = volume;
    services::Locator<services::Sound>::Get().SetVolume(volume);
}

}  // namespace game
