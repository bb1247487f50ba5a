// The island map, its islands and the HUD's map button.
#include "game/ui/island_map.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/l10n/localization.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "engine/sched/waits.h"
#include "engine/ui/builder.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_rect.h"
#include "game/core/city_manager.h"
#include "game/core/numbers_tools.h"
#include "game/core/people_manager.h"
#include "game/core/prestidge_manager.h"
#include "game/core/sprite_index.h"
#include "game/platform/sfx_manager.h"
#include "game/ui/gui_manager.h"
#include "game/ui/hud_style.h"
#include "game/ui/pointing_hand.h"
#include "game/ui/loading_screens.h"
#include "game/ui/message_system.h"
#include "game/ui/notifications_ui.h"
#include "game/ui/periodic_refresh.h"
#include "game/ui/small_panels.h"
#include "game/ui/sprites.h"
#include "game/ui/widgets.h"

namespace game {

using engine::text::TextAlign;
using engine::ui::Anchor;
using engine::ui::UIBuilder;
using namespace hud;

namespace {
constexpr float kHeaderTop = 40, kHeaderHeight = 170;
constexpr float kBottomHeight = 660, kBottomMargin = 40;
constexpr float kIsland = 380, kSpacing = 500, kSideRoom = 400;
// The islands get what the header and the lower card leave free, with a gap of 20 to each: the
// view starts 40 + 170 + 20 = 230 below the top and ends 660 + 40 + 20 = 720 above the bottom.
constexpr float kViewTop = kHeaderTop + kHeaderHeight + 20, kViewBottom = kBottomHeight + kBottomMargin + 20;
constexpr int kRoadDots = 6;
// The bubble over the current city: centred over the island (whose pin stands 30 above its top,
// all scaled by 1.2 for the current city), its tail just above the pin. Islands are placed by their
// top-left corner, and so is the bubble.
constexpr float kQuoteWidth = 340, kQuoteHeight = 150, kQuoteTail = 30;
// Worked out: the enlarged island is 456 wide, so x is 228 - 170 = 58, and y is -(36 + 30 + 150) =
// -216, above the island's top edge.
constexpr glm::vec2 kQuoteOffset{kIsland * 1.2f / 2 - kQuoteWidth / 2, -(30 * 1.2f + kQuoteTail + kQuoteHeight)};
// IslandMap::Show writes this key and MapButton looks only for its presence; the stored value is
// not read here.
const char* kMapShownKey = "map_show";

// The island's centre in the map's content: left to right in play order, up and down in turn.
glm::vec2 IslandCentre(size_t index, float viewHeight) {
    // Even indexes lie at 0.31 of the view's height and odd ones at 0.55. Index 2 stands at x =
    // 400 + 2 * 500 = 1400.
    const float swing = index % 2 == 0 ? -0.14f : 0.1f;
    return {kSideRoom + kSpacing * static_cast<float>(index), viewHeight * (0.45f + swing)};
}

engine::ui::Label& Line(UIBuilder b) { return OneLine(b).label(); }

// Points into the manager's own CurrentCity, so callers ask again each time instead of keeping the
// pointer. Null without a manager.
const City* Current() { return CityManager::instance ? &CityManager::instance->CurrentCity : nullptr; }
}  // namespace

float ProgressRatio(double value, double target) {
    // Written as a negation so that a NaN target is caught along with zero and negative ones: with
    // nothing to reach, the bar is full.
    if (!(target > 0)) return 1.0f;
    const double ratio = value / target;
    // A NaN value, or infinity divided by infinity, would pass through the clamp unchanged, so it
    // becomes an empty bar here. Ordinary values are cut to the range: 250 of 1000 gives 0.25,
    // 1500 of 1000 gives 1.
    if (std::isnan(ratio)) return 0.0f;
    return static_cast<float>(std::clamp(ratio, 0.0, 1.0));
}

// ---------------------------------------------------------------------------------------------
// MapCityElement

void MapCityElement::RefreshData() {
    // An island has two looks, veiled or discovered, and this switches between them from the
    // city's present state. Without a manager, or with an id it does not know, the island counts
    // as undiscovered.
    const CityManager* cities = CityManager::instance;
    const City* city = cities ? cities->CityByID(_cityId) : nullptr;
    const bool discovered = city && city->Discovered();
    const bool current = city && Current() && Current()->ID == _cityId;
    // The veil is the opposite of the other parts, hence the equality here where they test for a
    // difference. Objects are switched only when their state really changes.
    if (_veil && _veil->activeSelf() == discovered) _veil->SetActive(!discovered);
    if (_city && _city->activeSelf() != discovered) _city->SetActive(discovered);
    if (_plate && _plate->activeSelf() != discovered) _plate->SetActive(discovered);
    if (_here && _here->activeSelf() != current) _here->SetActive(current);
    if (_road) {
        // The road belongs to the island it starts from and shows once both ends are discovered.
        // It looks for the next id, while Create draws it to the next item of the list, so ids
        // must run on by one in list order. The last island finds no next city and shows no road.
        const City* next = cities ? cities->CityByID(_cityId + 1) : nullptr;
        const bool road = next && next->Discovered() && discovered;
        if (_road->activeSelf() != road) _road->SetActive(road);
    }
    // The 1.2 is also built into kQuoteOffset; change both together or the bubble no longer sits
    // over the pin.
    transform().setLocalScale(glm::vec3(current ? 1.2f : 1.0f));
    // Beyond this point city is not null, since discovered includes that test. A veiled island
    // keeps whatever texts it had, as its plate is hidden.
    if (!discovered) return;
    const std::string name = "<b>" + city->Name + "</b>";
    // The text is assigned only when it differs, so an unchanged name does not touch the label.
    if (_name->text != name) _name->text = name;
    const std::string value = engine::Format("{0}/{1}", NumbersTools::MoneyShort(city->PurchaseValue), SpriteTag(SpriteIndex::Purchases));
    if (_purchaseValue->text != value) _purchaseValue->text = value;
}

void MapCityElement::CityTap() {
    // Tapping the island the player is already in closes the map and so returns to the city. Taps
    // on other discovered islands do nothing.
    if (Current() && Current()->ID == _cityId && IslandMap::Instance) IslandMap::Instance->Hide();
}

// ---------------------------------------------------------------------------------------------
// CityMapQuote

void CityMapQuote::awake() { Publish(Instance); }

// The id is stored first because Refresh reads it, and the texts are filled before the bubble
// becomes active, so it does not appear with the figures of an earlier showing. The position is in
// the coordinates of the map's content, like those of the islands.
void CityMapQuote::Show(glm::vec2 position, int32_t cityId) {
    cityId_ = cityId;
    if (auto* rect = object().GetComponent<engine::ui::UIRect>()) rect->setAnchoredPosition(position);
    Refresh();
    object().SetActive(true);
}

void CityMapQuote::Hide() { object().SetActive(false); }

void CityMapQuote::Refresh() {
    // The managers know the population and value of the city being played, so for another id both
    // figures stay 0 instead of showing the wrong city's.
    const bool current = Current() && Current()->ID == cityId_;
    const double people = current && PeopleManager::Instance ? PeopleManager::Instance->People() : 0;
    const double value = current && CityManager::instance ? CityManager::instance->CityValue() : 0;
    if (_citizensCount) _citizensCount->text = "<b>" + NumbersTools::PeopleShort(people) + "</b>";
    if (_cityValue) _cityValue->text = NumbersTools::MoneyShort(value);
}

// ---------------------------------------------------------------------------------------------
// IslandMap

IslandMap& IslandMap::Create(UIBuilder& hud) {
    // The root stays active and only the panel below it is switched. That way the component is
    // awake and listening while the map is closed.
    UIBuilder root = hud.Child("IslandMap").Stretch();
    IslandMap& map = root.Add<IslandMap>();
    // The sea takes every touch: nothing reaches the city while the map is open.
    UIBuilder panel = root.Child("Panel").Stretch().WithImage(kSea);
    map._panel = &panel.object();

    // --- the islands, scrolled sideways ---
    UIBuilder view = panel.Child("Islands").Stretch(0, kViewTop, 0, kViewBottom).WithImage(kClear).WithMask();
    engine::ui::ScrollView& scroll = view.Add<engine::ui::ScrollView>();
    scroll.horizontal = true;
    scroll.vertical = false;
    map._scrollRect = &scroll;
    // The conditional makes a temporary vector, which the const reference keeps alive until Create
    // returns. Nothing built here may hold on to a City from it, so the elements copy just the id.
    const auto& list = CityManager::instance ? CityManager::instance->Cities() : std::vector<City>{};
    // Without a manager, or while its list is still empty, the islands are laid out from the
    // economy tables.
    const std::vector<City>& cities = list.empty() ? GetEconomyTables().Cities : list;
    // On the 1920 high layout this leaves 1920 - 230 - 720 = 970 for the islands.
    const float viewHeight = 1920 - kViewTop - kViewBottom;
    // Room on both sides plus one spacing between neighbours: five cities give 800 + 4 * 500 =
    // 2800. The maximum with 1 keeps an empty list from wrapping the unsigned subtraction to a
    // huge number.
    const float width = 2 * kSideRoom + kSpacing * static_cast<float>(std::max<size_t>(cities.size(), 1) - 1);
    UIBuilder content = view.Child("Content").Anchor(Anchor::StretchLeft).Pivot({0, 0.5f}).Position(0, 0).Size(width, 0);
    scroll.content = engine::Ref<engine::ui::UIRect>(&content.rect());
    // Ripples on the open sea, the same every time.
    for (int w = 0; w < static_cast<int>(cities.size()) * 4; ++w) {
        // Four ripples per city, 125 apart, each shifted by up to 60 either way. The sines stand
        // in for random numbers, which is why the pattern repeats exactly.
        const float x = 120 + 0.25f * kSpacing * static_cast<float>(w) + 60 * std::sin(w * 2.3f);
        // The inner sine is brought to the range 0 to 1, so y stays between 0.12 and 0.88 of the
        // height, clear of the view's upper and lower edges.
        const float y = viewHeight * (0.12f + 0.76f * (0.5f + 0.5f * std::sin(w * 1.7f + 0.4f)));
        Line(content.Child("Ripple").Anchor(Anchor::TopLeft).Position(x, y).Size(120, 60)
                 .WithLabel("<b>~</b>", 64, TextAlign::Center, kFaintWhite));
    }
    // Roads first, so every island lies over them.
    std::vector<engine::SceneObject*> roads;
    // Every city gets a road object, even the last, whose road has no dots. This keeps roads[i] in
    // step with cities[i] for the loop below.
    for (size_t i = 0; i < cities.size(); ++i) {
        UIBuilder road = content.Child("Road" + std::to_string(i)).Anchor(Anchor::TopLeft).Pivot({0, 0}).Size(0, 0);
        if (i + 1 < cities.size()) {
            const glm::vec2 a = IslandCentre(i, viewHeight), b = IslandCentre(i + 1, viewHeight);
            for (int d = 1; d <= kRoadDots; ++d) {
                // The dots spread evenly from 0.18 to 0.82 of the way, in steps of 0.128, leaving
                // both ends free for the islands. The division needs kRoadDots to be at least 2.
                const float t = 0.18f + 0.64f * static_cast<float>(d - 1) / (kRoadDots - 1);
                const glm::vec2 p = a + (b - a) * t;
                UIBuilder dot = road.Child("Dot").Anchor(Anchor::TopLeft).Position(p.x, p.y).Size(26, 26)
                                    .WithImage(Icon("Circle"), kFaintWhite);
                Quiet(dot);
            }
        }
        roads.push_back(&road.object());
    }
    const Sprites* shared = Sprites::Instance;
    for (size_t i = 0; i < cities.size(); ++i) {
        const glm::vec2 c = IslandCentre(i, viewHeight);
        UIBuilder holder = content.Child("City" + std::to_string(cities[i].ID)).Anchor(Anchor::TopLeft).Position(c.x, c.y)
                               .Size(kIsland, kIsland);
        MapCityElement& element = holder.Add<MapCityElement>();
        // RefreshData finds the city by this id each time, so the element survives changes to the
        // manager's list.
        element._cityId = cities[i].ID;
        element._road = roads[i];
        // The shallow water is not stored in the element: it shows under the veiled and the
        // discovered island alike.
        UIBuilder shallows = holder.Child("Shallows").Size(kIsland * 1.22f, kIsland * 1.1f).WithImage(Icon("Circle"), kShallow);
        Quiet(shallows);
        // Discovered: the island itself, its name plate, a tap on it.
        UIBuilder island = holder.Child("Island").Stretch().WithImage(Icon("Island"), kWhite).WithButton();
        island.image().preserveAspect = true;
        // The handler keeps a reference to the element, which sits on the holder above this
        // button, so both belong to the same branch of the scene.
        island.button().OnClick.Subscribe([&element] { element.CityTap(); });
        UIBuilder plate = holder.Child("Plate").Anchor(Anchor::Bottom).Position(0, 40).Size(380, 130);
        AddShadow(plate, 8, 4, 8, 14);
        Quiet(plate.Child("Face").Stretch().WithImage(Icon("RoundedPanel"), kWhite, true));
        element._name = &Line(plate.Child("Name").Anchor(Anchor::StretchTop).Position(0, 8).Size(-30, 64)
                                  .WithLabel("", 48, TextAlign::Center, kInk));
        element._purchaseValue = &Line(plate.Child("Value").Anchor(Anchor::StretchBottom).Position(0, -10).Size(-30, 50)
                                           .WithLabel("", 36, TextAlign::Center, kSoftInk));
        element._city = &island.object();
        element._plate = &plate.object();
        // The pin over the city the player is in.
        UIBuilder pin = holder.Child("Here").Anchor(Anchor::Top).Position(0, -30).Size(120, 120);
        AddShadow(pin, 8, 4, 8, 14);
        Quiet(pin.Child("Disc").Stretch().WithImage(Icon("Circle"), kAccent));
        // The shared sprite is used when the sprite set is there, otherwise the icon is taken by
        // name.
        UIBuilder pinIcon = pin.Child("Icon").Stretch(22, 22, 22, 22).WithImage(shared ? shared->People : Icon("Citizens"), kWhite);
        pinIcon.image().preserveAspect = true;
        Quiet(pin);
        Quiet(pinIcon);
        // RefreshData shows the pin on the current city's island alone. Its 30 above the top edge
        // is the 30 in kQuoteOffset.
        element._here = &pin.object();
        // Not discovered: a pale island under a cloud and a question mark.
        UIBuilder veil = holder.Child("Veil").Stretch();
        UIBuilder hidden = veil.Child("Island").Stretch(30, 30, 30, 30).WithImage(Icon("Island"), kVeil);
        hidden.image().preserveAspect = true;
        UIBuilder cloud = veil.Child("Cloud").Position(0, -10).Size(kIsland * 0.95f, kIsland * 0.7f).WithImage(Icon("Cloud"), kWhite);
        cloud.image().preserveAspect = true;
        Line(cloud.Child("Question").Position(0, 20).Size(200, 160).WithLabel("<b>?</b>", 120, TextAlign::Center, kSoftInk));
        Quiet(veil);
        Quiet(hidden);
        Quiet(cloud);
        element._veil = &veil.object();
        // Only the city with id 0 gets a pointing hand. It starts hidden, and the map keeps its
        // root in IslandHand for others to show.
        if (cities[i].ID == 0) {
            // On the island, a little right of and above its middle, clear of the name plate.
            PointingHand hand = AddPointingHand(holder, "IslandHand", Anchor::Center, 40, -30, true);
            // The marker names the holder, not the hand, as the thing pointed at.
            hand.root->AddComponent<HandMarker>().target = holder.object().name();
            hand.root->SetActive(false);
            map.IslandHand = hand.root;
        }
        map.elements.push_back(&element);
    }

    // The bubble over the current city, made after the islands so that it lies over them all.
    UIBuilder quote = content.Child("CityQuote").Anchor(Anchor::TopLeft).Size(kQuoteWidth, kQuoteHeight);
    AddShadow(quote, 8, 4, 8, 14);
    Quiet(quote.Child("Face").Stretch().WithImage(Icon("RoundedPanel"), kWhite, true));
    Quiet(quote.Child("Tail").Anchor(Anchor::Bottom).Position(0, kQuoteTail - 6).Size(40, 40).WithImage(Icon("Circle"), kWhite));
    CityMapQuote& bubble = quote.Add<CityMapQuote>();
    bubble._citizensCount = &Line(quote.Child("Citizens").Anchor(Anchor::StretchTop).Position(0, 12).Size(-30, 64)
                                      .WithLabel("", 46, TextAlign::Center, kInk));
    bubble._cityValue = &Line(quote.Child("Value").Anchor(Anchor::StretchBottom).Position(0, -12).Size(-30, 56)
                                  .WithLabel("", 40, TextAlign::Center, kSoftInk));
    bubble._citizensCount->autoShrink = bubble._cityValue->autoShrink = true;
    quote.object().SetActive(false);  // awake (which publishes it) has run: shown by the map

    // --- the header: the map's title and its close button ---
    UIBuilder header = panel.Child("Header").Anchor(Anchor::StretchTop).Position(0, kHeaderTop).Size(-80, kHeaderHeight);
    PanelFrameLook headerLook;
    headerLook.shadow = true;
    headerLook.titleTop = 35;
    const PanelFrame headerFrame = AddPanelFrame(header, engine::Term("City_Cities"), headerLook);
    headerFrame.close->OnClick.Subscribe([&map] {
        SfxManager::Play("UIButtonTouch");
        map.Hide();
    });

    // --- the lower card: this city's value, the target, the bar and the button ---
    UIBuilder bottom = panel.Child("Bottom").Anchor(Anchor::StretchBottom).Position(0, -kBottomMargin).Size(-80, kBottomHeight);
    // The lower card uses the same frame as the header but without a title.
    PanelFrameLook bottomLook;
    bottomLook.shadow = true;
    bottomLook.title = false;
    const PanelFrame bottomFrame = AddPanelFrame(bottom, "", bottomLook);
    bottomFrame.close->object().SetActive(false);  // the header closes the map
    map._bottomObject = &bottom.object();
    constexpr float kSide = 60;
    map._currentCityText = &Line(bottom.Child("CurrentCity").Anchor(Anchor::TopLeft).Pivot({0, 0.5f}).Position(kSide, 70).Size(560, 70)
                                     .WithLabel("", 42, TextAlign::Left, kSoftInk));
    // The value ends 150 from the right edge, which leaves room for the help button: that one is
    // 84 wide and ends 50 from the edge, so 16 remain between them.
    map._currentCityValue = &Line(bottom.Child("CurrentValue").Anchor(Anchor::TopRight).Pivot({1, 0.5f}).Position(-kSide - 90, 70)
                                      .Size(360, 80).WithLabel("", 56, TextAlign::Right, kInk));
    UIBuilder help = bottom.Child("Help").Anchor(Anchor::TopRight).Pivot({1, 0.5f}).Position(-kSide + 10, 70).Size(84, 84)
                         .WithImage(Icon("Circle"), kBlue).WithButton([&map] { map.HelpValue(); });
    Line(help.Child("Glyph").Stretch().WithLabel("<b>i</b>", 52, TextAlign::Center, kWhite));
    map._targetText = &Line(bottom.Child("Target").Anchor(Anchor::TopLeft).Pivot({0, 0.5f}).Position(kSide, 160).Size(560, 70)
                                .WithLabel("", 42, TextAlign::Left, kSoftInk));
    map._targetCityValue = &Line(bottom.Child("TargetValue").Anchor(Anchor::TopRight).Pivot({1, 0.5f}).Position(-kSide, 160)
                                     .Size(440, 80).WithLabel("", 56, TextAlign::Right, kInk));
    UIBuilder track = bottom.Child("Progress").Anchor(Anchor::StretchTop).Position(0, 250).Size(-2 * kSide, 72)
                          .WithImage(Icon("Bar"), kBarTrack, true);
    UIBuilder fill = track.Child("Fill").Stretch().WithImage(Icon("Bar"), kGreen, true);
    // The fill is as large as the track and is uncovered from the side by fillAmount, which starts
    // at 0 for an empty bar.
    fill.image().fillMethod = engine::ui::FillMethod::Horizontal;
    fill.image().fillAmount = 0;
    // The bar component is wired by hand to the two images made above; RefreshData then drives it
    // through SetBarValue.
    ProgressBar& bar = track.Add<ProgressBar>();
    bar.bar = &fill.image();
    bar.barBackground = &track.image();
    bar.BarColor = kGreen;
    bar.BarBackGroundColor = kBarTrack;
    map._progressBar = &bar;
    map._progressText = &Line(track.Child("Text").Stretch().WithLabel("", 40, TextAlign::Center, kInk));
    Quiet(track);
    Quiet(fill);
    // This text and the button below it take up overlapping space. RefreshData shows one or the
    // other, depending on whether the next city is discovered.
    map._discoverFirstText = &Line(bottom.Child("DiscoverFirst").Anchor(Anchor::StretchTop).Position(0, 400).Size(-2 * kSide, 80)
                                       .WithLabel("", 44, TextAlign::Center, kSoftInk));
    ActionButton start = AddActionButton(bottom.Child("NewCity").Anchor(Anchor::Top).Position(0, 420).Size(760, 160),
                                         {.textSize = 54, .textLeft = 24, .textTop = 0, .textRight = 24, .textBottom = 12, .disabledSprite = true},
                                         [&map] { map.StartInNewCity(); });
    map._newCityButton = start.button;
    // The face is kept apart from the button because the two are used differently: the object is
    // shown or hidden, the button is made clickable or not.
    map._newCityButtonObject = &start.face.object();
    map._startInNewCity = &Line(start.text);
    map._startInNewCity->autoShrink = true;
    map._descriptionText = &Line(bottom.Child("Footnote").Anchor(Anchor::StretchBottom).Position(0, -20).Size(-2 * kSide, 50)
                                     .WithLabel("", 32, TextAlign::Center, kSoftInk));
    // Only the panel is switched off, and its active state is what MapActive reports.
    panel.object().SetActive(false);
    return map;
}

void IslandMap::awake() {
    Publish(Instance);
    // Another panel opening, the back key or a tap beside: the map closes like any panel.
    Listen(GUIManager::OnPanelShow, [this] { Hide(); });
}

bool IslandMap::MapActive() const { return _panel && _panel->activeSelf(); }

// Unlike MapActive this also asks the parents: a map that is open under a hidden HUD is active but
// covers nothing.
bool IslandMap::CoversCanvas() const { return _panel && _panel->activeInHierarchy(); }

void IslandMap::Show() {
    // Opening the map counts as seen only once the city has people. Until then the key stays
    // unset, and ShowHandIfMapNowShownBefore goes on pointing at the button.
    if (PeopleManager::Instance && PeopleManager::Instance->People() > 0) engine::Prefs::Current().SetString(kMapShownKey, "kfas");
    if (MessageSystem::Instance) MessageSystem::Instance->HideHand();
    if (GUIManager::Instance && GUIManager::Instance->FollowHand) GUIManager::Instance->FollowHand->HideHand();
    // The map listens to this event itself and hides on it, so it must fire before the panel is
    // switched on; fired afterwards, it would close the map again. On a map that is already open,
    // it closes first and then opens anew.
    GUIManager::FireOnPanelShow();
    _panel->SetActive(true);
    // Hide stops this refresh through the same handle, so the figures are kept up to date only
    // while the map is open.
    StartPeriodicRefresh(*this, refresh_, 1, [this] {
        RefreshData();
        if (CityMapQuote::Instance) CityMapQuote::Instance->Refresh();
    });
    // Filled here as well, so that the first sight of the map does not depend on when the periodic
    // refresh first runs.
    RefreshData();
    for (MapCityElement* e : elements) e->RefreshData();
    // Centre the current city's island, with the bubble over it.
    const City* current = Current();
    // Without a current city nothing matches, the result is the end of the list, and both the
    // bubble and the centring below are skipped.
    const auto it = std::find_if(elements.begin(), elements.end(), [current](const MapCityElement* e) { return current && e->Id() == current->ID; });
    if (CityMapQuote* quote = CityMapQuote::Instance) {
        if (it == elements.end()) quote->Hide();
        else quote->Show((*it)->object().GetComponent<engine::ui::UIRect>()->anchoredPosition() + kQuoteOffset, (*it)->Id());
    }
    if (it != elements.end() && _scrollRect && _scrollRect->content) {
        const float contentWidth = _scrollRect->content->size().x;
        const float viewWidth = _scrollRect->object().GetComponent<engine::ui::UIRect>()->size().x;
        const float x = (*it)->transform().localPosition().x;
        // The scroll position is a share of the hidden width. With content 2800, a view of 1080
        // and x at 1400 it is (1400 - 540) / 1720 = 0.5. Near the edges the result leaves the
        // range and is clamped: x at 400 gives a negative share, so 0. Content no wider than the
        // view has nothing to scroll, and the test avoids dividing by zero.
        const float position = contentWidth > viewWidth ? (x - viewWidth * 0.5f) / (contentWidth - viewWidth) : 0.0f;
        // Movement left over from an earlier swipe would carry the view away from the island just
        // centred.
        _scrollRect->StopMovement();
        _scrollRect->setNormalizedPosition({std::clamp(position, 0.0f, 1.0f), 0.0f});
    }
    GUIManager::FireOnPanelActive();
}

void IslandMap::Hide() {
    // Called whenever a panel announces itself, mostly with the map closed. Leaving here keeps
    // OnPanelHide from firing for a map that was not open.
    if (!MapActive()) return;
    _panel->SetActive(false);
    StopPeriodicRefresh(*this, refresh_);
    GUIManager::FireOnPanelHide();
}

// Fills the lower card, which compares the present city's value with what the next city asks. With
// no next city there is nothing to compare and the card is hidden.
void IslandMap::RefreshData() {
    const CityManager* cities = CityManager::instance;
    const City* next = cities ? cities->NextCity() : nullptr;
    // A fresh start: the first city, no prestige yet and fewer than one inhabitant. A missing
    // prestige or people manager counts as fresh too. The card stays away until the first citizen
    // arrives.
    const bool firstSteps = cities && cities->CurrentCity.ID == 0 && (!PrestidgeManager::instance || PrestidgeManager::instance->Prestiges == 0) &&
                            (!PeopleManager::Instance || PeopleManager::Instance->People() < 1);
    const bool bottom = next && !firstSteps;
    if (_bottomObject->activeSelf() != bottom) _bottomObject->SetActive(bottom);
    // Below here both next and cities are set, because bottom is true only with a next city, and
    // that comes from the manager.
    if (!bottom) return;
    const double value = cities->CityValue();
    _currentCityText->text = engine::Term("City_Value") + engine::Format(" ({0})", cities->CurrentCity.Name);
    _currentCityValue->text = "<b>" + NumbersTools::MoneyShort(value) + "</b>";
    const bool discovered = next->Discovered();
    // There are two goals in turn: first the value that discovers the next city, then the value
    // this city needs before the next can be started. The bar and the texts switch from one to the
    // other.
    const double target = discovered ? next->MinPreviousCityValue : next->DiscoverValue();
    // The star refers to the footnote, which is written at the end of this method and starts with
    // the same sign.
    _targetText->text = engine::Term(discovered ? "City_NeededToStart" : "City_NeededToDiscover") + "*";
    _targetCityValue->text = "<b>" + NumbersTools::MoneyShort(target) + "</b>";
    _progressBar->SetBarValue(ProgressRatio(value, target));
    // The percentage is read back from the bar, so that the text follows the bar's own value: 0.25
    // is written as 25 per cent.
    _progressText->text = "<b>" + engine::Format("{0:P0}", static_cast<double>(_progressBar->BarValue())) + "</b>";
    if (_newCityButtonObject->activeSelf() != discovered) _newCityButtonObject->SetActive(discovered);
    // The flag matters while a move is under way: the periodic refresh would otherwise make the
    // button clickable again before the prestige has happened.
    _newCityButton->setInteractable(cities->CanPrestige() && !_disableButton);
    _startInNewCity->text = "<b>" + engine::Format(engine::Term("City_StartIn"), next->Name) + "</b>";
    if (_discoverFirstText->object().activeSelf() == discovered) _discoverFirstText->object().SetActive(!discovered);
    _discoverFirstText->text = engine::Term("City_FirstDiscover");
    _descriptionText->text = discovered ? "*" + engine::Term("City_NeededToStart") + " (" + next->Name + ")"
                                        : "*" + engine::Term("City_NeededToDiscover");
}

void IslandMap::StartInNewCity() {
    CityManager* cities = CityManager::instance;
    // Checked again at the press, since the button's state dates from the last refresh. The flag
    // also turns away a second press, so that one move cannot start twice.
    if (!cities || !cities->CanPrestige() || _disableButton) return;
    SfxManager::Play("UIButtonTouch");
    _newCityButton->setInteractable(false);
    _disableButton = true;
    // The move replaces the city, so the routine is started with the same setting as the banner's
    // watch, which must not end when a scene goes. It has to reach its last line to release the
    // button.
    StartRoutine(MoveToNextCity(), engine::RoutineOptions{engine::Segment::Update, "", true});
}

engine::Routine IslandMap::MoveToNextCity() {
    Hide();
    // The loading message from the press on; it goes once the next city runs.
    const City* next = CityManager::instance ? CityManager::instance->NextCity() : nullptr;
    // The name is copied into the message before the wait, and next is not used after it, when the
    // pointer might no longer hold.
    if (LoadingUI::Instance && next)
        LoadingUI::Instance->ShowLoadingMessage(engine::Format(engine::Term("City_Loading"), "\n" + next->Name), true);
    co_await engine::Seconds(0.4);
    // The manager is looked up again because it may have gone during the wait. The flag is cleared
    // in either case, or the button would stay dead.
    if (CityManager::instance) CityManager::instance->CityPrestideUp();
    _disableButton = false;
}

void IslandMap::HelpValue() {
    if (SmallInfoPanel::Instance) SmallInfoPanel::Instance->Show(engine::Term("City_Value_Help"));
}

// Writes what the player would see, read from the objects themselves. Parts that are not wired yet
// are reported as closed, empty or zero.
void IslandMap::DumpState(nlohmann::json& out) const {
    nlohmann::json& mine = out["IslandMap"];
    mine["MapActive"] = MapActive();
    mine["BottomShown"] = _bottomObject && _bottomObject->activeSelf();
    mine["Progress"] = _progressBar ? _progressBar->BarValue() : 0.0f;
    mine["ProgressText"] = _progressText ? _progressText->text : std::string();
    mine["NewCityButtonVisible"] = _newCityButtonObject && _newCityButtonObject->activeSelf();
    mine["NewCityButtonClickable"] = _newCityButton && _newCityButton->interactable();
    // The array is made before the loop, so a map without discovered islands gives an empty list
    // and not a missing entry.
    mine["Discovered"] = nlohmann::json::array();
    for (const MapCityElement* e : elements)
        if (e->_city && e->_city->activeSelf()) mine["Discovered"].push_back(e->Id());
}

// ---------------------------------------------------------------------------------------------
// MapButton

MapButton& MapButton::Create(UIBuilder& hud, float y) {
    constexpr float kSize = 130, kRight = -46;
    UIBuilder b = hud.Child("MapButton").Anchor(Anchor::TopRight).Position(kRight, y).Size(kSize, kSize);
    // The map is looked up at the tap, so the button may be built before the map exists; until
    // then a tap does nothing.
    AddRoundButton(b, kBlue, Sprites::Instance ? Sprites::Instance->IslandMapIcon : Icon("IslandMapIcon"), 14, [] {
        if (IslandMap::Instance) IslandMap::Instance->Show();
    });
    MapButton& button = b.Add<MapButton>();
    button._notificableObject = &NotificableObject::Create(b);
    return button;
}

// Does nothing until the GUI manager and its hand exist.
void MapButton::ShowHand() {
    if (GUIManager::Instance && GUIManager::Instance->FollowHand) GUIManager::Instance->FollowHand->ShowHand(object(), true, 0, 0);
}

void MapButton::ShowHandIfMapNowShownBefore() {
    // The key appears when the map is opened with people in the city, and from then on the hand is
    // not shown by this call.
    if (!engine::Prefs::Current().HasKey(kMapShownKey)) ShowHand();
}

void MapButton::awake() {
    Publish(Instance);
    // The badge goes up when a prestige becomes possible and stays until a scene is loaded;
    // opening the map does not clear it here.
    Listen(CityManager::OnCanPrestige, [this] {
        if (_notificableObject) _notificableObject->Notify();
    });
    // Any scene load clears the badge, whichever scene it is and however it is loaded, since
    // neither argument is looked at.
    Listen(engine::SceneManager::sceneLoaded, [this](engine::Scene&, engine::LoadMode) {
        if (_notificableObject) _notificableObject->UnNotify();
    });
}

}  // namespace game
