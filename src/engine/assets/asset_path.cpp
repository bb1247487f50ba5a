// Locating the assets folder.
#include "engine/assets/asset_path.h"

#include <cstdlib>
#include <optional>
#include <system_error>

namespace engine {
namespace {
// A function-local static is built on first use, so the root can be set even during static
// initialisation.
std::optional<std::filesystem::path>& overrideRoot() {
    static std::optional<std::filesystem::path> root;
    return root;
}

std::filesystem::path findRoot() {
    std::error_code ec;
    // A non-empty value is taken as it stands, without checking that the folder exists.
    if (const char* env = std::getenv("TARNVALE_ASSETS"); env && *env) return env;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Goes up from the program's own folder: /opt/game/bin/game looks for /opt/game/assets.
        const auto beside = exe.parent_path().parent_path() / "assets";
        if (std::filesystem::is_directory(beside, ec)) return beside;
    }
    // Made absolute so that a later change of working directory does not move the root.
    if (std::filesystem::is_directory("assets", ec)) return std::filesystem::absolute("assets", ec);
    return std::filesystem::path(TARNVALE_SOURCE_DIR) / "assets";
}
}  // namespace

// The search runs once and its result is kept; calling SetAssetRoot first skips it.
const std::filesystem::path& AssetRoot() {
    if (!overrideRoot()) overrideRoot() = findRoot();
    return *overrideRoot();
}

void SetAssetRoot(const std::filesystem::path& root) { overrideRoot() = root; }

std::filesystem::path AssetPath(const std::string& relative) { return AssetRoot() / relative; }

}  // namespace engine
