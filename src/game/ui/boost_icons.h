// The HUD's boost indicators: the running multiplier with its time left, the advert-boost button,
// the boosts button with its stock badge, and the bonus of the citizens running to their houses.
#pragma once

#include <cstdint>

#include "engine/app/state_dump.h"
#include "engine/scene/component.h"
#include "engine/sched/routine.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
class Label;
class UIBuilder;
}  // namespace ui
}  // namespace engine

namespace game {

// Whether the boosts may be shown yet: in the first city before any prestige, only once the first
// research mission of the chain is done (or boosts are in stock).
bool BoostsUnlocked(int32_t stock);
// Whether the advert boost may be offered yet: in the first city before any prestige, only from
// 200 money a second.
bool AdvertBoostUnlocked();

// Shown while the boost value is above 1: the value and the time until the first boost ends.
class MultiplierInfo final : public engine::Component {
public:
    engine::SceneObject* _info = nullptr;
    engine::ui::Label* _multiplierText = nullptr;
    engine::ui::Label* _timeLeftText = nullptr;

    void Check();

protected:
    void start() override;

private:
    engine::Routine Watch();
};

// The advert-boost button: visible exactly when an advert is ready; its badge is on while the
// advert boost is not running.
class DoublerIcon final : public engine::Component {
public:
    engine::SceneObject* _button = nullptr;
    engine::SceneObject* _shadow = nullptr;  // shown and hidden with the button
    engine::SceneObject* _notificableObject = nullptr;

    void Check();

protected:
    void start() override;

private:
    engine::Routine Watch();
};

// The boosts button with the number of multipliers in stock on its badge.
class BoostIcon final : public engine::Component {
public:
    static inline int32_t Counter = 0;  // the stock last shown

    engine::SceneObject* _button = nullptr;
    engine::SceneObject* _shadow = nullptr;  // shown and hidden with the button
    engine::SceneObject* _notificableObject = nullptr;
    engine::ui::Label* _badgeText = nullptr;

    static int32_t Stock();
    void Check();

protected:
    void start() override;

private:
    engine::Routine Watch();
};

// The running citizens' bonus on the stores' sales, shown while some run and it is worth showing.
class RunningBonusIcon final : public engine::Component {
public:
    static constexpr double minBonusToShow = 1.01;

    engine::SceneObject* RunningIcon = nullptr;
    engine::ui::Label* Text = nullptr;

    // True when shown.
    bool Check();

protected:
    void start() override;

private:
    engine::Routine Watch();
};

// The four on the HUD canvas, and their state for scripts ("BoostIcons": which are shown, texts).
class BoostIcons final : public engine::Component, public engine::IStateDump {
public:
    static inline BoostIcons* Instance = nullptr;

    MultiplierInfo* multiplier = nullptr;
    DoublerIcon* doubler = nullptr;
    BoostIcon* boosts = nullptr;
    RunningBonusIcon* running = nullptr;

    // The HUD's round buttons for the boosts and the advert boost, each with its badge (count text
    // for the boosts), made by the HUD with the others; the two indicators are built here.
    struct Buttons {
        engine::ui::Button* boosts = nullptr;
        engine::SceneObject* boostsShadow = nullptr;
        engine::SceneObject* boostsBadge = nullptr;
        engine::ui::Label* boostsBadgeText = nullptr;
        engine::ui::Button* doubler = nullptr;
        engine::SceneObject* doublerShadow = nullptr;
        engine::SceneObject* doublerBadge = nullptr;
        float indicatorsTop = 0;  // where the indicators go, centred under the top bar
    };
    static BoostIcons& Create(engine::ui::UIBuilder& hud, const Buttons& buttons);
    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override { Publish(Instance); }
};

}  // namespace game
