// The settings button's wait for the first research.
#include "game/tutorial/settings_icon.h"

#include "engine/scene/object.h"
#include "engine/sched/waits.h"
#include "engine/ui/button.h"
#include "game/core/city_manager.h"
#include "game/core/game_manager.h"
#include "game/core/prestidge_manager.h"
#include "game/progression/upgrades_manager.h"
#include "game/tutorial/tutorial.h"
#include "game/ui/gui_manager.h"

namespace game {

SettingsIcon& SettingsIcon::AddTo(GUIManager& hud) { return hud.object().AddComponent<SettingsIcon>(); }

void SettingsIcon::start() {
    // The HUD builds its buttons when it wakes; the settings button is the menu's.
    if (!_button && GUIManager::Instance && GUIManager::Instance->menuButton) {
        _button = &GUIManager::Instance->menuButton->object();
        if (_button->parent()) _shadow = _button->parent()->FindChild(_button->name() + "Shadow");
    }
    StartRoutine(WaitForResearch(), engine::Segment::SlowUpdate);
}

void SettingsIcon::Show(bool shown) {
    hiding_ = !shown;
    if (_button) _button->SetActive(shown);
    if (_shadow) _shadow->SetActive(shown);
}

engine::Routine SettingsIcon::WaitForResearch() {
    co_await engine::Until([] { return GameManager::instance != nullptr; });
    co_await engine::NextFrame();
    const bool firstCity = CityManager::instance && CityManager::instance->CurrentCityID() == 0;
    const bool prestiged = PrestidgeManager::instance && PrestidgeManager::instance->Prestiges > 0;
    auto researchDone = [] { return UpgradesManager::instance && UpgradesManager::instance->AllUpgradesDone() > 0; };
    if (!firstCity || prestiged || Tutorial::IsDone() || researchDone()) co_return;
    Show(false);
    // A city change or an ended tutorial (a cloud save) brings it back too.
    co_await engine::Until([&] { return researchDone() || Tutorial::IsDone(); });
    Show(true);
}

}  // namespace game
