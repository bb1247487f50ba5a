// The current city, the purchase of a slot and the capacity check routine the three slot lists share.
#include "game/core/slot_purchase.h"

#include "engine/l10n/localization.h"
#include "engine/sched/waits.h"
#include "game/core/city_manager.h"
#include "game/core/game_manager.h"
#include "game/core/sprite_index.h"
#include "game/platform/haptic_feedback.h"
#include "game/platform/sfx_manager.h"

namespace game {

const City& CurrentCity() {
    static const City none{};
    return CityManager::instance ? CityManager::instance->CurrentCity : none;
}

namespace detail {

bool CanAfford(double price) { return GameManager::instance && GameManager::instance->Money >= price; }

void RefusePurchase() {
    SfxManager::Play("UIResearchUnable");
    HapticFeedback::Trigger(FeedbackType::Warning);
}

void Spend(double price) { GameManager::instance->SubstractMoney(price); }

void PurchaseDone(const SlotPurchase& how, const std::function<bool()>& firstOfItsKind) {
    if (how.sounds) how.sounds();
    HapticFeedback::Trigger(FeedbackType::Success);
    how.bought.Invoke();
    // The first of its kind in the game removes the marker that invited buying it.
    if (CurrentCity().ID == 0 && firstOfItsKind()) how.firstMarkerOff.Invoke();
}

}  // namespace detail

std::string CapacityNotice(const char* utilizationTerm, bool slotLeft, const char* buyTerm, int spriteIndex) {
    std::string text = engine::Term(utilizationTerm);
    if (slotLeft) {
        // Appended piece by piece: GCC 12 warns falsely on "\n" + a temporary string.
        text += '\n';
        text += engine::Term(buyTerm);
        text += ' ';
        text += SpriteTag(spriteIndex);
    }
    return text;
}

engine::Routine CapacityCheckRoutine(std::function<void()> check) {
    co_await engine::Frames(2);
    for (;;) {
        check();
        co_await engine::Seconds(1);
    }
}

}  // namespace game
