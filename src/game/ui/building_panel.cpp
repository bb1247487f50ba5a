// The building panel's construction on the HUD, its contents for houses, stores and cars, and the
// purchase from its button.
#include "game/ui/building_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/format.h"
#include "engine/l10n/localization.h"
#include "engine/render/icon_sheet.h"
#include "engine/scene/object.h"
#include "engine/ui/builder.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/businesses_manager.h"
#include "game/core/game_manager.h"
#include "game/core/houses_manager.h"
#include "game/core/numbers_tools.h"
#include "game/core/people_manager.h"
#include "game/core/vehicles_manager.h"
#include "game/ui/sprites.h"
#include "game/ui/widgets.h"
#include "game/world/building_requests.h"
#include "game/ui/hud_style.h"

namespace game {

using namespace hud;

namespace {

// Reference pixels (1080 wide). About 40% of the screen's height, so the tapped building stays in
// view above the card.
constexpr float kCardHeight = 770;
constexpr float kMargin = 48;

// One line, centred vertically, shrunk to fit; decoration, so taps pass to what lies below.
engine::ui::Label& Line(UIBuilder b) {
    engine::ui::Label& label = OneLine(b).label();
    label.autoShrink = true;
    return label;
}

// A share for the bar: nothing over nothing (NaN) is empty; demand without capacity (infinity) full.
float BarShare(double utilization) {
    if (std::isnan(utilization)) return 0.0f;
    return static_cast<float>(std::clamp(utilization, 0.0, 1.0));
}

std::string Count(double value) { return NumbersTools::FormatedShortTextWithoutDecimals(value); }
// Purchases and deliveries per second are small at first (the first store serves 0.975 a second):
// without their decimals the first store would read "+0/SEC".
std::string Rate(double value) { return NumbersTools::FormatShort(value); }

// "{0}{1}/{2}": an icon, what is used and what there is room for.
std::string UsedOfRoom(const std::string& icon, double used, double room, std::string (*format)(double) = Count) {
    return engine::Format("{0}{1}/{2}", icon, format(used), format(room));
}

std::string PerSecond(const std::string& icon, double capacity) { return engine::Format("+{0}{1}/SEC", icon, Rate(capacity)); }

}  // namespace

BuildingPanel& BuildingPanel::Create(UIBuilder& hud) {
    const Sprites* sprites = Sprites::Instance;
    UIBuilder holder = hud.Child("BuildingPanel").Stretch();
    UIBuilder card = holder.Child("Panel").Anchor(Anchor::StretchBottom).Position(0, -30).Size(-40, kCardHeight);
    PanelFrameLook look;
    look.title = false;  // the header below: the kind's picture and its name
    look.closeSize = 104;
    look.closeInset = 28;
    const PanelFrame frame = AddPanelFrame(card, "", look);

    // --- header: the picture of the object's kind and its name ---
    UIBuilder icon = card.Child("Icon").Anchor(Anchor::TopLeft).Position(kMargin, 30).Size(120, 120)
                         .WithImage(sprites ? sprites->House : Sprite{});
    icon.image().preserveAspect = true;
    icon.image().raycastTarget = false;
    engine::ui::Label& header =
        Line(card.Child("Header").Anchor(Anchor::TopLeft).Position(kMargin + 150, 30).Size(640, 120)
                 .WithLabel("", 68, TextAlign::Left, kInk));

    // --- what the object gives, large ---
    UIBuilder cell = card.Child("Benefit").Anchor(Anchor::StretchTop).Position(0, 170).Size(-2 * kMargin, 200)
                         .WithImage(sprites ? sprites->CellWhite : Sprite{}, kCell, true);
    cell.image().raycastTarget = false;
    engine::ui::Label& title = Line(cell.Child("Title").Anchor(Anchor::StretchTop).Position(0, 18).Size(-60, 56)
                                        .WithLabel("", 44, TextAlign::Center, kSoftInk));
    engine::ui::Label& benefit = Line(cell.Child("Value").Anchor(Anchor::StretchTop).Position(0, 74).Size(-60, 110)
                                          .WithLabel("", 88, TextAlign::Center, kInk));

    // --- the city: how full its houses, stores or vehicles are ---
    engine::ui::Label& city = Line(card.Child("City").Anchor(Anchor::TopLeft).Position(kMargin, 390).Size(420, 64)
                                       .WithLabel("", 46, TextAlign::Left, kSoftInk));
    engine::ui::Label& cityUtilization =
        Line(card.Child("CityUtilization").Anchor(Anchor::TopRight).Position(-kMargin, 390).Size(520, 64)
                 .WithLabel("", 46, TextAlign::Right, kInk));
    ProgressBar& bar = AddFillBar(card.Child("Utilization").Anchor(Anchor::StretchTop).Position(0, 462).Size(-2 * kMargin, 52));

    // --- the buy button with the price, or the tick when the object is owned ---
    ActionButton buy = AddActionButton(card.Child("Buy").Anchor(Anchor::Bottom).Position(0, -40).Size(600, 170));
    engine::ui::Button& button = *buy.button;
    engine::ui::Label& buyText = Line(buy.text);
    buyText.wordWrap = true;  // two lines: the word and the price
    UIBuilder check = card.Child("Check").Anchor(Anchor::Bottom).Position(0, -40).Size(170, 170)
                          .WithImage(sprites ? sprites->Done : Sprite{});
    check.image().preserveAspect = true;
    check.image().raycastTarget = false;

    BuildingPanel& panel = holder.Add<BuildingPanel>();
    panel._panel = &card.object();
    panel._icon = &icon.image();
    panel._header = &header;
    panel._title = &title;
    panel._benefit = &benefit;
    panel._city = &city;
    panel._cityUtilization = &cityUtilization;
    panel._buy = &buyText;
    panel._utilization = &bar;
    panel._button = &buy.face.object();
    panel._buttonImage = buy.image;
    panel._check = &check.object();
    button.OnClick.Subscribe([&panel] { panel.ButtonClick(); });
    frame.close->OnClick.Subscribe([&panel] { panel.Hide(); });
    panel.InstantHide();  // the card was laid out at its resting place: the panel takes it from there
    return panel;
}

void BuildingPanel::awake() {
    Publish(Instance);
    BuildingPanelRequests::ShowHouse = [this](int32_t id) { ShowHouse(id); };
    BuildingPanelRequests::ShowStore = [this](int32_t id) { ShowStore(id); };
    BuildingPanelRequests::ShowCar = [this](int32_t id) { ShowCar(id); };
}

void BuildingPanel::onEnable() {
    PanelBase::onEnable();
    if (!hidden()) Listen();  // re-enabled while open
}

void BuildingPanel::onDisable() { StopListening(); }

void BuildingPanel::onDestroy() {
    if (Instance == this) {  // the engine clears Instance right after this call
        // The handlers point to this panel: the city's taps then only log.
        BuildingPanelRequests::ShowHouse = nullptr;
        BuildingPanelRequests::ShowStore = nullptr;
        BuildingPanelRequests::ShowCar = nullptr;
    }
    PanelBase::onDestroy();
}

void BuildingPanel::ShowHouse(int32_t buildingId) {
    _objectId = buildingId;
    _objectType = ObjectType::House;
    Show();
}

void BuildingPanel::ShowStore(int32_t buildingId) {
    _objectId = buildingId;
    _objectType = ObjectType::Store;
    Show();
}

void BuildingPanel::ShowCar(int32_t buildingId) {
    _objectId = buildingId;
    _objectType = ObjectType::Car;
    Show();
}

void BuildingPanel::Show() {
    // An open (or still sliding out) panel is toggled closed by the base: nothing to fill then.
    const bool opening = !Active();
    if (opening) Setup();
    PanelBase::Show();
    if (!hidden()) {
        Listen();
    } else {
        StopListening();
        _objectType = ObjectType::None;
    }
}

void BuildingPanel::Hide() {
    if (!hidden()) {
        _objectType = ObjectType::None;
        StopListening();
    }
    PanelBase::Hide();
}

void BuildingPanel::InstantHide() {
    _objectType = ObjectType::None;
    StopListening();
    PanelBase::InstantHide();
}

void BuildingPanel::Listen() {
    if (!moneySub_.active()) moneySub_ = GameManager::OnMoneyChanged.SubscribeScoped([this] { Setup(); });
    if (!peopleSub_.active()) peopleSub_ = PeopleManager::OnPeopleChanged.SubscribeScoped([this] { Setup(); });
}

void BuildingPanel::StopListening() {
    moneySub_.Reset();
    peopleSub_.Reset();
}

void BuildingPanel::ButtonClick() {
    bool bought = false;
    switch (_objectType) {
        case ObjectType::House:
            bought = HousesManager::Instance && HousesManager::Instance->BuildHouse(_objectId);
            break;
        case ObjectType::Store:
            bought = BusinessesManager::Instance && BusinessesManager::Instance->BuildBusiness(_objectId);
            break;
        case ObjectType::Car:
            bought = VehiclesManager::Instance && VehiclesManager::Instance->BuildVehicle(_objectId);
            break;
        case ObjectType::None:
            break;
    }
    // A refusal keeps the panel open; the manager has already played its sound and haptic.
    if (bought) Hide();
}

void BuildingPanel::Setup() {
    const Sprites* sprites = Sprites::Instance;
    const double population = PeopleManager::CurrentPeople();
    const double purchasesPerSec = PeopleManager::CurrentPurchasesPerSec();

    // The object shown; without its manager (between cities) or without such a slot there is nothing to buy.
    bool found = false, built = false;
    double price = 0;
    double utilization = 0;
    switch (_objectType) {
        case ObjectType::House: {
            HousesManager* houses = HousesManager::Instance;
            if (_header) _header->text = engine::Term("Houses_House");
            if (_title) _title->text = engine::Term("Houses_Citizens");
            if (_icon && sprites) _icon->sprite = sprites->House;
            const HouseData* house = houses ? houses->HouseByBuildingId(_objectId) : nullptr;
            if (house) {
                found = true;
                built = house->Built;
                price = house->BuildCostReduced();
                if (_benefit) _benefit->text = UsedOfRoom(Tag(SpriteIndex::Citizens), house->PeopleCount, house->Capacity());
            }
            const double capacity = houses ? houses->HousesCapacity() : 0;
            if (_cityUtilization) _cityUtilization->text = UsedOfRoom(Tag(SpriteIndex::Citizens), population, capacity);
            utilization = houses ? houses->HousesUtilization() : 0;
            break;
        }
        case ObjectType::Store: {
            BusinessesManager* stores = BusinessesManager::Instance;
            if (_header) _header->text = engine::Term("Stores_Store");
            if (_title) _title->text = engine::Term("Stores_Purchases");
            if (_icon && sprites) _icon->sprite = sprites->Store;
            const BusinessData* store = stores ? stores->BusinessByBuildingId(_objectId) : nullptr;
            if (store) {
                found = true;
                built = store->Built;
                price = store->BuildCostReduced();
                if (_benefit) _benefit->text = PerSecond(Tag(SpriteIndex::Purchases), store->Capacity());
            }
            const double capacity = stores ? stores->BusinessesCapacity() : 0;
            if (_cityUtilization)
                _cityUtilization->text = UsedOfRoom(Tag(SpriteIndex::Purchases), std::min(purchasesPerSec, capacity), capacity, Rate);
            utilization = stores ? stores->BusinessesUtilization() : 0;
            break;
        }
        case ObjectType::Car: {
            VehiclesManager* vehicles = VehiclesManager::Instance;
            if (_header) _header->text = engine::Term("Cars_Car");
            if (_title) _title->text = engine::Term("Cars_Supply");
            if (_icon && sprites) _icon->sprite = sprites->Car;
            const VehicleData* vehicle = vehicles ? vehicles->VehicleByBuildingId(_objectId) : nullptr;
            if (vehicle) {
                found = true;
                built = vehicle->Built;
                price = vehicle->BuildCostReduced();
                if (_benefit) _benefit->text = PerSecond(Tag(SpriteIndex::Transport), vehicle->Capacity());
            }
            const double capacity = vehicles ? vehicles->VehiclesCapacity() : 0;
            if (_cityUtilization)
                _cityUtilization->text = UsedOfRoom(Tag(SpriteIndex::Transport), std::min(purchasesPerSec, capacity), capacity, Rate);
            utilization = vehicles ? vehicles->VehiclesUtilization() : 0;
            break;
        }
        case ObjectType::None:
            return;
    }

    if (!found && _benefit) _benefit->text.clear();
    if (_city) _city->text = engine::Term("General_City");
    if (_utilization) _utilization->SetBarValue(BarShare(utilization));
    if (_buy) _buy->text = engine::Format("{0}\n{1}{2}", engine::Term("General_Buy"), Tag(SpriteIndex::Money), NumbersTools::FormatShort(price));
    const double money = GameManager::CurrentMoney();
    if (_buttonImage) _buttonImage->color = money >= price ? MyValues::ButtonNormalColor : MyValues::ButtonDisabledColor;
    if (_button) _button->SetActive(found && !built);
    if (_check) _check->SetActive(found && built);
}

}  // namespace game
