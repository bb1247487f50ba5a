// The in-game HUD: the top bar with money, citizens, gold and earnings, the promote button with its
// gauge, and the round buttons that open the menu and bank panels.
#pragma once

#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/sched/routine.h"

namespace engine {
class Scene;
namespace ui {
class Button;
class Image;
class Label;
}  // namespace ui
}  // namespace engine

namespace game {

class BankPanel;
class MenuPanel;

// Sits on the HUD canvas and builds its contents on awake. Values refresh on the economy events
// while enabled; the earnings label every half second.
class GUIManager : public engine::Component {
public:
    static inline GUIManager* Instance = nullptr;

    // A HUD canvas in `scene` (nullptr: the active scene) with a GUIManager on it.
    static GUIManager& Create(engine::Scene* scene = nullptr);

    // A panel is being shown.
    static bool SomePanelActive();

    void RefreshMoney();
    void RefreshPeople();
    void RefreshGold();
    void RefreshEarnings();
    void RefreshGauge();

    engine::ui::Label* moneyLabel = nullptr;
    engine::ui::Label* peopleLabel = nullptr;
    engine::ui::Label* goldLabel = nullptr;
    engine::ui::Label* earningsLabel = nullptr;
    engine::ui::Button* promoteButton = nullptr;
    engine::ui::Image* promoteGauge = nullptr;
    engine::ui::Button* menuButton = nullptr;
    engine::ui::Button* bankButton = nullptr;
    MenuPanel* menuPanel = nullptr;
    BankPanel* bankPanel = nullptr;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void onDestroy() override;

private:
    void Build();
    engine::Routine EarningsLoop();

    engine::Subscription moneySub_, peopleSub_, goldSub_;
};

}  // namespace game
