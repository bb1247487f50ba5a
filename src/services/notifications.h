// The in-game notification entry point: the service, its null backend and the recording backend.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "services/recording.h"

namespace services {

class NullNotifications;

// Posts and closes the notices the player sees in the game (a city whose houses are full, a gift).
// Kinds are the game's numbers (its NotificationType, its reward kinds); the service passes them on
// untouched. The interface's notification list provides itself as the backend while it exists.
class Notifications {
public:
    using NullBackend = NullNotifications;
    virtual ~Notifications() = default;

    // False when posts go nowhere (the null backend).
    virtual bool Available() const = 0;
    // Posts a notice of `kind` carrying `text` (may be empty).
    virtual void Show(int32_t kind, std::string text, bool postponeable) = 0;
    // Posts a notice of `kind` carrying a reward: its kind and its amount (or catalogue id).
    virtual void ShowReward(int32_t kind, int32_t rewardKind, double rewardValue, bool postponeable) = 0;
    // Closes every pending notice of `kind`.
    virtual void Close(int32_t kind) = 0;
};

// The default: posts go nowhere, not available.
class NullNotifications final : public Notifications {
public:
    bool Available() const override { return false; }
    void Show(int32_t, std::string, bool) override {}
    void ShowReward(int32_t, int32_t, double, bool) override {}
    void Close(int32_t) override {}
};

// Shows nothing, but keeps the posts and closes, in order.
class RecordingNotifications final : public Notifications {
public:
    struct Call {
        bool Close = false;  // a Close rather than a Show
        int32_t Kind = 0;
        std::string Text;
        bool Postponeable = false;
        bool Reward = false;  // a reward rather than a text
        int32_t RewardKind = 0;
        double RewardValue = 0;
    };

    bool Available() const override { return true; }
    void Show(int32_t kind, std::string text, bool postponeable) override {
        calls_.Add({false, kind, std::move(text), postponeable});
    }
    void ShowReward(int32_t kind, int32_t rewardKind, double rewardValue, bool postponeable) override {
        calls_.Add({false, kind, {}, postponeable, true, rewardKind, rewardValue});
    }
    void Close(int32_t kind) override { calls_.Add({true, kind, {}, false}); }

    const std::vector<Call>& Calls() const { return calls_.Calls(); }
    // The recorded posts (not the closes) of one kind; `kind` may be the game's enum.
    template <class Kind>
    std::vector<Call> Shown(Kind kind) const {
        return ShownOf(static_cast<int32_t>(kind));
    }
    void Clear() { calls_.Clear(); }

private:
    std::vector<Call> ShownOf(int32_t kind) const;
    Recording<Call> calls_;
};

}  // namespace services
