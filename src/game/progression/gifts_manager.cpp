// Random and advert-paid gifts: their schedule, their contents, their hand-over.
#include "game/progression/gifts_manager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/numeric.h"
#include "engine/core/random.h"
#include "engine/l10n/localization.h"
#include "engine/time/game_time.h"
#include "game/core/city_manager.h"
#include "game/core/game_manager.h"
#include "game/core/houses_manager.h"
#include "game/core/people_manager.h"
#include "game/platform/ads_manager.h"
#include "game/platform/notifications.h"

namespace game {

namespace {
// Schedules two repeating gift offers, picks their contents at random and hands them over when
// taken. start sets the first timers; each Give method then books its successor before choosing a
// reward and posting it as a notification. A random gift is passed back by the caller on
// collection, whereas an advert gift is remembered in _currentReward until the advert's answer or
// CollectRewardedAd pays it out.
constexpr const char* kRandomTag = "RandomGift";
constexpr const char* kRewardedTag = "RewardedAd";

void Offer(NotificationType type, const ZebReward& reward) {
    ShowRewardNotification(type, static_cast<int32_t>(reward.rewardType), reward.Value, true);
}
}  // namespace

double GiftsManager::Income() {
    return GameManager::instance ? engine::FiniteAmount(GameManager::instance->MoneyPerSec() * GameManager::BoostValue()) : 0;
}

void GiftsManager::start() {
    PostponeRandomGift();
    // No advert gift is ever offered in the first city.
    if (!CityManager::instance || CityManager::instance->CurrentCity.ID == 0) return;
    // With an income below 1 the first advert gift waits the usual 120 to 180 seconds instead of
    // the shorter 45 to 60.
    if (!GameManager::instance || GameManager::instance->MoneyPerSec() < 1) {
        PostponeRewardedAd();
        return;
    }
    const double delay = engine::Random::Range(45.0, 60.0);
    nextRewardedAt_ = engine::Time::time() + delay;
    Invoke([this] { GiveRewardedAd(); }, delay, kRewardedTag);
}

void GiftsManager::PostponeRandomGift() {
    // Recorded for the dump only; the Invoke below is what triggers the gift.
    nextRandomAt_ = engine::Time::time() + randomGiftMaxTime;
    Invoke([this] { GiveRandomGift(); }, randomGiftMaxTime, kRandomTag);
}

void GiftsManager::PostponeRewardedAd() {
    const double delay = engine::Random::Range(rewardedMinTime, rewardedMaxTime);
    nextRewardedAt_ = engine::Time::time() + delay;
    Invoke([this] { GiveRewardedAd(); }, delay, kRewardedTag);
}

void GiftsManager::GiveRandomGift() {
    // Booked before the income check, so a city that earns nothing yet skips this gift but keeps
    // the cycle going.
    PostponeRandomGift();
    const double income = GameManager::instance ? GameManager::instance->MoneyPerSec() : 0;
    if (income <= 0) return;
    ZebReward reward;
    // One gift in ten is gold, split evenly between 8 and 4. The others are seconds of boosted
    // income: 50 per second with a boost of 2 and a draw of 150 gives 150 × 100 = 15000.
    if (engine::Random::Range(0.0f, 1.0f) < randomGiftGoldPortion)
        reward = ZebReward(RewardType::Gold, engine::Random::Range(0.0f, 1.0f) <= 0.5f ? 8 : 4);
    else
        reward = ZebReward(RewardType::Money, engine::Random::Range(randomGiftMinSecValue, randomGiftMaxSecValue) * Income());
    ++randomOffered_;
    Offer(NotificationType::RandomGift, reward);
}

// With refill 2 per second, 0.5 births per house per minute and 10 houses: 2 × 60 × 4 × 0.5 + 5 ×
// 4 = 260.
double GiftsManager::PeopleToAdd() const {
    const double refill = PeopleManager::Instance ? PeopleManager::Instance->RefillPerSec() : 0;
    const HousesManager* houses = HousesManager::Instance;
    const double births = houses ? houses->BirthsPerHousePerMinute() * houses->HousesBuilt() : 0;
    return refill * 60 * rewardedPeopleMinutes * 0.5 + births * rewardedPeopleMinutes;
}

void GiftsManager::GiveRewardedAd() {
    PostponeRewardedAd();
    const double people = PeopleToAdd();
    const double free = HousesManager::Instance ? HousesManager::Instance->FreePlaces() : 0;
    const bool roomy = people < free;
    // The upper bound sets the odds. With room for the people, 1 of 1.2 is money (about 83%), 0.12
    // people (10%) and 0.08 gold (about 7%). Without room the people band drops out, leaving about
    // 93% money and 7% gold.
    const double r = engine::Random::Range(0.0, roomy ? 1.2 : 1.08);
    ZebReward reward;
    if (r < 1) {
        // Only a money gift needs income; people and gold can be offered without it. Returning
        // here leaves the offered count unchanged.
        if (!GameManager::instance || GameManager::instance->MoneyPerSec() <= 0) return;
        reward = ZebReward(RewardType::Money, engine::Random::Range(rewardedMinSecValue, rewardedMaxSecValue) * Income());
    } else if (roomy && r < 1.12) {
        reward = ZebReward(RewardType::People, people);
    } else {
        reward = ZebReward(RewardType::Gold, engine::Random::Range(0.0f, 1.0f) <= 0.5f ? 16 : 12);
    }
    ++rewardedOffered_;
    Offer(NotificationType::RewardedAd, reward);
}

void GiftsManager::CollectRandomGift(ZebReward reward) { reward.GiveReward(true, false); }

void GiftsManager::ShowRewardedAd(const ZebReward& reward) {
    // Stored before the advert is requested, so that its answer finds the gift.
    _currentReward = reward;
    const std::string placement = std::string("RewardedGift") + RewardTypeName(reward.rewardType);
    // The manager may be gone (a new city) when the advert answers: the answer goes to the one there is.
    AdsManager::ShowRewarded([](bool finished) {
        if (instance) instance->RewardedWatchResponse(finished);
    }, placement);
}

void GiftsManager::RewardedWatchResponse(bool success) {
    if (!success) {
        if (ZebReward::ShowMessage) ZebReward::ShowMessage({engine::Term("General_Error"), "", ""});
        else engine::Log("Rewarded gift: the advert failed");
        return;
    }
    // Empty when the gift was already paid out, or when a new city's manager receives the answer
    // to an advert started under the previous one.
    if (!_currentReward) return;
    ZebReward reward = *_currentReward;
    // Cleared before the hand-over so that a second answer cannot pay the same gift again.
    _currentReward.reset();
    reward.GiveReward(true, true);
}

// Draws on the same remembered gift as a successful advert answer: whichever runs first empties
// it, and the other does nothing.
void GiftsManager::CollectRewardedAd() {
    if (!_currentReward) return;
    ZebReward reward = *_currentReward;
    _currentReward.reset();
    reward.GiveReward(true, true);
}

void GiftsManager::DumpState(nlohmann::json& out) const {
    nlohmann::json& mine = out["GiftsManager"];
    mine["NextRandomGiftAt"] = nextRandomAt_;
    // Stays at -1 in the first city, where start books no advert gift.
    mine["NextRewardedAdAt"] = nextRewardedAt_;
    mine["RandomGiftsOffered"] = randomOffered_;
    mine["RewardedGiftsOffered"] = rewardedOffered_;
}

}  // namespace game
