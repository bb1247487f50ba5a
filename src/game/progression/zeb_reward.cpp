// Rewards: their texts and their hand-over to the managers that own what they give.
#include "game/progression/zeb_reward.h"

#include <cmath>
#include <string>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/numeric.h"
#include "engine/l10n/localization.h"
#include "game/core/game_manager.h"
#include "game/core/gold_manager.h"
#include "game/core/houses_manager.h"
#include "game/core/numbers_tools.h"
#include "game/core/people_manager.h"
#include "game/core/prestidge_manager.h"
#include "game/core/sprite_index.h"
#include "game/platform/sfx_manager.h"
#include "game/progression/parcel_manager.h"

namespace game {

// Turns a reward, which is a kind plus one number, into a short text and into a real grant.
// GiveReward switches on the kind and calls the manager or installed hook that owns what is given;
// a reward that cannot be granted leaves through Refuse with false. ToString builds the text for
// the same kinds and may raise a money Value, so GiveReward calls it before paying. Boosts and
// epic upgrades go through static hooks on ZebReward, which must be installed before such a reward
// can be granted or named. A number outside the enum gets a fallback name, text or refusal.
const char* RewardTypeName(RewardType type) {
    switch (type) {
        case RewardType::Money: return "Money";
        case RewardType::Gold: return "Gold";
        case RewardType::SpecialDelivery: return "SpecialDelivery";
        case RewardType::Boost: return "Boost";
        case RewardType::PrestigePoints: return "PrestigePoints";
        case RewardType::People: return "People";
        case RewardType::EpicResearch: return "EpicResearch";
    }
    return "Unknown";
}

namespace {

void Tell(const RewardMessage& message) {
    if (ZebReward::ShowMessage) {
        ZebReward::ShowMessage(message);
        return;
    }
    engine::Log("Reward message: " + message.Text);
}

// Nothing could be given: logged, and the player reads that nothing was given rather than a grant.
bool Refuse(const std::string& why) {
    engine::Log("Reward not granted: " + why);
    // Refuse takes neither of GiveReward's flags, so the player is told even when the caller asked
    // for no message.
    Tell({engine::Term("Rewards_NotGranted"), "", "UIResearchUnable"});
    return false;
}

// Ids travel as doubles, so they are rounded rather than cut: 2.9999 names id 3, not 2. NaN and
// infinities give -1; GiveReward turns those away earlier, so that case matters for ToString.
int32_t WholeId(double value) { return std::isfinite(value) ? engine::ToIntChecked<int32_t>(std::round(value)) : -1; }

}  // namespace

bool ZebReward::GiveReward(bool playSound, bool messageUi) {
    // Tested before the switch, so it holds for each kind, even a parcel, whose Value is not used.
    if (!std::isfinite(Value)) return Refuse(std::string(RewardTypeName(rewardType)) + " of no finite value");
    switch (rewardType) {
        case RewardType::Money: {
            if (!GameManager::instance) return Refuse("no money manager");
            // Must stay ahead of AddMoney because ToString writes to Value: 0.4 becomes 1, and
            // both the text and the payment use 1. In the other order the player would receive 0.4
            // and read 1.
            const std::string text = ToString();  // raises an amount below 1 to 1
            GameManager::instance->AddMoney(Value);
            if (messageUi) Tell({text, "Money", "UICashReward"});
            if (playSound) SfxManager::Play("UICashReward");
            return true;
        }
        case RewardType::Gold: {
            if (!GoldManager::instance) return Refuse("no gold manager");
            // A content or script amount past the range of gold saturates rather than wrapping.
            GoldManager::instance->GiveGold(engine::ToIntChecked<int32_t>(Value), AnalyticsItemTypes::Reward, "reward");
            // Listeners get the double itself, not the int32_t given to GiveGold, so the two can
            // differ for a fraction or an amount out of range.
            OnGiveGoldReward.Invoke(Value);
            if (playSound) SfxManager::Play("UIGoldRewardOpen");
            return true;
        }
        case RewardType::SpecialDelivery:
            if (!ParcelManager::Instance) return Refuse("no parcel manager for a special delivery");
            // Every slot taken: the parcel is lost, and the player reads that nothing was given.
            if (!ParcelManager::Instance->GiveParcel()) return Refuse("every parcel slot is taken");
            return true;
        case RewardType::Boost: {
            RewardMessage message;
            if (!GrantBoost) return Refuse("no multipliers to grant boost " + std::to_string(WholeId(Value)));
            // The hook fills the message, which is told only when the hook returns true; on false
            // it is dropped and the refusal is shown instead.
            if (!GrantBoost(WholeId(Value), message)) return Refuse("no boost with id " + std::to_string(WholeId(Value)));
            Tell(message);
            return true;
        }
        case RewardType::PrestigePoints:
            if (!PrestidgeManager::instance) return Refuse("no prestige manager");
            PrestidgeManager::instance->GivePrestigePoints(Value);
            SfxManager::PlayRandom("UIGoldRewardCollect");
            return true;
        case RewardType::People: {
            if (!HousesManager::Instance) return Refuse("no houses");
            HousesManager::Instance->AddPeople(Value, 0);
            // Fired after AddPeople, so listeners react to a grant already made. A missing
            // PeopleManager does not refuse the reward, as the people have been added by then.
            if (PeopleManager::Instance) PeopleManager::Instance->FireOnPeopleChanged();
            if (messageUi)
                Tell({ToString(), "People", "UICashReward"});
            else
                SfxManager::PlayRandom("UIGoldRewardCollect");
            return true;
        }
        case RewardType::EpicResearch: {
            RewardMessage message;
            if (!GrantEpicResearch) return Refuse("no research to grant epic upgrade " + std::to_string(WholeId(Value)));
            if (!GrantEpicResearch(WholeId(Value), message))
                return Refuse("no epic upgrade with id " + std::to_string(WholeId(Value)));
            Tell(message);
            return true;
        }
    }
    // Each case above returns, so this is reached only by a number that matches no enumerator,
    // which is possible because rewards are stored by number.
    return Refuse("unknown reward type " + std::to_string(static_cast<int32_t>(rewardType)));
}

std::string ZebReward::ToString() {
    switch (rewardType) {
        case RewardType::Money:
            // Written as a negated comparison so that NaN, which fails every ordering test, also
            // becomes 1; a plain "less than 1" would let it through. The change stays in the
            // reward after the call.
            if (!(Value >= 1)) Value = 1;
            return NumbersTools::MoneyShort(Value);
        case RewardType::Gold:
            return engine::Format("{0}{1}", SpriteTag(SpriteIndex::Gold), NumbersTools::FormatedShortTextWithoutDecimals(Value));
        case RewardType::SpecialDelivery: {
            // Without parcels (a tool) every slot counts as free.
            const bool full = ParcelManager::Instance && !ParcelManager::Instance->HasEmptySlot();
            return engine::Format("{0} ", SpriteTag(SpriteIndex::SpecialDelivery)) +
                   (full ? engine::Term("Rewards_Full") : engine::Term("Rewards_Special"));
        }
        case RewardType::Boost: {
            // A hook that is not installed and a hook that returns an empty text end the same way,
            // in the unknown term.
            const std::string text = BoostText ? BoostText(WholeId(Value)) : std::string();
            return text.empty() ? engine::Term("Rewards_Unknown") : text;
        }
        case RewardType::PrestigePoints:
            return engine::Format("{0}{1}", SpriteTag(SpriteIndex::PrestigePoints), Value);
        case RewardType::People:
            return NumbersTools::PeopleShort(Value);
        case RewardType::EpicResearch: {
            const std::string name = EpicResearchName ? EpicResearchName(WholeId(Value)) : std::string();
            if (name.empty()) return engine::Term("Rewards_Unknown");
            return "1 " + SpriteTag(SpriteIndex::EpicResearch) + " (" + name + ")";
        }
    }
    return engine::Term("Rewards_Unknown");
}

}  // namespace game
