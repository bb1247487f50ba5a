// The parcels panel with its slot cells, the parcel details panel and the HUD's parcels button.
#include "game/ui/parcel_panel.h"

#include <string>

#include "engine/core/format.h"
#include "engine/l10n/localization.h"
#include "engine/scene/object.h"
#include "engine/sched/waits.h"
#include "engine/ui/builder.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/city_manager.h"
#include "game/core/prestidge_manager.h"
#include "game/core/sprite_index.h"
#include "game/core/time_tools.h"
#include "game/platform/ads_manager.h"
#include "game/platform/sfx_manager.h"
#include "game/progression/parcel_manager.h"
#include "game/ui/notifications_ui.h"
#include "game/ui/small_panels.h"
#include "game/ui/sprites.h"

namespace game {

using engine::Format;
using engine::Term;
using namespace hud;

namespace {

// The grid is two by two. The panel height below follows from these: 180 + 2 × 520 + 40 + 60 =
// 1320, so a change to a cell resizes the card too.
constexpr float kCellWidth = 460, kCellHeight = 520, kGap = 40, kGridTop = 180;
constexpr float kPanelHeight = kGridTop + 2 * kCellHeight + kGap + 60;
constexpr float kInfoHeight = 1200;
const engine::TimeSpan kOneSecond = engine::TimeSpan::FromSeconds(1);

// Null without a manager, and callers also treat a null from Slot as no parcel. The pointer is
// looked up afresh at each use and not kept; panels and handlers remember the slot number instead.
Parcel* ParcelAt(int id) { return ParcelManager::Instance ? ParcelManager::Instance->Slot(id) : nullptr; }

// True for a manager without any parcels too.
bool AllEmpty(const ParcelManager& manager) {
    for (const Parcel& parcel : manager.Parcels)
        if (parcel.ParcelType != ParcelType::Empty) return false;
    return true;
}

// Concerns the slots as a whole, not one parcel: it is the negated CanStartUnlocking. Without a
// manager nothing counts as unlocking.
bool SomeParcelUnlocking() { return ParcelManager::Instance && !ParcelManager::Instance->CanStartUnlocking(); }

std::string GoldPrice(const Parcel& parcel) { return Format("{0}{1}", Tag(SpriteIndex::Gold), parcel.InstantBuyPrice()); }

}  // namespace

// --- the look of a parcel ---

ParcelCellLook CellLook(const Parcel& parcel, bool otherUnlocking, bool advertReady) {
    // An empty slot returns the default look, and `empty` is cleared only for a real parcel. Setup
    // relies on that default being true, since it uses the same value for a missing parcel.
    ParcelCellLook look;
    if (parcel.ParcelType == ParcelType::Empty) return look;
    look.empty = false;
    look.title = ParcelExtensions::ToFriendlyString(parcel.ParcelType);
    // The order of the cases decides what the button offers: open when ready, a gold price while
    // this parcel is unlocking, the unlock time when no slot is busy, and a gold price again when
    // another slot is. A parcel that is ready is therefore never priced because of another one.
    if (parcel.IsUnlocked()) {
        look.buttonText = Term("Parcels_Open");
        look.buttonStyle = ButtonStyle::Green;
    } else if (parcel.IsUnlocking()) {
        // The advert button appears only on a parcel that is unlocking, and only while an advert
        // is ready; the text is filled either way.
        look.reduceShown = advertReady;
        look.reduceText = ParcelManager::ReduceText(parcel);
        // The countdown replaces the parcel's name and is formatted one second above the time
        // left: with 59 seconds to go, 60 are passed to the formatter.
        look.title = TimeTools::FormatShort(parcel.EndTimeSpan() + kOneSecond, false);
        look.buttonText = GoldPrice(parcel);
    } else if (!otherUnlocking) {
        look.buttonText = TimeTools::FormatShort(parcel.UnlockTime(), false);
    } else {
        look.buttonText = GoldPrice(parcel);
    }
    return look;
}

engine::render::Color ParcelColor(const Parcel& parcel) {
    // The colour is chosen by name, and a name other than the two below falls through to the
    // common colour.
    const std::string name = ParcelManager::ColorByParcel(parcel);
    if (name == "ParcelRare") return Colors::Or(&Colors::ParcelRare, kParcelRare);
    if (name == "ParcelEpic") return Colors::Or(&Colors::ParcelEpic, kParcelEpic);
    return Colors::Or(&Colors::ParcelCommon, kParcelCommon);
}

const engine::render::Sprite& ParcelPicture(const Parcel& parcel) {
    // The name is a temporary string that lives until the end of this statement. The sprite is
    // returned by reference, and ParcelReduceAction passes its address on, so it must outlive the
    // call.
    return Icon(ParcelManager::ImageByParcel(parcel).c_str());
}

// --- the actions ---

void ParcelOpenAction(int parcelID) {
    // Shared by the cells and the details panel. What opening means for the parcel's state is
    // decided by OpenAction; here only the lack of gold is told to the player.
    ParcelManager* manager = ParcelManager::Instance;
    Parcel* parcel = ParcelAt(parcelID);
    if (!manager || !parcel || parcel->ParcelType == ParcelType::Empty) return;
    if (manager->OpenAction(*parcel) == ParcelAction::NotEnoughGold) {
        SfxManager::Play("UIResearchUnable");
        if (SmallPanel::Instance) SmallPanel::Instance->ShowNotEnoughGold(parcel->InstantBuyPrice());
    }
    // Brings the player back to the slots after the action. From the details panel this also
    // closes the details, because showing a panel hides the others; from an open parcels panel it
    // does nothing.
    if (ParcelsPanel::Instance) ParcelsPanel::Instance->ShowOpen();
}

void ParcelReduceAction(int parcelID) {
    Parcel* parcel = ParcelAt(parcelID);
    // Only a parcel that is unlocking has time to cut. The check is made before the offer is
    // shown.
    if (!parcel || !parcel->IsUnlocking() || !SmallPanel::Instance) return;
    const std::string reduce = TimeTools::FormatShort(parcel->ReduceTime(), false);
    const engine::render::Sprite& picture = ParcelPicture(*parcel);
    // The handler keeps the slot number, not the parcel pointer, because the player may answer
    // much later, when the slot's contents could have changed.
    SmallPanel::Instance->Show(Term("Parcels_UnlockingTime"), "", &picture,
                               Format(Term("Parcels_WatchAndReduce"), Tag(SpriteIndex::WatchVideo), reduce), ParcelManager::ReduceText(*parcel),
                               [parcelID] {
                                   // With no advert ready the answer is a failure at once, and the player reads
                                   // "General_Error" rather than nothing at all.
                                   if (ParcelManager::Instance) ParcelManager::Instance->WatchAdToReduce(parcelID);
                               });
}

// --- the cells ---

void ParcelElement::Setup() {
    // Computes the look afresh from the slot and brings the widgets into line with it, so it can
    // be run repeatedly. Views are switched only when their state differs.
    const Parcel* parcel = ParcelAt(ParcelID);
    const ParcelCellLook look = parcel ? CellLook(*parcel, SomeParcelUnlocking(), AdsManager::CanShowRewarded()) : ParcelCellLook{};
    if (_emptyView->activeSelf() != look.empty) _emptyView->SetActive(look.empty);
    // Equality is the mismatch here: the used view must be the opposite of `empty`, so the two
    // being equal means it has to be switched.
    if (_usedView->activeSelf() == look.empty) _usedView->SetActive(!look.empty);
    // This return also guards the code below, which dereferences `parcel`: a missing parcel has
    // the empty look and must not get past here.
    if (look.empty) {
        _face->color = kCell;
        return;
    }
    _face->color = ParcelColor(*parcel);
    _title->text = "<b>" + look.title + "</b>";
    _picture->sprite = ParcelPicture(*parcel);
    _buttonText->text = "<b>" + look.buttonText + "</b>";
    // `style_` remembers the style last applied, so the button is restyled only on a change. Its
    // starting value has to match the style Create gives the button.
    if (style_ != look.buttonStyle) {
        style_ = look.buttonStyle;
        SetButtonStyle(*_button, *_buttonImage, style_);
    }
    if (_reduceButton->activeSelf() != look.reduceShown) _reduceButton->SetActive(look.reduceShown);
    _reduceText->text = "<b>" + look.reduceText + "</b>";
}

// Both the cell's face and its button come here. Only a ready parcel is acted on at once; the
// others open the details, so a tap on a gold price in a cell spends nothing yet.
void ParcelElement::Tap() {
    const Parcel* parcel = ParcelAt(ParcelID);
    if (!parcel || parcel->ParcelType == ParcelType::Empty) return;  // nothing to open
    SfxManager::Play("UIButtonTouch");
    if (parcel->IsUnlocked())
        ParcelOpenAction(ParcelID);
    else if (ParcelInfoPanel::Instance)
        ParcelInfoPanel::Instance->ShowParcel(ParcelID);
}

// --- the parcels panel ---

ParcelsPanel& ParcelsPanel::Create(UIBuilder& hud) {
    UIBuilder holder = hud.Child("ParcelsPanel").Stretch();
    UIBuilder card = holder.Child("Panel").Anchor(Anchor::StretchBottom).Position(0, -30).Size(-40, kPanelHeight);
    const PanelFrame frame = AddPanelFrame(card, Term("Parcels_Title"));
    // The component sits on the holder, which stays active while the card is hidden; the badge
    // check does its work in just that state.
    ParcelsPanel& panel = holder.Add<ParcelsPanel>();
    for (int i = 0; i < 4; ++i) {
        // The columns are centred at -250 and 250, half of 460 + 40 to either side. Integer
        // division by 2 gives the row, so slot 3 lands at x 250, y 180 + 560 = 740.
        const float x = (i % 2 == 0 ? -1 : 1) * (kCellWidth + kGap) / 2;
        const float y = kGridTop + static_cast<float>(i / 2) * (kCellHeight + kGap);
        UIBuilder cell = card.Child("Slot" + std::to_string(i + 1)).Anchor(Anchor::Top).Position(x, y).Size(kCellWidth, kCellHeight);
        ParcelElement& element = cell.Add<ParcelElement>();
        // The cell stores the slot's number, counted from 0, while the object names count from 1.
        element.ParcelID = i;
        // `element` refers to the component in the scene, so the captured reference outlives this
        // turn of the loop.
        UIBuilder face = cell.Child("Face").Stretch().WithImage(Icon("RoundedPanel"), kCell, true).WithButton([&element] { element.Tap(); });
        element._face = &face.image();

        UIBuilder empty = face.Child("Empty").Stretch();
        UIBuilder emptyPicture = empty.Child("Picture").Anchor(Anchor::Top).Position(0, 110).Size(200, 200)
                                     .WithImage(Icon("Parcel"), WithAlpha(kWhite, 0.45f));
        emptyPicture.image().preserveAspect = true;
        Quiet(emptyPicture);
        UIBuilder emptyText = empty.Child("Text").Anchor(Anchor::StretchBottom).Position(0, -50).Size(-40, 80)
                                  .WithLabel(Term("Parcels_Empty"), 46, TextAlign::Center, kSoftInk);
        OneLine(emptyText);
        element._emptyView = &empty.object();

        UIBuilder used = face.Child("Used").Stretch();
        UIBuilder title = used.Child("Title").Anchor(Anchor::StretchTop).Position(0, 22).Size(-40, 76)
                              .WithLabel("", 50, TextAlign::Center, kWhite);
        element._title = &OneLine(title).label();
        UIBuilder picture = used.Child("Picture").Anchor(Anchor::Top).Position(0, 110).Size(220, 220).WithImage(Icon("Clock"), kWhite);
        picture.image().preserveAspect = true;
        Quiet(picture);
        element._picture = &picture.image();
        ActionButton button = AddActionButton(used.Child("Button").Anchor(Anchor::Bottom).Position(0, -26).Size(400, 150),
                                              {.style = ButtonStyle::Yellow, .textSize = 50}, [&element] { element.Tap(); });
        element._button = button.button;
        element._buttonImage = button.image;
        element._buttonText = &OneLine(button.text).label();
        element._buttonText->autoShrink = true;
        // The advert shortening: a small white button over the picture's right, plain on every colour;
        // 110 high, 55 px on a phone-sized window, above the smallest comfortable touch.
        UIBuilder reduce = used.Child("Reduce").Anchor(Anchor::TopRight).Position(-14, 112).Size(170, 110)
                               .WithImage(Icon("RoundedPanel"), kWhite, true).WithButton([&element] {
                                   SfxManager::Play("UIButtonTouch");
                                   ParcelReduceAction(element.ParcelID);
                               });
        AddShadow(reduce, 8, 4, 8, 14);
        UIBuilder reduceText = reduce.Child("Text").Stretch(8, 0, 8, 6).WithLabel("", 40, TextAlign::Center, kInk);
        element._reduceText = &OneLine(reduceText).label();
        element._reduceText->autoShrink = true;
        element._reduceButton = &reduce.object();
        element._usedView = &used.object();
        // Starts with only the empty view on; the first Setup that finds a parcel switches the
        // two.
        used.object().SetActive(false);
        panel._cells.push_back(&element);
    }
    // InstantHide below needs `_panel` to record the resting place and to deactivate the card.
    panel._panel = &card.object();
    frame.close->OnClick.Subscribe([&panel] { panel.Hide(); });
    panel.InstantHide();
    return panel;
}

void ParcelsPanel::ShowOpen() {
    // Show acts as a toggle and closes a panel that is already open, so it is called only when the
    // panel is not.
    if (!Active() || hidden()) Show();
}

void ParcelsPanel::Hide() {
    // Read before the base call, which sets the flag. Hide also runs on a closed panel, whenever
    // another panel is shown, and must leave the badge alone then.
    const bool wasShown = !hidden();
    PanelBase::Hide();
    if (!wasShown) return;
    const ParcelManager* manager = ParcelManager::Instance;
    // The badge goes once the player closes the panel with nothing left in the slots; with a
    // parcel still there it stays as it is.
    if (manager && AllEmpty(*manager) && ParcelIcon::Instance && ParcelIcon::Instance->_notificableObject)
        ParcelIcon::Instance->_notificableObject->UnNotify();
}

void ParcelsPanel::start() { StartRoutine(Watch(), engine::RoutineOptions{engine::Segment::Update, "", true}); }

void ParcelsPanel::CheckBadge() {
    const ParcelManager* manager = ParcelManager::Instance;
    // While the panel is open the player sees the slots, so no badge is raised. This return leaves
    // `_firstCheck` untouched, so the first pass is still to come.
    if (!manager || !hidden()) return;
    bool unlocking = false, unlocked = false;
    for (const Parcel& parcel : manager->Parcels) {
        if (parcel.ParcelType == ParcelType::Empty) continue;
        unlocking = unlocking || parcel.IsUnlocking();
        unlocked = unlocked || parcel.IsUnlocked();
    }
    // The badge is raised once per finished unlock: one pass sees a parcel unlocking and remembers
    // it, a later pass sees none unlocking but one ready, notifies and forgets, and the next pass
    // stays silent. While another parcel is still unlocking, a ready one waits.
    if (unlocking) {
        _unlockRemembered = true;
    } else if (unlocked && (_unlockRemembered || _firstCheck)) {
        // `_firstCheck` covers a parcel that was already ready at the first pass, whose unlocking
        // was never seen here.
        if (ParcelIcon::Instance && ParcelIcon::Instance->_notificableObject) ParcelIcon::Instance->_notificableObject->Notify();
        _unlockRemembered = false;
    }
    _firstCheck = false;
}

void ParcelsPanel::DumpState(nlohmann::json& out) const {
    nlohmann::json& mine = out["ParcelsPanel"];
    mine["Shown"] = !hidden();
    nlohmann::json cells = nlohmann::json::array();
    for (const ParcelElement* cell : _cells) {
        const Parcel* parcel = ParcelAt(cell->ParcelID);
        // Computed from the slots as Setup does, not read from the labels, so the dump does not
        // depend on when the cells were last refreshed.
        const ParcelCellLook look = parcel ? CellLook(*parcel, SomeParcelUnlocking(), AdsManager::CanShowRewarded()) : ParcelCellLook{};
        cells.push_back({{"Empty", look.empty}, {"Title", look.title}, {"Button", look.buttonText},
                         {"Reduce", look.reduceShown ? look.reduceText : std::string()}});
    }
    mine["Slots"] = cells;
    const ParcelInfoPanel* info = ParcelInfoPanel::Instance;
    // The details are added only while that panel is open; otherwise the key is absent.
    if (info && !info->hidden())
        mine["Details"] = {{"Slot", info->_parcelID}, {"Header", info->_header ? info->_header->text : std::string()},
                           {"Name", info->_name->text}, {"Contents", info->_contains->text}, {"Button", info->_buttonText->text}};
    const ParcelIcon* icon = ParcelIcon::Instance;
    mine["ButtonShown"] = icon && icon->_button && icon->_button->activeSelf();
    mine["Badge"] = icon && icon->_notificableObject && icon->_notificableObject->Shown();
}

engine::Routine ParcelsPanel::Watch() {
    for (;;) {
        // The first check comes before the first wait, so a parcel that is ready at the start does
        // not wait a second for its badge.
        CheckBadge();
        co_await engine::Seconds(1);
    }
}

// --- the details panel ---

ParcelInfoPanel& ParcelInfoPanel::Create(UIBuilder& hud) {
    UIBuilder holder = hud.Child("ParcelInfoPanel").Stretch();
    UIBuilder card = holder.Child("Panel").Anchor(Anchor::StretchBottom).Position(0, -30).Size(-40, kInfoHeight);
    const PanelFrame frame = AddPanelFrame(card, "");
    ParcelInfoPanel& panel = holder.Add<ParcelInfoPanel>();
    // The header comes from the frame and is treated as optional: Refresh and DumpState test it
    // for null.
    panel._header = frame.title;
    UIBuilder name = card.Child("Name").Anchor(Anchor::StretchTop).Position(0, 170).Size(-120, 90).WithLabel("", 66, TextAlign::Center, kInk);
    panel._name = &OneLine(name).label();
    UIBuilder picture = card.Child("Picture").Anchor(Anchor::Top).Position(0, 290).Size(360, 360).WithImage(Icon("Clock"), kWhite);
    picture.image().preserveAspect = true;
    Quiet(picture);
    panel._picture = &picture.image();
    UIBuilder caption = card.Child("AtLeast").Anchor(Anchor::StretchTop).Position(0, 680).Size(-120, 70)
                            .WithLabel(Term("Parcels_AtLeast"), 44, TextAlign::Center, kSoftInk);
    OneLine(caption);
    UIBuilder contains = card.Child("Contents").Anchor(Anchor::StretchTop).Position(0, 760).Size(-120, 90)
                             .WithLabel("", 56, TextAlign::Center, kInk);
    panel._contains = &OneLine(contains).label();
    ActionButton button = AddActionButton(card.Child("Button").Anchor(Anchor::Bottom).Position(0, -50).Size(560, 200),
                                          {.textSize = 52}, [&panel] {
                                              SfxManager::Play("UIButtonTouch");
                                              ParcelOpenAction(panel._parcelID);
                                          });
    panel._button = button.button;
    panel._buttonImage = button.image;
    panel._buttonText = button.label;
    // Refresh can put two lines on this button, the action and its price or time, so the label
    // wraps.
    panel._buttonText->wordWrap = true;
    panel._panel = &card.object();
    frame.close->OnClick.Subscribe([&panel] { panel.Hide(); });
    panel.InstantHide();
    return panel;
}

bool ParcelInfoPanel::ShowParcel(int parcelID) {
    const Parcel* parcel = ParcelAt(parcelID);
    if (!parcel || parcel->ParcelType == ParcelType::Empty) return false;
    // Set before Refresh, which reads the slot from it, and Refresh runs before Show, so the card
    // slides in with the right contents.
    _parcelID = parcelID;
    Refresh();
    // For an open panel, changing the slot is enough; calling Show again would close it, and the
    // running routine picks up the new slot.
    if (!hidden()) return true;
    Show();
    // Show can leave the panel hidden: if the card is still active from sliding out, it takes the
    // closing branch. No routine is started then. It is started after Show because Show raises
    // OnPanelShow, and this panel's own Hide would stop it.
    if (hidden()) return true;
    refresh_ = StartRoutine(RefreshWhileShown(), engine::RoutineOptions{engine::Segment::SlowUpdate, "", false});
    return true;
}

void ParcelInfoPanel::Hide() {
    StopRoutine(refresh_);
    PanelBase::Hide();
}

void ParcelInfoPanel::Refresh() {
    const Parcel* parcel = ParcelAt(_parcelID);
    if (!parcel) return;
    const bool unlocking = parcel->IsUnlocking();
    std::string button;
    ButtonStyle style = ButtonStyle::Green;
    // Ready is tested first, because another slot may be unlocking at the same time and would
    // otherwise put a price on this parcel. The time is offered only when no slot is busy.
    if (parcel->IsUnlocked()) {
        button = Term("Parcels_Open");
    } else if (unlocking || SomeParcelUnlocking()) {
        button = Format("{0}\n{1} {2}", Term("Parcels_UnlockNow"), Tag(SpriteIndex::Gold), parcel->InstantBuyPrice());
        style = ButtonStyle::Yellow;
    } else {
        button = Format("{0}\n{1}", Term("Parcels_Unlock"), TimeTools::FormatShort(parcel->UnlockTime(), false));
    }
    _buttonText->text = "<b>" + button + "</b>";
    if (style != style_) {
        style_ = style;
        SetButtonStyle(*_button, *_buttonImage, style_);
    }
    if (_header) _header->text = "<b>" + (unlocking ? TimeTools::FormatShort(parcel->EndTimeSpan(), false) : Term("Parcels_Unlock")) + "</b>";
    _name->text = "<b>" + ParcelExtensions::ToFriendlyString(parcel->ParcelType) + "</b>";
    _name->color = ParcelColor(*parcel);
    _contains->text = ParcelReward::ContainsAtLeast(parcel->ParcelType);
    _picture->sprite = ParcelPicture(*parcel);
}

engine::Routine ParcelInfoPanel::RefreshWhileShown() {
    for (;;) {
        // Waits first, since ShowParcel has just refreshed.
        co_await engine::NextFrame();
        // InstantHide does not pass through the Hide that stops this routine, so the loop also
        // ends by itself once the panel is hidden.
        if (hidden()) co_return;
        Refresh();
    }
}

// --- the HUD button ---

ParcelIcon& ParcelIcon::Create(UIBuilder& hud, float top) {
    constexpr float kSize = 130, kRight = -46;  // in the column of the round buttons
    UIBuilder holder = hud.Child("ParcelsButtonHolder").Anchor(Anchor::TopRight).Position(kRight, top).Size(kSize, kSize);
    UIBuilder b = holder.Child("ParcelsButton").Stretch();
    AddShadow(b, 12, 6, 12, 20);
    UIBuilder disc = b.Child("Disc").Stretch().WithImage(Icon("Circle"), kBlue).WithButton([] {
        SfxManager::Play("UIButtonTouch");
        // Show and not ShowOpen, so tapping the button while the panel is open closes it.
        if (ParcelsPanel::Instance) ParcelsPanel::Instance->Show();
    });
    UIBuilder icon = disc.Child("Icon").Stretch(16, 16, 16, 16).WithImage(Icon("Parcel"), kWhite);
    icon.image().preserveAspect = true;
    Quiet(icon);
    ParcelIcon& parcelIcon = holder.Add<ParcelIcon>();
    // `_button` is the child, not the holder that carries the component, so the icon can hide the
    // button and still watch for the parcel that brings it back.
    parcelIcon._button = &b.object();
    // The badge is a child of the button and disappears with it.
    parcelIcon._notificableObject = &NotificableObject::Create(b);
    return parcelIcon;
}

bool ParcelIcon::HiddenByRule() {
    const ParcelManager* manager = ParcelManager::Instance;
    // Without these managers the rule cannot be judged, and the button is left showing.
    if (!manager || !CityManager::instance || !PrestidgeManager::instance) return false;
    // All three must hold: the first city, no prestige yet and no parcel in any slot.
    return CityManager::instance->CurrentCityID() == 0 && PrestidgeManager::instance->Prestiges == 0 && AllEmpty(*manager);
}

void ParcelIcon::start() {
    Listen(CityManager::CityLoaded, [this] { Examine(); });
    Listen(ParcelManager::OnParcelGiven, [this] {
        if (_notificableObject) _notificableObject->Notify();
    });
    if (ParcelManager::Instance) Examine();  // a city loaded before the HUD started
    StartRoutine(Watch(), engine::RoutineOptions{engine::Segment::SlowUpdate, "", true});
}

void ParcelIcon::Examine() {
    // `_waitingForParcel` records that the rule hid the button. Only then is it switched back on,
    // here after a city change or in Check when a parcel arrives.
    if (HiddenByRule()) {
        _waitingForParcel = true;
        if (_button) _button->SetActive(false);
    } else if (_waitingForParcel) {
        // Hidden in the first city and now elsewhere (moved on, prestiged): back, or it would stay
        // hidden for good, parcels or not.
        _waitingForParcel = false;
        if (_button) _button->SetActive(true);
    }
}

void ParcelIcon::Check() {
    const ParcelManager* manager = ParcelManager::Instance;
    // Does nothing unless the rule has hidden the button, so the loop in Watch can call it again
    // and again at little cost.
    if (!_waitingForParcel || !manager || AllEmpty(*manager)) return;
    // Cleared along with showing the button, so the badge is raised once for the first parcel and
    // not on each pass.
    _waitingForParcel = false;
    if (_button) _button->SetActive(true);
    if (_notificableObject) _notificableObject->Notify();
}

engine::Routine ParcelIcon::Watch() {
    for (;;) {
        Check();
        co_await engine::NextFrame();
    }
}

}  // namespace game
