// The build indices of the game's scenes, shared by the boot that registers them and the loader.
#pragma once

namespace game {

inline constexpr int kLoadingScene = 0;
inline constexpr int kManagersScene = 1;
inline constexpr int kCharactersScene = 2;
inline constexpr int kInterfaceScene = 3;
inline constexpr int kFirstCityScene = 4;  // city n is scene 4 + n
inline constexpr int kCityCount = 11;

}  // namespace game
