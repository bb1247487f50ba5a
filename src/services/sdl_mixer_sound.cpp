// The desktop sound backend through SDL_mixer.
#include "services/sdl_mixer_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/error.h>

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"

namespace services {
namespace {

// "Name_3" → "Name"; "Name" and "Collect1" stay as they are.
std::string SetName(const std::string& stem) {
    // The last underscore decides, so "Big_Door_2" gives "Big_Door".
    const size_t cut = stem.rfind('_');
    // A stem that ends in its underscore is returned whole; without this check "Name_" would pass
    // the digit loop, which would have nothing to look at, and lose the underscore.
    if (cut == std::string::npos || cut + 1 == stem.size()) return stem;
    for (size_t i = cut + 1; i < stem.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(stem[i]))) return stem;
    return stem.substr(0, cut);
}

// ALSA prints its own lines to the terminal when the machine has no sound card ("ALSA lib
// conf.c:…"); the one line logged below when the device does not open says what matters.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// Each failure hands back what was opened so far. Before the object exists that is done by hand;
// afterwards dropping the unique_ptr runs the destructor, which closes the device and the
// subsystem.
std::unique_ptr<SdlMixerSound> SdlMixerSound::Open(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        engine::Log("sound: no sound folder at " + folder.string() + "; the game stays silent");
        return nullptr;
    }
    // Installed before the audio start-up, since that is when ALSA looks for a card and would
    // print.
    snd_lib_error_set_handler(QuietAlsa);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log(std::string("sound: no audio (") + SDL_GetError() + "); the game stays silent");
        return nullptr;
    }
    // 44.1 kHz, signed 16-bit samples in the machine's byte order, stereo, with a buffer of 1024
    // sample frames: 1024 / 44100 is about 23 ms.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        engine::Log(std::string("sound: the audio device did not open (") + Mix_GetError() + "); the game stays silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The constructor is private, so make_unique cannot call it.
    std::unique_ptr<SdlMixerSound> sound(new SdlMixerSound(folder));
    // SDL_mixer opens with 8 channels, while Start counts through kChannels of them.
    Mix_AllocateChannels(kChannels);

    // Sorted, so the clips of a set keep their numbered order.
    std::vector<std::filesystem::path> files;
    // The walk does not go into subfolders, so the files under "music" are not loaded as effects.
    // The extension must match in case too.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".wav") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    int loaded = 0;
    for (const auto& file : files) {
        Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
        if (!chunk) {
            engine::Log("sound: cannot read " + file.filename().string() + " (" + Mix_GetError() + ")");
            continue;
        }
        // A key is made only together with a loaded chunk, so no list in clips_ is empty; Play and
        // PlayRandom index into the lists without checking because of this.
        sound->clips_[SetName(file.stem().string())].push_back(chunk);
        ++loaded;
    }
    if (loaded == 0) {
        engine::Log("sound: no clip in " + folder.string() + "; the game stays silent");
        return nullptr;
    }
    engine::Log("sound: " + std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") +
                " audio open, " + std::to_string(loaded) + " clips of " + std::to_string(sound->clips_.size()) +
                " sounds from " + folder.filename().string());
    return sound;
}

// Playback stops first, then the music and the chunks are freed while the mixer is still open, and
// the subsystem that Open started is released last.
SdlMixerSound::~SdlMixerSound() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [name, chunks] : clips_)
        for (Mix_Chunk* chunk : chunks) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    engine::Log("sound: audio closed after " + std::to_string(started_) + " effects");
}

// The ring index moves on even when the play call fails. With 50 channels it runs 0 to 49 and then
// returns to 0; naming a channel explicitly makes the mixer replace whatever still plays there.
void SdlMixerSound::Start(std::string_view name, Mix_Chunk* chunk) {
    const int channel = nextChannel_;
    nextChannel_ = (nextChannel_ + 1) % kChannels;
    if (Mix_PlayChannel(channel, chunk, 0) < 0) {
        engine::Log("sound: " + std::string(name) + " did not play (" + Mix_GetError() + ")");
        return;
    }
    ++started_;
}

void SdlMixerSound::Missing(std::string_view name) {
    if (std::find(missing_.begin(), missing_.end(), name) != missing_.end()) return;
    missing_.emplace_back(name);
    engine::Log("sound: no clip for " + std::string(name));
}

void SdlMixerSound::Play(std::string_view name) {
    // The map's std::less<> comparison lets a string_view be looked up without building a string.
    const auto it = clips_.find(name);
    if (it == clips_.end()) return Missing(name);
    // For a set this is the first clip in sorted order; "Name.wav" comes before "Name_1.wav"
    // because '.' sorts before '_'.
    Start(name, it->second.front());
}

void SdlMixerSound::PlayRandom(std::string_view setName) {
    const auto it = clips_.find(setName);
    if (it == clips_.end()) return Missing(setName);
    // Relies on Range leaving out its upper bound: three clips pass 0 and 3, and the index must be
    // 0, 1 or 2.
    Start(setName, it->second[random_.Range(0, static_cast<int>(it->second.size()))]);
}

void SdlMixerSound::PlayMusic(std::string_view name) {
    // The playing check matters when a loaded piece failed to start: its name is set but nothing
    // is heard, so asking again loads it anew.
    if (music_ && musicName_ == name && Mix_PlayingMusic()) return;
    StopMusic();
    const std::filesystem::path file = folder_ / "music" / (std::string(name) + ".wav");
    music_ = Mix_LoadMUS(file.string().c_str());
    if (!music_) {
        engine::Log("sound: cannot read the music " + file.filename().string() + " (" + Mix_GetError() + ")");
        return;
    }
    // Set only after a successful load; after a failed one StopMusic has left the name empty.
    musicName_ = name;
    if (Mix_PlayMusic(music_, -1) != 0) engine::Log(std::string("sound: the music did not start (") + Mix_GetError() + ")");
}

// Works with no music loaded too. Clearing the pointer keeps the destructor and the next PlayMusic
// from freeing the same music twice.
void SdlMixerSound::StopMusic() {
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    musicName_.clear();
}

void SdlMixerSound::SetVolume(float volume) {
    // Adding 0.5 before the cast rounds to the nearest step: with a maximum of 128, 0.7 gives 89.6
    // + 0.5 = 90.1, so 90.
    const int level = static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
    Mix_Volume(-1, level);
    Mix_VolumeMusic(level);
}

// Names come out in the map's sorted order, one per set however many clips it has.
std::vector<std::string> SdlMixerSound::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, chunks] : clips_) out.push_back(name);
    return out;
}

}  // namespace services
