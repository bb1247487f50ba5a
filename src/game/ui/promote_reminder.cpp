// The promote reminder's hands.
#include "game/ui/promote_reminder.h"

#include "engine/scene/object.h"
#include "engine/sched/waits.h"
#include "engine/ui/builder.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_rect.h"
#include "game/core/city_manager.h"
#include "game/core/people_manager.h"
#include "game/core/prestidge_manager.h"
#include "game/ui/gui_manager.h"
#include "game/ui/hud_style.h"
#include "game/ui/pointing_hand.h"

namespace game {

using namespace hud;

namespace {
// Shows hands beside the promote button while a beginner leaves a full gauge unspent. The start
// method builds the hands and launches Remind, which waits for the city and prestige managers,
// then for enough people and a full gauge, and from then on polls the gauge. It ends for good once
// the player is no longer a beginner or has reached kEndPeople.
double Gauge() { return PeopleManager::Instance ? PeopleManager::Instance->PromotionCapacity() : 0; }
// The HUD lives for the whole run, across moves and prestiges: the condition is read as it goes.
bool Beginner() {
    return CityManager::instance && CityManager::instance->CurrentCityID() == 0 && PrestidgeManager::instance &&
           PrestidgeManager::instance->Prestiges == 0;
}
}  // namespace

PromoteButtonReminder& PromoteButtonReminder::AddTo(GUIManager& hud) {
    return hud.object().AddComponent<PromoteButtonReminder>();
}

void PromoteButtonReminder::start() {
    // The HUD builds its promote button when it wakes; the hands go beside it.
    if (hands.empty() && GUIManager::Instance && GUIManager::Instance->promoteButton) BuildHands(GUIManager::Instance->promoteButton->object());
    StartRoutine(Remind());
}

void PromoteButtonReminder::BuildHands(engine::SceneObject& button) {
    const auto* rect = button.GetComponent<engine::ui::UIRect>();
    // The radius is half the button's width: 290 across gives 145, which is also the fallback
    // without a rect.
    const PromoteHands pair = AddPromoteHands(UIBuilder(button), "ReminderHand", rect ? rect->size().x / 2 : 145);
    hands = {pair.left.root, pair.right.root};
}

void PromoteButtonReminder::ShowHands() {
    shown_ = true;
    for (engine::SceneObject* hand : hands) hand->SetActive(true);
}

void PromoteButtonReminder::HideHands() {
    shown_ = false;
    for (engine::SceneObject* hand : hands) hand->SetActive(false);
}

engine::Routine PromoteButtonReminder::Remind() {
    co_await engine::Until([] { return CityManager::instance && PrestidgeManager::instance; });
    while (!(PeopleManager::CurrentPeople() >= kStartPeople && Gauge() >= kFull)) {
        // Leaving here also skips the next loop, which tests Beginner first, so the routine goes
        // straight to its end.
        if (!Beginner()) break;
        co_await engine::NextFrame{};
    }
    while (Beginner() && PeopleManager::CurrentPeople() < kEndPeople) {
        if (Gauge() > kFull) {
            // Hands already shown stay up through these waits; a drained gauge hides them on a
            // later pass. The condition is read again afterwards because the player may have spent
            // the gauge or moved on meanwhile.
            co_await engine::Seconds(kWaitSeconds);
            co_await engine::Until([] { return !GUIManager::SomePanelActive(); });
            if (Gauge() > kFull && Beginner()) ShowHands();
            co_await engine::Seconds(1);
        } else {
            HideHands();
            co_await engine::Seconds(1);
        }
    }
    HideHands();
    ended_ = true;
}

void PromoteButtonReminder::DumpState(nlohmann::json& out) const {
    out["PromoteButtonReminder"]["HandsShown"] = shown_;
    out["PromoteButtonReminder"]["Ended"] = ended_;
}

}  // namespace game
