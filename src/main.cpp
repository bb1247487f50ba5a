// The tarnvale program: the game in a window, or headless for tests, tools and benchmarks.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "game/boot/boot.h"

int main(int argc, char** argv) {
    std::string error;
    const auto options = engine::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "tarnvale: %s\n", error.c_str());
        return engine::kExitUsage;
    }
    if (options->showHelp) {
        std::fputs(engine::UsageText(), stdout);
        return engine::kExitOk;
    }
    engine::App app(*options);
    return app.Run({.start = game::Boot});
}
