// The desktop sound backend: the named effects and the music, played through SDL_mixer.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/random.h"
#include "services/sound.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace services {

// Loads every clip of a folder when it opens: `Name.wav` is the sound `Name`; `Name_1.wav`,
// `Name_2.wav`, … are the clips of the set `Name` that PlayRandom draws from (a single `Name.wav`
// also serves as a set of one). Effects play on a ring of kChannels mixer channels: each effect
// takes the next channel in turn, so a sound never waits, and the one after the last channel cuts
// off the oldest. Music streams from `music/Name.wav` below the folder.
class SdlMixerSound final : public Sound {
public:
    static constexpr int kChannels = 50;

    // Opens the audio device and loads the folder's clips; nullptr, with a log line saying why, when
    // the device cannot be opened or the folder holds no clip (the game then stays silent).
    static std::unique_ptr<SdlMixerSound> Open(const std::filesystem::path& folder);
    ~SdlMixerSound() override;
    SdlMixerSound(const SdlMixerSound&) = delete;
    SdlMixerSound& operator=(const SdlMixerSound&) = delete;

    bool Available() const override { return true; }
    void Play(std::string_view name) override;
    void PlayRandom(std::string_view setName) override;
    void PlayMusic(std::string_view name) override;
    void StopMusic() override;
    void SetVolume(float volume) override;

    // The names that have clips, and how many effects were started (for the log and the tests).
    std::vector<std::string> Names() const;
    int EffectsStarted() const { return started_; }

private:
    explicit SdlMixerSound(std::filesystem::path folder) : folder_(std::move(folder)) {}
    void Start(std::string_view name, Mix_Chunk* chunk);
    // Logs once per name that has no clip, so a typo is visible without flooding the log.
    void Missing(std::string_view name);

    std::filesystem::path folder_;
    std::map<std::string, std::vector<Mix_Chunk*>, std::less<>> clips_;
    std::vector<std::string> missing_;
    Mix_Music* music_ = nullptr;
    std::string musicName_;
    engine::RandomSource random_{0x5eed};  // its own draws: sound never moves the game's random source
    int nextChannel_ = 0;
    int started_ = 0;
};

}  // namespace services
