// The dim backdrop behind open panels, with the money and earnings shown over it.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/sched/routine.h"
#include "engine/sched/routine_handle.h"

namespace engine::ui {
class CanvasGroup;
class Image;
class Label;
}  // namespace engine::ui

namespace game {

// Fades in a little after a panel starts opening and out a little after the last one closed; when
// one panel replaces another it stays. Other screens can also raise it by hand, with a tap callback
// and a loading indicator.
class Curtain : public engine::Component {
public:
    static constexpr double kOnDelay = 0.15, kOffDelay = 0.2;
    static constexpr float kFadeSeconds = 0.2f;

    engine::ui::Image* _curtain = nullptr;
    engine::ui::CanvasGroup* _canvasGroup = nullptr;
    engine::ui::Image* _loading = nullptr;
    engine::ui::Label* _text = nullptr;      // money
    engine::ui::Label* _moneysec = nullptr;  // earnings per second
    // The labels that `_text` and `_moneysec` repeat (the top bar's): hidden while the copy is up.
    std::vector<engine::ui::Label*> _coveredLabels;
    // A full-screen, invisible touch target under the whole HUD, enabled while a panel is open: a
    // touch beside the panel is then the interface's, never the city's.
    engine::ui::Image* _touchCatcher = nullptr;
    std::function<void()> OnTap;

    void CurtainOn();
    void CurtainOff();
    void ShowCurtain(std::function<void()> onTap, bool loading);
    void HideCurtain();
    // Bound to the backdrop: runs OnTap when set.
    void CurtainTap();
    // Bound to the catcher: a tap beside the open panel closes it.
    void CatcherTap();

    bool refreshing() const { return refreshRunning_; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    engine::Routine Refresh();
    void SetBackdrop(bool on);
    void CatchTouches(bool on);
    void ShowCoveredLabels(bool on);

    bool refreshRunning_ = false;
    engine::RoutineHandle refresh_;
};

}  // namespace game
