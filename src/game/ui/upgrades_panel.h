// The research screen: the common research in tiers of cells and the epic research as a list, two
// tabs, the cells' states, buying by tap and by hold; and the HUD's research button with its badge.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/sched/routine.h"
#include "game/ui/panel_base.h"

namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class Label;
class ScrollView;
class UIBuilder;
}  // namespace engine::ui

namespace game {

class ProgressBar;
class Upgrade;

// One research cell. It keeps only its upgrade's ID: the research objects are rebuilt with every
// city world, so the cell looks its upgrade up in UpgradesManager each time it shows it.
class UpgradeElement : public engine::Component {
public:
    static constexpr double startUpgradeInterval = 0.25, minUpgradeInterval = 0.09;

    bool _isEpicUpgrade = false;
    int32_t _upgradeId = 0;
    engine::ui::Label *_name = nullptr, *_description = nullptr, *_benefit = nullptr, *_cost = nullptr, *_level = nullptr;
    ProgressBar* _levelBar = nullptr;
    engine::ui::Button* _upgradeButton = nullptr;
    engine::ui::Image* _upgradeButtonImage = nullptr;
    engine::ui::Image* _completed = nullptr;
    engine::ui::Image* _picture = nullptr;
    engine::ui::Image* _locked = nullptr;
    engine::ui::CanvasGroup* _canvasGroup = nullptr;
    engine::ui::Button* _infoButton = nullptr;
    double lastUpgrade = 0;
    double currentUpgradeInterval = startUpgradeInterval;

    void Setup(int32_t upgradeId, bool isEpic);
    // The upgrade now, or nullptr while no research exists.
    Upgrade* FindUpgrade() const;
    // Every text, picture and mark from the upgrade as it is now.
    void SetUp();
    // The buy button's look and presence.
    void SetButton();
    // One purchase (common) or grant (epic) now, then SetUp.
    void DoUpgrade();
    // Called every frame while the buy button is held: attempts at 0.25 s, 0.16 s, then every 0.09 s.
    void HoldUpgrade();
    void ReleaseUpgrade();
    void ShowInfo();
};

// The cells of one tier with its title and, while the tier is locked, its unlock text.
class UpgradeTier : public engine::Component {
public:
    int32_t _tier = 0;
    engine::ui::Label* _title = nullptr;
    engine::ui::Label* _unlockText = nullptr;
    engine::ui::CanvasGroup* _canvasGroup = nullptr;
    std::vector<UpgradeElement*> _upgradeElements;

    // The title and the unlock text (the tier dims to 0.3 while locked).
    void Refresh();

protected:
    void awake() override;
};

class UpgradesPanel final : public PanelBase {
public:
    static inline UpgradesPanel* Instance = nullptr;
    static constexpr float kCellHeight = 170, kTierHeader = 50;

    engine::ui::Button* commonButton = nullptr;
    engine::ui::Button* epicButton = nullptr;
    engine::SceneObject* _commonCanvas = nullptr;
    engine::SceneObject* _epicCanvas = nullptr;
    engine::ui::ScrollView* _commonScroll = nullptr;
    engine::ui::ScrollView* _epicScroll = nullptr;
    std::vector<UpgradeTier*> _tiers;
    std::vector<UpgradeElement*> _epicElements;

    // On the HUD, hidden; the cells are made from the research tables.
    static UpgradesPanel& Create(engine::ui::UIBuilder& hud);

    // The common tab, the panel, and every cell and tier label read afresh.
    void Show() override;
    // The badge's count is taken as seen, then the panel closes.
    void Hide() override;
    void ShowCommonUpgrades();
    void ShowEpicUpgrades();
    bool CommonShown() const;
    // Every cell and tier label read afresh.
    void RefreshAll();

protected:
    void awake() override;

private:
    engine::Routine RefreshWhileOpen();
    bool refreshing_ = false;
};

// The HUD's research button: a badge with the number of common researches the player can afford,
// updated every second while no panel is open. In the first city before any prestige it waits for
// the mission just before the first research mission to be claimed.
class ResearchIcon : public engine::Component {
public:
    static inline int32_t Counter = 0;  // the count last shown

    engine::ui::Button* _button = nullptr;
    engine::SceneObject* _notificableObject = nullptr;  // the badge
    engine::ui::Label* _badgeText = nullptr;
    engine::SceneObject* _shadow = nullptr;  // the button's shadow, hidden with it

    // The open common upgrades below their maximum whose reduced cost the player can pay now.
    static int32_t CalculateResearchCount();
    // One check of the badge.
    void Check();
    // Whether the button shows now: always, except in the first city before any prestige while the
    // mission just before the first research mission is unclaimed (no such mission, or no chain: it shows).
    static bool ButtonShown();

protected:
    void start() override;

private:
    engine::Routine Watch();
    engine::Routine WatchVisibility();
};

}  // namespace game
