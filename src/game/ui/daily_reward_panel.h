// The daily rewards on the HUD: the button that appears when an entry can be collected, and the
// panel with the calendar as one cell per day.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/random.h"
#include "engine/sched/routine.h"
#include "game/ui/panel_base.h"

namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class Label;
class UIBuilder;
}  // namespace engine::ui

namespace game {

class ButtonAnimation;
struct DailyReward;

// One day of the calendar: collected (done mark, faded), available (golden, bordered, tap to
// collect) or to come (shown when special, a question mark otherwise).
class DailyRewardElement final : public engine::Component {
public:
    int32_t _day = 0;
    const DailyReward* _reward = nullptr;
    engine::ui::CanvasGroup* _group = nullptr;
    engine::ui::Image* _background = nullptr;
    engine::ui::Image* _border = nullptr;
    engine::ui::Image* _icon = nullptr;
    engine::ui::Label* _dayText = nullptr;
    engine::ui::Label* _caption = nullptr;
    engine::SceneObject* _doneMark = nullptr;
    // The wobble of the available cell. Its waits come from the cell's own source, seeded by the
    // day, so that opening the calendar leaves the game's random sequence where it was.
    ButtonAnimation* _pulse = nullptr;
    engine::RandomSource _pulseRandom{0};

    void Setup();
    // Collects when available; otherwise only the refusal sound.
    void Tap();

protected:
    void onEnable() override;
};

class DailyRewardPanel final : public PanelBase {
public:
    static inline DailyRewardPanel* Instance = nullptr;
    static DailyRewardPanel& Create(engine::ui::UIBuilder& hud);

    std::vector<DailyRewardElement*> _cells;

protected:
    void awake() override { Publish(Instance); }
};

// The round HUD button: hidden at first, it decides again every second and at each collection.
class DailyRewardButton final : public engine::Component {
public:
    static DailyRewardButton& Create(engine::ui::UIBuilder& hud, float y);
    engine::SceneObject* _button = nullptr;
    void Decide();

protected:
    void start() override;

private:
    engine::Routine Loop();
};

}  // namespace game
