// The mission panel (the current mission's text, progress, reward and claim button) and the HUD's
// mission button with its percentage, lit once the mission is done.
#pragma once

#include <string>

#include "engine/sched/routine.h"
#include "engine/sched/routine_handle.h"
#include "game/core/missions_data.h"
#include "game/ui/panel_base.h"

namespace engine::ui {
class Button;
class Image;
class Label;
class UIBuilder;
}  // namespace engine::ui

namespace game {

class ProgressBar;

class MissionPanel final : public PanelBase {
public:
    // The icon sheet's picture of a mission type: "Mission" + the type's name.
    static std::string IconName(MissionType type);

    static inline MissionPanel* Instance = nullptr;

    // Builds the panel's full-screen holder and its card in the HUD canvas `hud`, closed.
    static MissionPanel& Create(engine::ui::UIBuilder& hud);

    ProgressBar* _bar = nullptr;
    engine::ui::Image* _icon = nullptr;  // the mission type's picture
    engine::ui::Label* _percent = nullptr;
    engine::ui::Label* _description = nullptr;
    engine::ui::Label* _reward = nullptr;
    engine::ui::Button* _claimButton = nullptr;
    engine::ui::Image* _claimImage = nullptr;

    void Show() override;
    void Hide() override;
    // Reads the current mission into the texts, the bar and the button.
    void Refresh();
    // The claim button: hides the panel, claims the mission, refreshes, and a success pulse.
    void Claim();

protected:
    void awake() override { Publish(Instance); }

private:
    engine::RoutineHandle refresh_;
};

// On the HUD's mission button: the whole percentage of the current mission (floored, at most
// 100 %), and once it is done the lit look and the badge.
class MissionIcon : public engine::Component {
public:
    static inline MissionIcon* Instance = nullptr;

    // Builds the round button in the right-hand column of `hud`, its top at `top`.
    static MissionIcon& Create(engine::ui::UIBuilder& hud, float top);

    engine::ui::Label* _text = nullptr;
    engine::ui::Button* _button = nullptr;
    engine::ui::Image* _image = nullptr;
    engine::SceneObject* _notificableObject = nullptr;  // the badge
    int _completed = -1;  // the look shown: -1 none yet, 0 active, 1 completed

    // "99 %" for a progress of 0.996: floored, and never above 100 %.
    static std::string PercentText(double progress);
    // One check of the text and the look.
    void Check();

protected:
    void awake() override { Publish(Instance); }
    void onEnable() override;

private:
    engine::Routine Watch();
};

}  // namespace game
