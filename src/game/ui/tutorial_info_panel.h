// The tutorial's help: the panel with a tip for the city as it stands and the city's progress, and
// the HUD button that opens it.
#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/render/batch2d.h"
#include "game/ui/panel_base.h"

namespace engine::ui {
class Image;
class Label;
class UIBuilder;
}  // namespace engine::ui

namespace game {

// Opened by the tutorial button. Shows what to do next (buy cars, build stores or houses, or invite
// people: the first that is short) and the city's name with its value against the next city's.
class TutorialInfoPanel : public PanelBase {
public:
    static inline TutorialInfoPanel* Instance = nullptr;
    // Above this share of their capacity, cars, stores or houses are what the city needs next.
    static constexpr double kBusy = 0.7;

    engine::ui::Label* _tip = nullptr;
    engine::ui::Label* _cityText = nullptr;

    static TutorialInfoPanel& Create(engine::ui::UIBuilder& hud);

    // Fills both labels; while open the city text follows the population.
    void Show() override;

    // The red "Tip: " and the first advice that applies: cars, stores, houses, else invite.
    static std::string TipText(double vehiclesUtilization, double storesUtilization, double housesUtilization);
    // The city's name; with a next city, below it "value / the next city's threshold".
    static std::string CityText();

protected:
    void awake() override;

private:
    void Fill();
};

// The round help button at the bottom left of the HUD: shows its info sprite while enabled and opens
// the panel. The tutorial hands it the step-completed event (the button only logs it).
class TutorialButton : public engine::Component {
public:
    // Set by the tutorial: the event raised when a step completes.
    static inline engine::Event<>* TutorialStepCompleted = nullptr;

    engine::ui::Image* tutorialIconImage = nullptr;
    engine::render::Sprite tutorialInfoSprite, completionSprite, tutorialDoneSprite;

    // Built hidden; the tutorial shows it.
    static TutorialButton& Create(engine::ui::UIBuilder& hud);

    void ShowCompletionSprite();
    void ShowTutorialDoneSprite();
    void DeactivateTutorialButton();

protected:
    void onEnable() override;
};

}  // namespace game
