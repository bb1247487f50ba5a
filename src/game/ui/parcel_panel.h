// The parcel screens: the four slot cells of the parcels panel, the details panel of one parcel, and
// the HUD's parcels button with its badge.
#pragma once

#include <string>
#include <vector>

#include "engine/app/state_dump.h"
#include "engine/sched/routine.h"
#include "engine/sched/routine_handle.h"
#include "game/ui/hud_style.h"
#include "game/ui/panel_base.h"

namespace engine::ui {
class Button;
class Image;
class Label;
class UIBuilder;
}  // namespace engine::ui

namespace game {

class NotificableObject;
class Parcel;

// What a slot cell shows for its parcel at this moment.
struct ParcelCellLook {
    bool empty = true;           // the empty view; nothing else applies
    std::string title;           // the type's name, or the time left while unlocking
    std::string buttonText;
    hud::ButtonStyle buttonStyle = hud::ButtonStyle::Yellow;
    bool reduceShown = false;    // the advert shortening button
    std::string reduceText;
};

// The cell's rule: `otherUnlocking` is true when some slot is unlocking (the parcel itself or another),
// `advertReady` when a rewarded advert can be shown now.
ParcelCellLook CellLook(const Parcel& parcel, bool otherUnlocking, bool advertReady);

// The parcel's colour and picture, by its type and (refreshed) status.
engine::render::Color ParcelColor(const Parcel& parcel);
const engine::render::Sprite& ParcelPicture(const Parcel& parcel);

// The open action of a parcel's button: open it when unlocked, else start unlocking it when no
// other parcel unlocks, else buy it open with gold (the not-enough-gold card when short); then the
// parcels panel is shown.
void ParcelOpenAction(int parcelID);

// The advert shortening of a parcel that is unlocking: the confirmation card, then the advert.
void ParcelReduceAction(int parcelID);

// One slot of the parcels panel (`ParcelID` = the slot's index), rebuilt every frame while shown.
class ParcelElement final : public engine::Component {
public:
    int ParcelID = 0;
    engine::SceneObject* _emptyView = nullptr;
    engine::SceneObject* _usedView = nullptr;
    engine::ui::Image* _face = nullptr;
    engine::ui::Label* _title = nullptr;
    engine::ui::Image* _picture = nullptr;
    engine::ui::Button* _button = nullptr;
    engine::ui::Image* _buttonImage = nullptr;
    engine::ui::Label* _buttonText = nullptr;
    engine::SceneObject* _reduceButton = nullptr;
    engine::ui::Label* _reduceText = nullptr;

    void Setup();
    // A tap on the cell: the open action when the parcel is unlocked, else its details panel.
    void Tap();

protected:
    void update() override { Setup(); }

private:
    hud::ButtonStyle style_ = hud::ButtonStyle::Yellow;
};

// The four slots. While it is hidden it decides every second whether the HUD button gets its badge.
class ParcelsPanel final : public PanelBase, public engine::IStateDump {
public:
    static inline ParcelsPanel* Instance = nullptr;
    static ParcelsPanel& Create(engine::ui::UIBuilder& hud);

    std::vector<ParcelElement*> _cells;

    // Shows the panel unless it is already shown (Show alone would close it).
    void ShowOpen();
    void Hide() override;
    // One check of the badge rule (the panel's every-second watch).
    void CheckBadge();
    // "ParcelsPanel": Shown, the cells as shown (Title, Button, Reduce; Empty), the details panel's
    // slot and texts while it is open, and the HUD button (ButtonShown, Badge), for scripts.
    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override { Publish(Instance); }
    void start() override;

private:
    engine::Routine Watch();
    bool _unlockRemembered = false;
    bool _firstCheck = true;
};

// One parcel up close: its name, picture, guaranteed contents, and the button of the open action.
class ParcelInfoPanel final : public PanelBase {
public:
    static inline ParcelInfoPanel* Instance = nullptr;
    static ParcelInfoPanel& Create(engine::ui::UIBuilder& hud);

    int _parcelID = -1;
    engine::ui::Label* _header = nullptr;
    engine::ui::Label* _name = nullptr;
    engine::ui::Image* _picture = nullptr;
    engine::ui::Label* _contains = nullptr;
    engine::ui::Label* _buttonText = nullptr;
    engine::ui::Button* _button = nullptr;
    engine::ui::Image* _buttonImage = nullptr;

    // Opens the panel on slot `parcelID`; false, and nothing opens, when the slot holds no parcel.
    bool ShowParcel(int parcelID);
    void Hide() override;
    void Refresh();

protected:
    void awake() override { Publish(Instance); }

private:
    engine::Routine RefreshWhileShown();
    engine::RoutineHandle refresh_;
    hud::ButtonStyle style_ = hud::ButtonStyle::Green;
};

// The HUD's parcels button. In the first city before the first prestige it stays hidden while every
// slot is empty, and shows with its badge once one fills.
class ParcelIcon final : public engine::Component {
public:
    static inline ParcelIcon* Instance = nullptr;
    // Builds the round button in the right-hand column of `hud`, its top at `top`.
    static ParcelIcon& Create(engine::ui::UIBuilder& hud, float top);

    engine::SceneObject* _button = nullptr;  // shown and hidden
    NotificableObject* _notificableObject = nullptr;

    // The rule alone: hidden while in the first city, never prestiged, and every slot empty.
    static bool HiddenByRule();
    // At each city load: hides the button when the rule says so, and waits for a parcel; shows it
    // again when it was hidden so and the rule no longer holds.
    void Examine();
    // While waiting: shows the button with its badge once a slot is filled.
    void Check();

protected:
    void awake() override { Publish(Instance); }
    void start() override;

private:
    engine::Routine Watch();
    bool _waitingForParcel = false;
};

}  // namespace game
