// Sound effects by name: the game's table of named sounds and its entry point, which plays them
// through the sound service in use (silent by default; tests install the recording backend).
#pragma once

#include <array>
#include <string_view>

namespace game {

// One named sound of the game: a single clip, or a set that a random clip is drawn from.
struct NamedSound {
    std::string_view Name;
    bool Random = false;
};

// Every sound the game asks for. assets/sounds/ holds a clip `Name.wav` for each single sound and
// clips `Name_1.wav`, `Name_2.wav`, … for each set (authoring/sounds.cpp makes them).
inline constexpr std::array<NamedSound, 26> kNamedSounds = {{
    {"UIButtonTouch"}, {"UIPanelInAnimation"}, {"UIPanelOutAnimation"},
    {"UINotificationPanelInAnimation"}, {"UIResearch"}, {"UIResearchUnable"}, {"UIPromote"},
    {"UIPromoteDepleted"}, {"UICashReward"}, {"UIGoldRewardOpen"}, {"UIGoldRewardCollect", true},
    {"UITimeWarp"}, {"UIPackageFall"}, {"Collect1"}, {"Collect2"}, {"Collect3"}, {"WorldBuild"},
    {"WorldCarEngineStart", true}, {"WorldPackageFromPlane"}, {"WorldCarHornHappy"},
    {"WorldCarHornAngry"}, {"WorldPokePerson", true}, {"WorldPokePersonFemale", true}, {"Congrats"},
    {"Wow"}, {"WorldCrowdSimulation", true},
}};

// The theme that loops under the game (assets/sounds/music/MainTheme.wav).
inline constexpr std::string_view kMainThemeMusic = "MainTheme";

class SfxManager {
public:
    SfxManager() = delete;

    static void Play(std::string_view name);
    // One sound drawn from the set `setName` ("WorldCrowdSimulation").
    static void PlayRandom(std::string_view setName);
    // The volume of everything heard (0 while a rewarded advert plays, else 1).
    static void SetVolume(float volume);
    // The volume last set (for the dump: the sound service itself may not say).
    static float Volume() { return volume_; }

private:
    static inline float volume_ = 1;
};

}  // namespace game
