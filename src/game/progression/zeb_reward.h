// The game's one reward record: a kind and an amount, its short rich text and its hand-over.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"

namespace game {

// Values are stable: rewards are stored and posted by number.
enum class RewardType : int32_t {
    Money = 0,
    Gold = 1,
    SpecialDelivery = 2,
    Boost = 3,
    PrestigePoints = 4,
    People = 5,
    EpicResearch = 6,
};

// "Money", "Gold", …: the kind's name (advert placements are named after it); "Unknown" otherwise.
const char* RewardTypeName(RewardType type);

// What the centre message shows after a hand-over: text, picture (a shared sprite's name), sound.
struct RewardMessage {
    std::string Text;
    std::string Picture;
    std::string Sound;
};

// Missions, planes' packages, gifts and notifications pass rewards around in this form. `Value` is an
// amount (money, gold, prestige points, citizens), a catalogue id (a boost), an epic upgrade id, or
// unused (a parcel).
class ZebReward {
public:
    // Gold was handed over (the interface's gold animation listens).
    static inline engine::Event<double> OnGiveGoldReward;
    // Shows a hand-over's message; the HUD installs it. Without it the message is logged.
    static inline std::function<void(const RewardMessage&)> ShowMessage;
    // Shows several messages as one list, one per tap (a second ShowMessage would replace the
    // first); the HUD installs it. Without it each message goes to ShowMessage.
    static inline std::function<void(const std::vector<RewardMessage>&)> ShowMessages;
    // Grants one of the boost `id` and returns its message, or returns false when the catalogue has
    // no such boost. Installed by the multipliers; without it no boost is granted.
    static inline std::function<bool(int32_t id, RewardMessage& message)> GrantBoost;
    // Grants one level of the epic upgrade `id` and returns its message, or false when the epic list
    // has no such upgrade. Installed by the research; without it no epic level is granted.
    static inline std::function<bool(int32_t id, RewardMessage& message)> GrantEpicResearch;
    // The boost's "name and duration" text and the epic upgrade's name, for ToString; empty when unknown.
    static inline std::function<std::string(int32_t id)> BoostText;
    static inline std::function<std::string(int32_t id)> EpicResearchName;

    RewardType rewardType = RewardType::Money;
    double Value = 0;

    ZebReward() = default;
    ZebReward(RewardType type, double value) : rewardType(type), Value(value) {}

    // Hands the reward over: sounds when `playSound`, the centre message when `messageUi` (boosts
    // and epic research always tell). False, with a log line and a message saying nothing was
    // given, when the reward cannot be granted (an id naming nothing, a manager not there).
    bool GiveReward(bool playSound, bool messageUi);
    // The reward as a short rich text ("<sprite=13>12"). A money amount below 1 becomes 1 first.
    std::string ToString();

    bool operator==(const ZebReward&) const = default;
};

}  // namespace game
