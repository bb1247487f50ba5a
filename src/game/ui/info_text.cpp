// The info banner: its priorities, its hide condition, the saturation watch and its look.
#include "game/ui/info_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "engine/core/format.h"
#include "engine/l10n/localization.h"
#include "engine/render/icon_sheet.h"
#include "engine/scene/object.h"
#include "engine/sched/waits.h"
#include "engine/ui/builder.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/businesses_manager.h"
#include "game/core/city_manager.h"
#include "game/core/game_manager.h"
#include "game/core/houses_manager.h"
#include "game/core/slot_purchase.h"
#include "game/core/vehicles_manager.h"
#include "game/ui/sprites.h"
#include "game/ui/hud_style.h"

namespace game {

using namespace hud;

namespace {

constexpr double kNoShare = std::numeric_limits<double>::quiet_NaN();

// NaN while the manager is not there: no comparison accepts it.
double VehicleShare() { return VehiclesManager::Instance ? VehiclesManager::Instance->VehiclesUtilization() : kNoShare; }
double StoreShare() { return BusinessesManager::Instance ? BusinessesManager::Instance->BusinessesUtilization() : kNoShare; }
double HouseShare() { return HousesManager::Instance ? HousesManager::Instance->HousesUtilization() : kNoShare; }


}  // namespace

InfoText& InfoText::Create(UIBuilder& hud) {
    // Built inactive so that awake finds its parts wired.
    UIBuilder root = hud.Child("InfoText").Stretch().Active(false);
    InfoText& info = root.Add<InfoText>();

    // A pill just above the promote button, where it hides neither the city's name (which stands at
    // the top of the view) nor the bar; it takes the touches on it.
    constexpr float kAbovePromote = -470, kWidth = 840, kHeight = 150;
    UIBuilder banner = root.Child("Banner").Anchor(Anchor::Bottom).Position(0, kAbovePromote).Size(kWidth, kHeight);
    AddShadow(banner, 12, 4, 12, 22);
    UIBuilder pill = banner.Child("Background").Stretch().WithImage(Icon("RoundedPanel"), Colors::Instance ? Colors::Instance->InfoPanelInfo : Color{}, true);
    UIBuilder main = pill.Child("Main").Anchor(Anchor::StretchTop).Position(0, 14).Size(-60, 70)
                         .WithLabel("", 50, TextAlign::Center, kWhite);
    UIBuilder desc = pill.Child("Description").Anchor(Anchor::StretchBottom).Position(0, -16).Size(-60, 54)
                         .WithLabel("", 38, TextAlign::Center, kFaintWhite);
    for (UIBuilder* line : {&main, &desc}) {
        line->label().raycastTarget = false;
        line->label().wordWrap = false;
        line->label().autoShrink = true;  // a long translation gets smaller, never cut
        line->label().minFontSize = 24;
    }
    info._panel = &banner.object();
    info._background = &pill.image();
    info._mainText = &main.label();
    info._descText = &desc.label();
    banner.object().SetActive(false);
    root.object().SetActive(true);
    return info;
}

void InfoText::awake() {
    Publish(Instance);
    // The HUD outlives the city scenes: the watch must not end when a scene goes.
    StartRoutine(SaturationWatch(), engine::RoutineOptions{engine::Segment::SlowUpdate, "", true});
}


void InfoText::Show(const std::string& main, const std::string& desc, InfoType infoType, std::function<bool()> hideWhen,
                    int32_t priority) {
    if (infoType != InfoType::Info && infoType != InfoType::Warning) throw std::out_of_range("argument out of range");
    if (priority < _currentPriority) return;
    _currentPriority = priority;
    _infoType = infoType;
    _hideWhen = std::move(hideWhen);
    if (_background && Colors::Instance)
        _background->color = infoType == InfoType::Info ? Colors::Instance->InfoPanelInfo : Colors::Instance->InfoPanelWarning;
    if (_panel) _panel->SetActive(true);
    if (_mainText) _mainText->text = main;
    if (_descText) _descText->text = desc;
    _infoActive = true;
    watchShown_ = false;  // the watch marks its own after this
}

void InfoText::Hide() {
    if (_panel) _panel->SetActive(false);
    _infoActive = false;
    _currentPriority = 0;
    watchShown_ = false;
}

void InfoText::update() {
    if (_hideWhen && _hideWhen()) {
        _hideWhen = nullptr;
        Hide();
    }
}

void InfoText::CheckSaturation() {
    if (!GameManager::instance) return;
    const int32_t limit = CurrentCity().Buildings;
    // Shown again on every check while it holds, so a request of lower priority cannot keep it away.
    auto warn = [&](double share, int32_t built, const std::string& main, double (*shareNow)()) {
        if (built >= limit) {
            // Everything the city allows is bought: nothing to suggest, and a suggestion still up
            // from before the last purchase goes.
            if (watchShown_) Hide();
            return;
        }
        // With none of the kind bought there is no share to speak of (the capacity is 0).
        const std::string desc =
            built == 0 ? std::string()
                       : engine::Format(engine::Term("Buildings_Utilization"), engine::Format("{0:P0}", std::min(1.0, share)));
        Show(main, desc, InfoType::Warning, [shareNow] { return !(shareNow() >= kSaturation); }, kSaturationPriority);
        watchShown_ = true;
    };
    if (const double cars = VehicleShare(); cars >= kSaturation) {
        warn(cars, VehiclesManager::Instance->VehiclesBuilt(), engine::Term("Cars_BuyN") + " " + Tag(SpriteIndex::Vehicle), &VehicleShare);
    } else if (const double stores = StoreShare(); stores >= kSaturation) {
        warn(stores, BusinessesManager::Instance->BusinessesBuilt(), engine::Term("Stores_BuyN") + " " + Tag(SpriteIndex::Store), &StoreShare);
    } else if (const double homes = HouseShare(); homes >= kSaturation) {
        warn(homes, HousesManager::Instance->HousesBuilt(), engine::Term("Houses_BuyN") + " " + Tag(SpriteIndex::House), &HouseShare);
    }
}

engine::Routine InfoText::SaturationWatch() {
    for (;;) {
        CheckSaturation();
        co_await engine::NextFrame();  // one slow step
    }
}

}  // namespace game
