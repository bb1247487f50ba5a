// Where the game's content lives: the assets/ folder next to the program, or of the source tree.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

// The assets folder: $TARNVALE_ASSETS when set, else ../assets beside the running program,
// else ./assets, else the source tree's assets/ (builds run from build/).
const std::filesystem::path& AssetRoot();
// Overrides the folder (tests that use a fixture tree).
void SetAssetRoot(const std::filesystem::path& root);
// AssetRoot() / relative.
std::filesystem::path AssetPath(const std::string& relative);

}  // namespace engine
