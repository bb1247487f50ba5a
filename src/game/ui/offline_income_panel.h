// The offline income panel: what the city earned and how many were born while the game was away,
// the collect button, and the offer to double it all by watching a rewarded advert.
#pragma once

#include <string>

#include "engine/sched/routine.h"
#include "engine/sched/routine_handle.h"
#include "game/ui/panel_base.h"

namespace engine::ui {
class Button;
class Image;
class Label;
class UIBuilder;
}  // namespace engine::ui

namespace game {

// Listens to OfflineManager::OnOfflineIncome while enabled and opens on each announcement. Every
// way of closing it (collect, the close button, the back key, a tap beside it, another panel, the
// app going to the background) hands the waiting reward over first, so a reward is never lost to a
// closed panel. A doubling advert that fails or cannot be shown leaves the panel usable.
class OfflineIncomePanel final : public PanelBase {
public:
    static inline OfflineIncomePanel* Instance = nullptr;
    static constexpr double kAdPollSeconds = 0.25;  // how often it looks for an advert while none is ready

    // Builds the panel's full-screen holder and its card in the HUD canvas `hud`, closed.
    static OfflineIncomePanel& Create(engine::ui::UIBuilder& hud);

    engine::ui::Label* _money = nullptr;
    engine::ui::Label* _people = nullptr;
    engine::ui::Label* _time = nullptr;
    engine::ui::Label* _earnings = nullptr;
    engine::ui::Label* _births = nullptr;
    engine::ui::Label* _doubleText = nullptr;
    engine::ui::Button* _doubleButton = nullptr;
    engine::ui::Image* _doubleImage = nullptr;
    bool _watchingAd = false;

    // Fills every text from the waiting reward and opens the panel.
    void Announce();
    // The double-up button: asks for a rewarded advert ("OfflineDouble").
    void DoubleUp();
    // The collect button: hands the reward over and closes.
    void CollectAndHide();
    void Hide() override;
    void InstantHide() override;

    // The three help texts (shown in the small information panel).
    std::string EarningsHelp() const;
    std::string BirthsHelp() const;
    std::string TimeHelp() const;

protected:
    void awake() override { Publish(Instance); }
    void onEnable() override;
    void onDisable() override;
    void onApplicationPause(bool paused) override;

private:
    void SetDoubleEnabled(bool enabled);
    void ShowDoubleOffer();
    engine::Routine WaitForAdvert();
    void CollectWaiting();

    engine::RoutineHandle adPoll_;
};

}  // namespace game
