// The desktop sound backend on SDL's silent "dummy" audio driver: it opens, loads the game's clips
// and plays every named sound and the theme; a missing folder or clip is a log line, not a failure.
#include "services/sdl_mixer_sound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/assets/asset_path.h"
#include "engine/core/log.h"
#include "game/platform/sfx_manager.h"

namespace services {
namespace {

class SdlMixerSoundTest : public testing::Test {
protected:
    // Whatever the machine has, the tests never make a sound.
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

TEST_F(SdlMixerSoundTest, PlaysEveryNamedSoundAndTheTheme) {
    engine::LogCapture log;
    const auto sound = SdlMixerSound::Open(engine::AssetPath("sounds"));
    ASSERT_NE(sound, nullptr) << (log.lines().empty() ? "" : log.lines().back());
    EXPECT_TRUE(log.contains("dummy audio open, 36 clips of 26 sounds")) << log.lines().front();
    const std::vector<std::string> names = sound->Names();
    for (const game::NamedSound& s : game::kNamedSounds) {
        EXPECT_NE(std::find(names.begin(), names.end(), s.Name), names.end()) << s.Name;
        if (s.Random) sound->PlayRandom(s.Name);
        else sound->Play(s.Name);
    }
    // More effects in a row than there are channels: the ring wraps, nothing is refused.
    for (int i = 0; i < SdlMixerSound::kChannels; ++i) sound->Play("UIButtonTouch");
    EXPECT_EQ(sound->EffectsStarted(), static_cast<int>(game::kNamedSounds.size()) + SdlMixerSound::kChannels);
    sound->PlayMusic(game::kMainThemeMusic);
    sound->PlayMusic(game::kMainThemeMusic);  // already playing: goes on
    sound->StopMusic();
    EXPECT_FALSE(log.contains("did not")) << log.lines().back();
    EXPECT_FALSE(log.contains("cannot")) << log.lines().back();
}

TEST_F(SdlMixerSoundTest, AMissingFolderOrClipIsALogLine) {
    engine::LogCapture log;
    EXPECT_EQ(SdlMixerSound::Open(std::filesystem::temp_directory_path() / "tv-no-such-sounds"), nullptr);
    EXPECT_TRUE(log.contains("the game stays silent"));

    const auto sound = SdlMixerSound::Open(engine::AssetPath("sounds"));
    ASSERT_NE(sound, nullptr);
    log.clear();
    sound->Play("NoSuchSound");
    sound->Play("NoSuchSound");
    sound->PlayRandom("NoSuchSet");
    sound->PlayMusic("NoSuchTheme");
    EXPECT_EQ(log.count("sound: no clip for NoSuchSound"), 1u);  // once per name
    EXPECT_EQ(log.count("sound: no clip for NoSuchSet"), 1u);
    EXPECT_TRUE(log.contains("cannot read the music NoSuchTheme.wav"));
    EXPECT_EQ(sound->EffectsStarted(), 0);
}

}  // namespace
}  // namespace services
