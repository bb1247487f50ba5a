// Start-up of the game: the scenes by build index and the first scene to load.
#pragma once

namespace engine {
class App;
}

namespace game {

// Build indices of the scenes.
inline constexpr int kLoadingScene = 0;
inline constexpr int kManagersScene = 1;
inline constexpr int kCharactersScene = 2;
inline constexpr int kInterfaceScene = 3;
inline constexpr int kFirstCityScene = 4;  // city n is scene 4 + n
inline constexpr int kCityCount = 11;

// Registers every scene and loads the loading scene, which holds the game clock.
void Boot(engine::App& app);

}  // namespace game
