// Haptic pulses: the service, its null backend and the recording backend tests install.
#pragma once

#include <vector>

#include "services/recording.h"

namespace services {

enum class FeedbackType { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact };

class NullHaptics;

// Vibrates the device. A desktop has no vibration motor, so the desktop runs the null backend.
class Haptics {
public:
    using NullBackend = NullHaptics;
    virtual ~Haptics() = default;

    // False when no pulse will be felt (the null backend).
    virtual bool Available() const = 0;
    virtual void Trigger(FeedbackType type) = 0;
};

// The default: no pulse, not available.
class NullHaptics final : public Haptics {
public:
    bool Available() const override { return false; }
    void Trigger(FeedbackType) override {}
};

// No pulse either, but keeps the pulses asked for, in order.
class RecordingHaptics final : public Haptics {
public:
    bool Available() const override { return true; }
    void Trigger(FeedbackType type) override { calls_.Add(type); }

    const std::vector<FeedbackType>& Calls() const { return calls_.Calls(); }
    void Clear() { calls_.Clear(); }

private:
    Recording<FeedbackType> calls_;
};

}  // namespace services
