// The HUD's boost indicators.
#include "game/ui/boost_icons.h"

#include <string>

#include "engine/core/format.h"
#include "engine/l10n/localization.h"
#include "engine/scene/object.h"
#include "engine/sched/waits.h"
#include "engine/ui/builder.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/core/businesses_manager.h"
#include "game/core/city_manager.h"
#include "game/core/game_manager.h"
#include "game/core/missions_manager.h"
#include "game/core/numbers_tools.h"
#include "game/core/people_manager.h"
#include "game/core/prestidge_manager.h"
#include "game/core/time_tools.h"
#include "game/platform/ads_manager.h"
#include "game/progression/boosts_manager.h"
#include "game/progression/multipliers_manager.h"
#include "game/ui/boosts_panel.h"
#include "game/ui/hud_style.h"

namespace game {

using engine::Format;
using namespace hud;

namespace {

// Decides which of the HUD's four boost indicators are visible and keeps their texts current.
// Create builds two pills, takes over the round buttons made by the HUD and puts one component for
// each indicator on a shared root. Each component's start launches a Watch routine that lets a
// frame pass, then calls Check again and again at a pace suited to its state. The checks poll the
// managers rather than subscribe to them, and a missing manager leads to a hidden indicator or a
// default value. The routines belong to the root, not to the objects being hidden, so hiding an
// indicator does not end its polling.
constexpr double kDoublerMoneyPerSec = 200;

// The first city of a player who never prestiged: where the boosts wait to be introduced.
bool FirstSteps() {
    // A missing manager counts as the first city, and likewise as no prestige below, so the
    // stricter unlock rules apply until both exist.
    const bool firstCity = !CityManager::instance || CityManager::instance->CurrentCityID() == 0;
    const bool neverPrestiged = !PrestidgeManager::instance || PrestidgeManager::instance->Prestiges == 0;
    return firstCity && neverPrestiged;
}

// The first mission of type Research in the chain is done (a chain without one waits for nothing).
bool FirstResearchMissionDone() {
    const MissionsManager* missions = MissionsManager::instance;
    // No missions manager means not done, unlike a chain that has no research mission.
    if (!missions) return false;
    for (const Mission& mission : missions->Missions)
        if (mission.MissionType == MissionType::Research) return mission.Completed;
    return true;
}

// Both managers are required: DoublerIcon::Check uses the multipliers manager without a further
// test once this has held.
bool WorldExists() { return MultipliersManager::Instance && BoostsManager::Instance; }

// A round HUD button and the shadow under it (a sibling drawn before it).
void ShowButton(engine::SceneObject* button, engine::SceneObject* shadow, bool shown) {
    if (button) button->SetActive(shown);
    if (shadow) shadow->SetActive(shown);
}

}  // namespace

// Computed afresh each time and not remembered: in the first steps, with the research mission
// open, a stock of 1 unlocks the boosts and using it up locks them again.
bool BoostsUnlocked(int32_t stock) { return !FirstSteps() || stock > 0 || FirstResearchMissionDone(); }

// This is not remembered either: during the first steps an income of 200 unlocks the offer, and a
// drop to 199 locks it again.
bool AdvertBoostUnlocked() {
    return !FirstSteps() || (GameManager::instance && GameManager::instance->MoneyPerSec() >= kDoublerMoneyPerSec);
}

// --- the multiplier indicator ---

void MultiplierInfo::Check() {
    const double value = BoostsManager::Current();
    if (!_info) return;
    // A value of exactly 1 multiplies nothing, so the pill goes and its texts keep their last
    // content.
    if (value <= 1) return _info->SetActive(false);
    _info->SetActive(true);
    // The two labels are used without a null test, so whoever sets _info must set them as well, as
    // Create does.
    _multiplierText->text = Format("{0}{1}", Tag(SpriteIndex::TimesWhite), NumbersTools::FormatedShortTextWithoutDecimals(value));
    const engine::TimeSpan first = MultipliersManager::Instance ? MultipliersManager::Instance->FirstEndIn() : engine::TimeSpan::Zero();
    // A running timed boost takes precedence over the permanent doubling, so its countdown shows
    // even when the player owns both. The never-ending sign appears only when no time is left to
    // count.
    if (first > engine::TimeSpan::Zero()) _timeLeftText->text = TimeTools::FormatShort(first, false);
    else if (BoostsManager::Instance && BoostsManager::Instance->X2Boost()) _timeLeftText->text = Tag(SpriteIndex::NeverEnding);
    else _timeLeftText->text = "0s";
}

void MultiplierInfo::start() { StartRoutine(Watch(), engine::RoutineOptions{engine::Segment::SlowUpdate, "", true}); }

engine::Routine MultiplierInfo::Watch() {
    co_await engine::NextFrame();
    for (;;) {
        Check();
        co_await engine::Seconds(1);
    }
}

// --- the advert-boost button ---

void DoublerIcon::Check() {
    if (!_button) return;
    // The order matters: WorldExists comes first, so a true result guarantees the multipliers
    // manager that the badge line below dereferences.
    const bool shown = WorldExists() && AdvertBoostUnlocked() && AdsManager::CanShowRewarded();
    ShowButton(_button, _shadow, shown);
    if (shown && _notificableObject) _notificableObject->SetActive(!MultipliersManager::Instance->TvAdBoost.IsActive());
}

void DoublerIcon::start() { StartRoutine(Watch(), engine::RoutineOptions{engine::Segment::SlowUpdate, "", true}); }

// The pace follows the unlock, not the visibility: once unlocked, a button that is hidden for want
// of an advert is looked at once a second. The same slower pace holds while the managers are
// missing.
engine::Routine DoublerIcon::Watch() {
    co_await engine::NextFrame();
    for (;;) {
        Check();
        // Until it is unlocked it looks every frame, so it appears the moment the income allows.
        if (WorldExists() && !AdvertBoostUnlocked()) co_await engine::NextFrame();
        else co_await engine::Seconds(1);
    }
}

// --- the boosts button ---

int32_t BoostIcon::Stock() {
    // Adds up the different kinds: two of one and one of another give 3. Without a manager the
    // stock is 0.
    int32_t stock = 0;
    if (MultipliersManager::Instance)
        for (const MultiplierBoost& boost : MultipliersManager::Instance->MultiplierBoosts) stock += boost.AmountOwned;
    return stock;
}

void BoostIcon::Check() {
    if (!_button) return;
    const int32_t stock = Stock();
    // The text is written only when the number changes. A stock of 0 at the start writes nothing,
    // which does not show because the badge is off at 0.
    if (stock != Counter) {
        Counter = stock;
        if (_badgeText) _badgeText->text = std::to_string(stock);
    }
    if (_notificableObject) _notificableObject->SetActive(stock > 0);
    ShowButton(_button, _shadow, WorldExists() && BoostsUnlocked(stock));
}

void BoostIcon::start() { StartRoutine(Watch(), engine::RoutineOptions{engine::Segment::SlowUpdate, "", true}); }

engine::Routine BoostIcon::Watch() {
    co_await engine::NextFrame();
    for (;;) {
        Check();
        // The stock is counted again here, as the unlock depends on it; while locked, the short
        // wait lets a first boost or a finished research mission bring the button up quickly.
        if (WorldExists() && !BoostsUnlocked(Stock())) co_await engine::NextFrame();
        else co_await engine::Seconds(1);
    }
}

// --- the running bonus ---

bool RunningBonusIcon::Check() {
    const BusinessesManager* stores = BusinessesManager::Instance;
    // The neutral 1 lies below minBonusToShow, so without stores the icon stays hidden, and the
    // use of stores further down is reached only when it is not null.
    const double bonus = stores ? stores->CurrentBonusPerRunning() : 1;
    // The comparison is strict: a bonus of exactly 1.01 stays hidden, and some citizens must be
    // running as well.
    const bool shown = PeopleManager::CurrentRunningPeople() > 0 && bonus > minBonusToShow;
    if (RunningIcon) RunningIcon->SetActive(shown);
    if (shown && Text) {
        Text->text = OnWhite(Format("{0}{1}{2}{3}", Tag(SpriteIndex::Citizens), Tag(SpriteIndex::TimesWhite), Tag(SpriteIndex::EarningsRate),
                                    NumbersTools::FormatShort(bonus)));
        if (stores->IsMaxBonusPerRunning()) Text->text += " " + engine::Term("General_Max");
    }
    return shown;
}

void RunningBonusIcon::start() { StartRoutine(Watch(), engine::RoutineOptions{engine::Segment::SlowUpdate, "", true}); }

engine::Routine RunningBonusIcon::Watch() {
    co_await engine::NextFrame();
    // Check runs first and its result sets the wait: ten looks a second while the bonus is on
    // screen, two a second while it is hidden.
    for (;;) co_await engine::Seconds(Check() ? 0.1 : 0.5);
}

// --- on the HUD ---

BoostIcons& BoostIcons::Create(UIBuilder& hud, const Buttons& buttons) {
    // The components go on root, which stays active, while the pills are children of the HUD
    // itself and can be hidden on their own.
    UIBuilder root = hud.Child("BoostIcons").Stretch();
    Quiet(root);
    BoostIcons& icons = root.Add<BoostIcons>();

    // A pill under the top bar. The multiplier's is dark, as the centre message's plate, so that the
    // white "×" of its text reads; a tap on it shows what is running.
    auto pill = [&](const char* name, float y, float height, Color face) {
        // Built inactive, so an empty pill is not seen before the first Check decides.
        UIBuilder p = hud.Child(name).Anchor(Anchor::Top).Position(0, y).Size(400, height)
                          .WithImage(Icon("RoundedPanel"), face, true).Active(false);
        AddShadow(p);
        return p;
    };
    UIBuilder info = pill("MultiplierInfo", buttons.indicatorsTop, 120, kInk).WithButton([] {
        // The panel is looked up at the tap, so it may be created after the icons; until then a
        // tap does nothing.
        if (BoostsInfoPanel::Instance) BoostsInfoPanel::Instance->Show();
    });
    icons.multiplier = &root.Add<MultiplierInfo>();
    icons.multiplier->_info = &info.object();
    icons.multiplier->_multiplierText = &OneLine(info.Child("Factor").Anchors({0, 0}, {0.45f, 1}).Size(0, 0)
                                                     .WithLabel("", 64, TextAlign::Center, kWhite)).label();
    icons.multiplier->_timeLeftText = &OneLine(info.Child("TimeLeft").Anchors({0.45f, 0}, {1, 1}).Size(-20, 0)
                                                   .WithLabel("", 46, TextAlign::Center, kFaintWhite)).label();

    // The running bonus's is white: its blue citizens read there (and its "×" shows coloured).
    UIBuilder bonus = pill("RunningBonus", buttons.indicatorsTop + 150, 100, kWhite);
    Quiet(bonus);
    icons.running = &root.Add<RunningBonusIcon>();
    icons.running->RunningIcon = &bonus.object();
    icons.running->Text = &OneLine(bonus.Child("Text").Stretch(16, 0, 16, 0).WithLabel("", 44, TextAlign::Center, kInk)).label();

    icons.boosts = &root.Add<BoostIcon>();
    icons.boosts->_notificableObject = buttons.boostsBadge;
    icons.boosts->_badgeText = buttons.boostsBadgeText;
    // The HUD may come without this button; _button then stays null and Check returns at once.
    if (buttons.boosts) {
        icons.boosts->_button = &buttons.boosts->object();
        buttons.boosts->OnClick.Subscribe([] {
            if (BoostsPanel::Instance) BoostsPanel::Instance->ShowBoostsPanel();
        });
        icons.boosts->_shadow = buttons.boostsShadow;
        // Hidden straight away, because the first Check comes only after the routine's opening
        // frame and the button would show until then.
        ShowButton(icons.boosts->_button, icons.boosts->_shadow, false);
    }
    // Wired as the boosts button above, but without a count text: this badge is only switched on
    // and off.
    icons.doubler = &root.Add<DoublerIcon>();
    icons.doubler->_notificableObject = buttons.doublerBadge;
    if (buttons.doubler) {
        icons.doubler->_button = &buttons.doubler->object();
        buttons.doubler->OnClick.Subscribe([] {
            if (DoubleBoostPanel::Instance) DoubleBoostPanel::Instance->Show();
        });
        icons.doubler->_shadow = buttons.doublerShadow;
        ShowButton(icons.doubler->_button, icons.doubler->_shadow, false);
    }
    return icons;
}

// Reports what the objects show now, without running the checks again, so values can lag by one
// polling interval. A missing component gives false or an empty text.
void BoostIcons::DumpState(nlohmann::json& out) const {
    nlohmann::json& mine = out["BoostIcons"];
    const auto shown = [](const engine::SceneObject* o) { return o && o->activeSelf(); };
    mine["Multiplier"] = shown(multiplier ? multiplier->_info : nullptr);
    // The texts keep their last content while the pill is hidden, so they mean something only when
    // Multiplier is true.
    mine["MultiplierText"] = multiplier && multiplier->_multiplierText ? multiplier->_multiplierText->text : "";
    mine["MultiplierTime"] = multiplier && multiplier->_timeLeftText ? multiplier->_timeLeftText->text : "";
    mine["BoostsButton"] = shown(boosts ? boosts->_button : nullptr);
    // Reports 0 when the badge is off, otherwise the last stock that Check recorded.
    mine["BoostsBadge"] = shown(boosts ? boosts->_notificableObject : nullptr) ? BoostIcon::Counter : 0;
    mine["DoublerButton"] = shown(doubler ? doubler->_button : nullptr);
    mine["RunningBonus"] = shown(running ? running->RunningIcon : nullptr);
}

}  // namespace game
