// The island map: one island per city on a sea the player scrolls, the ones not yet discovered under
// mist; the current city's value against the next city's threshold and the button that starts the
// next city. Also the HUD's map button with its badge.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/app/state_dump.h"
#include "engine/scene/component.h"
#include "engine/sched/routine.h"
#include "engine/sched/routine_handle.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
class Image;
class Label;
class ScrollView;
class UIBuilder;
}  // namespace ui
}  // namespace engine

namespace game {

class NotificableObject;
class ProgressBar;
struct City;

// value / target for a bar, within 0..1: a target of 0 (or less) is reached, a value that is not a
// number is nothing. Every ratio the city screens show goes through here.
float ProgressRatio(double value, double target);

// One island of the map.
class MapCityElement : public engine::Component {
public:
    int32_t _cityId = 0;
    engine::SceneObject* _city = nullptr;      // the island with its plate
    engine::SceneObject* _plate = nullptr;     // its name and purchase value
    engine::SceneObject* _veil = nullptr;      // the mist over an island not discovered
    engine::SceneObject* _road = nullptr;      // the dotted way to the next island
    engine::SceneObject* _here = nullptr;      // the pin over the current city
    engine::ui::Label* _name = nullptr;
    engine::ui::Label* _purchaseValue = nullptr;

    int32_t Id() const { return _cityId; }
    void RefreshData();
    // The current city's island closes the map; the others do nothing.
    void CityTap();

protected:
    void update() override { RefreshData(); }
};

// The speech bubble over the current city's island: its citizens and its city value, so the map
// says at a glance what the bar below measures. Decoration: taps pass to the island under it.
class CityMapQuote : public engine::Component {
public:
    static inline CityMapQuote* Instance = nullptr;

    engine::ui::Label* _citizensCount = nullptr;
    engine::ui::Label* _cityValue = nullptr;

    // Moves the bubble to `position` (in the map's content) over city `cityId` and shows it.
    void Show(glm::vec2 position, int32_t cityId);
    void Hide();
    // The texts, for the city it is shown over (only the current city has figures to show).
    void Refresh();
    int32_t CityId() const { return cityId_; }

protected:
    void awake() override;

private:
    int32_t cityId_ = -1;
};

class IslandMap : public engine::Component, public engine::IStateDump {
public:
    static inline IslandMap* Instance = nullptr;

    engine::SceneObject* _panel = nullptr;
    engine::ui::ScrollView* _scrollRect = nullptr;
    engine::SceneObject* _bottomObject = nullptr;
    engine::ui::Label* _currentCityText = nullptr;
    engine::ui::Label* _currentCityValue = nullptr;
    engine::ui::Label* _targetText = nullptr;
    engine::ui::Label* _targetCityValue = nullptr;
    engine::ui::Label* _progressText = nullptr;
    engine::ui::Label* _startInNewCity = nullptr;
    engine::ui::Label* _discoverFirstText = nullptr;
    engine::ui::Label* _descriptionText = nullptr;
    ProgressBar* _progressBar = nullptr;
    engine::ui::Button* _newCityButton = nullptr;
    engine::SceneObject* _newCityButtonObject = nullptr;
    // A hand pointing at the first city's island, which closes the map when tapped (the tutorial's
    // first step shows it); hidden until then.
    engine::SceneObject* IslandHand = nullptr;
    std::vector<MapCityElement*> elements;
    bool _disableButton = false;  // a move is under way

    // The map in the HUD canvas, hidden.
    static IslandMap& Create(engine::ui::UIBuilder& hud);

    bool MapActive() const;
    // The sea is opaque over the whole canvas and the map has no slide: shown, it hides everything
    // behind it (the HUD canvas drawn with it).
    bool CoversCanvas() const;
    void Show();
    void Hide();
    void RefreshData();
    void StartInNewCity();
    void HelpValue();

    // "IslandMap": MapActive, BottomShown, Progress, ProgressText, TargetValue, NewCityButton
    // (Visible, Clickable), Discovered (the ids of the islands shown without mist).
    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override;

private:
    engine::Routine MoveToNextCity();

    engine::RoutineHandle refresh_;
};

// The HUD's button that opens the map; its badge is up once the next city can be started.
class MapButton : public engine::Component {
public:
    static inline MapButton* Instance = nullptr;
    NotificableObject* _notificableObject = nullptr;
    static MapButton& Create(engine::ui::UIBuilder& hud, float y);

    // Points the HUD's hand (GUIManager::FollowHand) at the button, from the right; opening the map hides it.
    void ShowHand();
    // ShowHand, for a player who has never opened the map with citizens in the city.
    void ShowHandIfMapNowShownBefore();

protected:
    void awake() override;
};

}  // namespace game
