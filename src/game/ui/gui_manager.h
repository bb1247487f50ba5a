// The in-game HUD: the top bar with money, citizens, gold and earnings, the promote button with its
// gauge, the round buttons that open the menu and bank panels, and the panel events.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/app/state_dump.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/sched/routine.h"

namespace engine {
class Scene;
namespace ui {
class Button;
class Label;
}  // namespace ui
}  // namespace engine

namespace game {

class BankPanel;
class Curtain;
class FollowHand;
class TutorialButton;
class MenuPanel;
class MissionIcon;
class MissionPanel;
class ParcelIcon;
class ProgressBar;
class ResearchIcon;
class UpgradesPanel;

// Sits on the HUD canvas and builds its contents on awake. The labels are first filled when a city
// has loaded, then on the economy's change events; the earnings label every half second.
class GUIManager : public engine::Component, public engine::IStateDump {
public:
    static inline GUIManager* Instance = nullptr;

    // A panel is about to open (every open panel hides itself) / has started to open / has closed.
    static inline engine::Event<> OnPanelShow;
    static inline engine::Event<> OnPanelActive;
    static inline engine::Event<> OnPanelHide;

    // The HUD canvas in `scene` (nullptr: the active scene) with the shared sprites and colours and
    // a GUIManager on it.
    static GUIManager& Create(engine::Scene* scene = nullptr);

    // True while a panel is open.
    static bool SomePanelActive() { return somePanelActive_; }
    // True while an opaque screen covers the whole canvas (the island map, fully shown): the renderer
    // then skips the city behind it.
    static bool CanvasCovered();
    static void FireOnPanelShow();
    static void FireOnPanelActive();
    static void FireOnPanelHide();
    // Closes every panel (the back key).
    static void HideAllPanels();

    void SetupUI();
    void OnMoneyChanged();
    void OnGoldChanged();
    void OnPeopleChanged();
    void OnPromotionChanged();
    // Re-reads the translated texts (after a language switch).
    void LanguageChanged();
    // Money earned per second as the top bar shows it ("<sprite=3>1.20k/sec"); empty while the
    // economy is not there (start-up, between cities).
    std::string EarningsText() const;

    // "GUIManager": SomePanelActive, OpenPanels (the objects of the panels not hidden, joined by commas), and the info
    // banner's texts while it is up (InfoBanner), for scripts.
    void DumpState(nlohmann::json& out) const override;

    void TapPromoteButton();
    void HoldPromoteButton();
    void ReleasePromoteButton();
    void PlayButtonTouchSound();

    engine::ui::Label* moneyText = nullptr;
    engine::ui::Label* peopleCountText = nullptr;
    engine::ui::Label* goldText = nullptr;
    engine::ui::Label* earningsPerSecText = nullptr;
    ProgressBar* promotionBar = nullptr;
    engine::ui::Button* promoteButton = nullptr;
    engine::ui::Label* promoteLabel = nullptr;
    engine::ui::Button* menuButton = nullptr;
    engine::ui::Button* bankButton = nullptr;
    MenuPanel* menuPanel = nullptr;
    BankPanel* bankPanel = nullptr;
    Curtain* curtain = nullptr;
    ResearchIcon* researchIcon = nullptr;
    UpgradesPanel* upgradesPanel = nullptr;
    MissionIcon* missionIcon = nullptr;
    MissionPanel* missionPanel = nullptr;
    ParcelIcon* parcelIcon = nullptr;
    engine::SceneObject* ParcelsButton = nullptr;  // the parcels button, shown and hidden by its icon
    // The two pointing hands of the tutorial and the city map (the fast one tours the research list),
    // over every screen.
    game::FollowHand* FollowHand = nullptr;
    game::FollowHand* FollowHandFast = nullptr;
    // The tutorial's two hands at the promote button (PromoteHand1 on the left); hidden until it shows them.
    engine::SceneObject* PromoteHand1 = nullptr;
    engine::SceneObject* PromoteHand2 = nullptr;
    // The help button at the bottom left that opens the tutorial's tips; hidden until the tutorial shows it.
    TutorialButton* tutorialButton = nullptr;
    // The top bar with its shadow and touch strip, and the promote button in its gauge: the parts the
    // first city's tutorial hides until it has shown the player what they are for.
    std::vector<engine::SceneObject*> topHud;
    engine::SceneObject* promoteRoot = nullptr;

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    void Build();
    void ReadTitles();
    engine::Routine EarningsLoop();

    static inline bool somePanelActive_ = false;
    std::string _sec;
    // The panels' titles and their terms, read again after a language switch.
    std::vector<std::pair<engine::ui::Label*, const char*>> titles_;
};

}  // namespace game
