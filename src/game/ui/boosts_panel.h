// The boost screens: the boosts panel (one offer per multiplier of the catalogue, the instant cash
// and people offers), the advert-boost panel and the list of what is running.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/sched/routine.h"
#include "engine/sched/routine_handle.h"
#include "game/ui/panel_base.h"

namespace engine::ui {
class Button;
class Image;
class Label;
class ScrollView;
class UIBuilder;
}  // namespace engine::ui

namespace game {

struct MultiplierBoost;

// The parts every offer tile has: its picture, two texts, the buy button and its text.
struct OfferTile {
    engine::ui::Image* picture = nullptr;
    engine::ui::Label* mainText = nullptr;  // the factor, the cash or the people
    engine::ui::Label* timeText = nullptr;
    engine::ui::Button* button = nullptr;
    engine::ui::Image* buttonImage = nullptr;
    engine::ui::Label* buttonText = nullptr;
};

// One multiplier of the catalogue: bought with gold (yellow price button) or, with stock, used
// (green "Use" button). Shown only while it can be bought or is in stock.
class BoostMultiplierElement final : public engine::Component {
public:
    int32_t _boostId = 0;
    OfferTile tile;

    // The catalogue entry with that ID, or null.
    MultiplierBoost* _boost() const;
    bool Offered() const;
    void Refresh();
    // With stock: uses one. Without: the confirmation, or the not-enough-gold card.
    void Tap();
    // The confirmation's button: buys and starts it (or refuses when the gold went meanwhile).
    void Confirmed();
};

// Instant cash: so many minutes of income at once for a price in gold.
class BoostCashElement final : public engine::Component {
public:
    double _minutes = 0;
    int32_t _price = 0;
    OfferTile tile;

    bool Offered() const { return _minutes > 0 && _price > 0; }
    double Cash() const;
    void Refresh();
    void Tap();
    void Confirmed();

protected:
    void onEnable() override { Refresh(); }
};

// Instant people: so many minutes of citizens at once; with too little room in the houses it
// shows its empty view instead (looked at again on every change of the population).
class BoostPeopleElement final : public engine::Component {
public:
    double _minutes = 0;
    int32_t _price = 0;
    OfferTile tile;
    engine::SceneObject* Used = nullptr;   // the offer
    engine::SceneObject* Empty = nullptr;  // "no room"

    bool Offered() const { return _minutes > 0 && _price > 0; }
    double People() const;
    // The offered people exceed the free places.
    bool NoRoom() const;
    void Refresh();
    void Tap();
    void Confirmed();

protected:
    void onEnable() override;
};

// The slide-in boosts panel. The multiplier offers are made the first time it opens after the
// catalogue exists (one per entry, in catalogue order) and refreshed at every opening.
class BoostsPanel final : public PanelBase {
public:
    static inline BoostsPanel* Instance = nullptr;

    static BoostsPanel& Create(engine::ui::UIBuilder& hud);

    std::vector<BoostMultiplierElement*> _multiplierElements;
    std::vector<BoostCashElement*> _cashElements;
    std::vector<BoostPeopleElement*> _peopleElements;

    // Opens it, or closes it when it is open.
    void ShowBoostsPanel();
    void HideBoostsPanel() { Hide(); }
    void Show() override;
    // Refreshes every offer and packs the shown ones into the grid.
    void RefreshAll();

protected:
    void awake() override;
    void onDestroy() override;

private:
    void MakeMultiplierOffers();
    engine::ui::ScrollView* scroll_ = nullptr;
    engine::SceneObject* grid_ = nullptr;  // the scrolled content the offers are packed into
};

// The advert boost: x2 for a span per advert watched, up to five spans.
class DoubleBoostPanel final : public PanelBase {
public:
    static inline DoubleBoostPanel* Instance = nullptr;
    static constexpr const char* kPlacement = "Doubler";
    static constexpr double kAdPollSeconds = 0.25;

    static DoubleBoostPanel& Create(engine::ui::UIBuilder& hud);

    engine::ui::Label* _firstDescription = nullptr;
    engine::ui::Label* _secondDescription = nullptr;
    engine::ui::Button* _button = nullptr;
    engine::ui::Image* _buttonImage = nullptr;
    engine::ui::Label* _buttonText = nullptr;

    void Show() override;
    void Hide() override;
    void InstantHide() override;
    void Refresh();
    // The button: hides the panel and asks for a rewarded advert; a finished one adds a span.
    void Watch();

protected:
    void awake() override { Publish(Instance); }

private:
    void SetButtonEnabled(bool enabled);
    engine::Routine RefreshWhileShown();
    engine::Routine WaitForAdvert();
    engine::RoutineHandle refresh_, adPoll_;
};

// What is running: each multiplier, the advert boost and the permanent doubling, and their product.
class BoostsInfoPanel final : public PanelBase {
public:
    static inline BoostsInfoPanel* Instance = nullptr;

    static BoostsInfoPanel& Create(engine::ui::UIBuilder& hud);

    engine::ui::Label* _text = nullptr;

    // The panel's text as it stands now.
    static std::string RunningBoostsText();
    void Show() override;
    void Hide() override;
    void InstantHide() override;

protected:
    void awake() override { Publish(Instance); }

private:
    engine::Routine RefreshWhileShown();
    engine::RoutineHandle refresh_;
};

}  // namespace game
