// The tarnvale program: the game in a window, or headless for tests, tools and benchmarks.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/assets/asset_path.h"
#include "game/boot/boot.h"
#include "services/locator.h"
#include "services/sdl_mixer_sound.h"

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
    // A window plays the desktop's sound; a headless run keeps the null services, silent and the
    // same every time.
    std::unique_ptr<services::SdlMixerSound> sound;
    const auto start = [&sound](engine::App& started) {
        if (!started.headless()) {
            sound = services::SdlMixerSound::Open(engine::AssetPath("sounds"));
            services::Locator<services::Sound>::Provide(sound.get());
        }
        game::Boot(started);
    };
    const auto stop = [&sound] {
        services::Locator<services::Sound>::Provide(nullptr);
        sound.reset();
    };
    return app.Run({.start = start, .stop = stop});
}
