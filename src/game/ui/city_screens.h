// The two city-scale panels besides the map: the prestige screen (points, bonus, the prestige
// button) and the statistics (the city's and the game's totals).
#pragma once

#include "engine/sched/routine.h"
#include "engine/sched/routine_handle.h"
#include "game/ui/panel_base.h"

namespace engine::ui {
class Button;
class Label;
class UIBuilder;
}  // namespace engine::ui

namespace game {

class PrestidgePanel final : public PanelBase {
public:
    static inline PrestidgePanel* Instance = nullptr;

    engine::ui::Label* prestidgePointsText = nullptr;
    engine::ui::Label* earningBonusText = nullptr;
    engine::ui::Label* descriptionText = nullptr;
    engine::ui::Label* _prestigepointsButtonText = nullptr;
    engine::ui::Button* prestidgeButton = nullptr;

    static PrestidgePanel& Create(engine::ui::UIBuilder& hud);

    void Show() override;
    void SetUp();
    // The button: closes the panel and prestiges (only offered from 10 points on).
    void Prestidge();

protected:
    void awake() override { Publish(Instance); }
};

class StatsPanel final : public PanelBase {
public:
    static inline StatsPanel* Instance = nullptr;

    engine::ui::Label* currentCityText = nullptr;
    engine::ui::Label* populationText = nullptr;
    engine::ui::Label* purchaseValueText = nullptr;
    engine::ui::Label* prestigeBonusText = nullptr;
    engine::ui::Label* puchasesPerMinText = nullptr;
    engine::ui::Label* birthsperhouseText = nullptr;
    engine::ui::Label* cityPurchasesMadeDescText = nullptr;
    engine::ui::Label* cityPurchasesMadeText = nullptr;
    engine::ui::Label* packagesCaughtText = nullptr;
    engine::ui::Label* prestidgeEarningsText = nullptr;
    engine::ui::Label* lifetimeEarningsText = nullptr;
    engine::ui::Label* prestidgesText = nullptr;

    static StatsPanel& Create(engine::ui::UIBuilder& hud);

    // Opens it, or closes it (back to the menu) when it is open.
    void ShowStatsPanel();
    // Its close button: hides it and opens the menu again. Hide alone (another panel opens, a tap
    // beside it) leaves the menu closed.
    void HideStatsPanel();
    void Show() override;
    void Hide() override;
    void PopulateData();

protected:
    void awake() override { Publish(Instance); }

private:
    engine::RoutineHandle refresh_;
};

}  // namespace game
