// Sound effects and music: the service, its null backend and the recording backend tests install.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "services/recording.h"

namespace services {

class NullSound;

// Plays sounds by name. Names are the game's ("UIButtonTouch"); a backend that has no clip of a
// name plays nothing.
class Sound {
public:
    using NullBackend = NullSound;
    virtual ~Sound() = default;

    // False when nothing will be heard (the null backend).
    virtual bool Available() const = 0;
    // Plays the effect `name` once.
    virtual void Play(std::string_view name) = 0;
    // Plays one effect drawn from the set `setName` ("WorldCrowdSimulation").
    virtual void PlayRandom(std::string_view setName) = 0;
    // Loops the music `name` until StopMusic or another PlayMusic; the same name again keeps it going.
    virtual void PlayMusic(std::string_view name) = 0;
    virtual void StopMusic() = 0;
    // The volume of everything heard, from 0 (silent, as while an advert plays) to 1.
    virtual void SetVolume(float volume) = 0;
};

// The default: silent, not available.
class NullSound final : public Sound {
public:
    bool Available() const override { return false; }
    void Play(std::string_view) override {}
    void PlayRandom(std::string_view) override {}
    void PlayMusic(std::string_view) override {}
    void StopMusic() override {}
    void SetVolume(float) override {}
};

// Silent too, but keeps the effects asked for, in order, and the music that would be playing.
class RecordingSound final : public Sound {
public:
    struct Call {
        std::string Name;  // a sound, or the set a random sound is drawn from
        bool Random = false;
        bool operator==(const Call&) const = default;
    };

    bool Available() const override { return true; }
    void Play(std::string_view name) override { calls_.Add({std::string(name), false}); }
    void PlayRandom(std::string_view setName) override { calls_.Add({std::string(setName), true}); }
    void PlayMusic(std::string_view name) override { music_ = name; }
    void StopMusic() override { music_.clear(); }
    void SetVolume(float volume) override { volume_ = volume; }

    const std::vector<Call>& Calls() const { return calls_.Calls(); }
    // The names of the recorded effects, in order.
    std::vector<std::string> Names() const;
    // The music looping now; empty when none.
    const std::string& Music() const { return music_; }
    float Volume() const { return volume_; }
    void Clear() { calls_.Clear(); }

private:
    Recording<Call> calls_;
    std::string music_;
    float volume_ = 1;
};

}  // namespace services
