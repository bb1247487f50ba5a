// The building panel: what a tapped house, store or car gives, how full the city is for that kind,
// and the button that buys it.
#pragma once

#include <cstdint>

#include "engine/core/event.h"
#include "engine/render/batch2d.h"
#include "game/ui/hud_style.h"
#include "game/ui/panel_base.h"

namespace engine::ui {
class Image;
class Label;
class UIBuilder;
}  // namespace engine::ui

namespace game {

class ProgressBar;

enum class ObjectType : int32_t { None = 0, House = 1, Store = 2, Car = 3 };

// Button colours shared by the screens: the buy button is dimmed while the player cannot afford it.
struct MyValues {
    static constexpr engine::render::Color ButtonNormalColor = hud::kWhite;
    static constexpr engine::render::Color ButtonDisabledColor = hud::kDisabledTint;
};

// One panel for all three kinds of object, living under the HUD (so it is shared by every city).
//
// While it is open it refreshes on every money and population change, so the buy button brightens
// the moment the object becomes affordable. It listens to those two events only while it is open:
// it joins them when it actually opens (never when Show toggles it closed, and never twice), and
// leaves them on every way of closing — Hide, InstantHide, another panel opening (the panel-show
// event runs Hide), a tap on the city (also Hide) — and when it is disabled or destroyed.
// A bar of a city without capacity reads NaN (nothing over nothing) and shows empty, demand
// without capacity reads infinity and shows full. A purchase the manager refuses leaves the panel
// open; the manager plays the refusal sound and haptic, so the button stays tappable even while
// dimmed.
class BuildingPanel final : public PanelBase {
public:
    static inline BuildingPanel* Instance = nullptr;

    // Builds the panel's full-screen holder and its bottom card in the HUD canvas `hud`, closed.
    static BuildingPanel& Create(engine::ui::UIBuilder& hud);

    engine::ui::Label* _header = nullptr;   // the kind of object
    engine::ui::Label* _title = nullptr;    // what it gives
    engine::ui::Label* _benefit = nullptr;  // how much of it
    engine::ui::Label* _city = nullptr;
    engine::ui::Label* _cityUtilization = nullptr;
    engine::ui::Label* _buy = nullptr;
    ProgressBar* _utilization = nullptr;
    engine::SceneObject* _button = nullptr;       // the buy button's object
    engine::ui::Image* _buttonImage = nullptr;
    engine::SceneObject* _check = nullptr;        // the tick shown for owned objects
    engine::ui::Image* _icon = nullptr;           // the picture of the kind of object, beside the header

    int32_t _objectId = 0;  // building id
    ObjectType _objectType = ObjectType::None;

    void ShowHouse(int32_t buildingId);
    void ShowStore(int32_t buildingId);
    void ShowCar(int32_t buildingId);

    void Show() override;
    void Hide() override;
    void InstantHide() override;
    // The buy button: buys the object through its manager and closes the panel on success.
    void ButtonClick();
    // Fills every text, the bar and the button for the object shown.
    void Setup();

    // Listening to the money and population events (open panels only).
    bool listening() const { return moneySub_.active() || peopleSub_.active(); }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void Listen();
    void StopListening();

    engine::ScopedSubscription moneySub_, peopleSub_;  // while the panel is open
};

}  // namespace game
