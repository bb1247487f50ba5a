// The committed sound files, checked by measurement since nobody here can listen: every named sound
// of the game has its clips, and each clip has the right format, a sensible length, a peak below
// full scale with no clipped sample, is not silent and starts and ends without a click.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/asset_path.h"
#include "game/platform/sfx_manager.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The samples of a 16-bit mono 22,050 Hz WAV file, scaled to [-1, 1]; empty (with a failure) else.
std::vector<double> ReadClip(const fs::path& file) {
    SDL_AudioSpec wav;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &wav, &data, &bytes)) {
        ADD_FAILURE() << file << ": " << SDL_GetError();
        return {};
    }
    std::vector<double> out;
    if (wav.format == AUDIO_S16LSB && wav.channels == 1 && wav.freq == 22050) {
        const auto* s = reinterpret_cast<const int16_t*>(data);
        for (Uint32 i = 0; i < bytes / 2; ++i) out.push_back(s[i] / 32767.0);
    } else {
        ADD_FAILURE() << file << ": not 16-bit mono at 22,050 Hz";
    }
    SDL_FreeWAV(data);
    return out;
}

struct Measures {
    double seconds, peakDb, rmsDb, largestStep;
    int clipped;  // samples at full scale
};

Measures Measure(const std::vector<double>& s) {
    Measures m{s.size() / 22050.0, -200, -200, 0, 0};
    double peak = 0, energy = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        peak = std::max(peak, std::abs(s[i]));
        energy += s[i] * s[i];
        if (std::abs(s[i]) >= 32767 / 32767.0) ++m.clipped;
        if (i) m.largestStep = std::max(m.largestStep, std::abs(s[i] - s[i - 1]));
    }
    if (peak > 0) m.peakDb = 20 * std::log10(peak);
    if (energy > 0) m.rmsDb = 10 * std::log10(energy / s.size());
    return m;
}

void ExpectFitToPlay(const std::string& name, const std::vector<double>& s, double minSeconds, double maxSeconds) {
    ASSERT_FALSE(s.empty()) << name;
    const Measures m = Measure(s);
    EXPECT_GE(m.seconds, minSeconds) << name;
    EXPECT_LE(m.seconds, maxSeconds) << name;
    EXPECT_LT(m.peakDb, -0.3) << name << ": too close to full scale";
    EXPECT_GT(m.peakDb, -20) << name << ": too quiet";
    EXPECT_EQ(m.clipped, 0) << name << ": clipped samples";
    EXPECT_GT(m.rmsDb, -45) << name << ": nearly silent";
}

TEST(Sounds, EveryNamedSoundHasItsClipsAndEachIsFitToPlay) {
    const fs::path folder = engine::AssetPath("sounds");
    std::set<std::string> expected;
    for (const NamedSound& sound : kNamedSounds) {
        const int clips = sound.Random ? 3 : 1;
        for (int i = 1; i <= clips; ++i) {
            std::string file(sound.Name);
            if (sound.Random) file.append(1, '_').append(std::to_string(i));
            file.append(".wav");
            expected.insert(file);
            SCOPED_TRACE(file);
            ASSERT_TRUE(fs::exists(folder / file));
            const std::vector<double> s = ReadClip(folder / file);
            ExpectFitToPlay(file, s, 0.05, 2.0);
            if (s.empty()) continue;
            EXPECT_LE(std::abs(s.front()), 0.01) << "a click at the start";
            EXPECT_LE(std::abs(s.back()), 0.01) << "a click at the end";
        }
    }
    // Nothing else lies there: a clip the game never asks for is a leftover.
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".wav") {
            EXPECT_TRUE(expected.count(entry.path().filename().string())) << entry.path();
        }
    }
}

TEST(Sounds, TheThemeLoopsWithoutASeam) {
    const std::string file = "music/" + std::string(kMainThemeMusic) + ".wav";
    const std::vector<double> s = ReadClip(engine::AssetPath("sounds") / file);
    ExpectFitToPlay(file, s, 10, 40);
    ASSERT_FALSE(s.empty());
    // From the last sample back to the first is a step like any other inside the loop.
    EXPECT_LE(std::abs(s.front() - s.back()), Measure(s).largestStep);
}

}  // namespace
}  // namespace game
