// The boosts panel, the advert-boost panel and the running boosts list.
#include "game/ui/boosts_panel.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/format.h"
#include "engine/l10n/localization.h"
#include "engine/scene/object.h"
#include "engine/sched/waits.h"
#include "engine/ui/builder.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "game/core/gold_manager.h"
#include "game/core/houses_manager.h"
#include "game/core/numbers_tools.h"
#include "game/core/people_manager.h"
#include "game/core/time_tools.h"
#include "game/platform/ads_manager.h"
#include "game/platform/sfx_manager.h"
#include "game/progression/boosts_manager.h"
#include "game/progression/multipliers_manager.h"
#include "game/ui/hud_style.h"
#include "game/ui/message_ui.h"
#include "game/ui/small_panels.h"
#include "game/ui/sprites.h"

namespace game {

using engine::Format;
using engine::Term;
using namespace hud;

namespace {

constexpr float kCardHeight = 1540;
constexpr int kColumns = 4;
// Four tiles and three gaps are 4 * 225 + 3 * 16 = 948 wide, which must stay within the card.
// RefreshAll works out every position and the list's height from these values.
constexpr float kTileWidth = 225, kTileHeight = 330, kGap = 16;
// The offers scroll under the title and the close button; the first row starts kFirstRow into the list.
constexpr float kListTop = 150, kFirstRow = 10, kListBottomPad = 20;

std::string GoldPrice(int32_t price) { return Format("{0}{1}", Tag(SpriteIndex::Gold), price); }
// Takes a pointer to a member, so the sprite set is looked up at the call. Without a sprite set
// the result is an empty sprite and the panels can still be built.
engine::render::Sprite Shared(engine::render::Sprite Sprites::*which) {
    return Sprites::Instance ? Sprites::Instance->*which : engine::render::Sprite{};
}

engine::ui::Label& Text(UIBuilder b, float size, Color colour) { return OneLine(b.WithLabel("", size, TextAlign::Center, colour)).label(); }

// The yellow price button or the green "Use" one.
void Paint(OfferTile& tile, bool green) {
    if (tile.button) SetButtonStyle(*tile.button, *tile.buttonImage, green ? ButtonStyle::Green : ButtonStyle::Yellow);
}

// A tile of the grid: a pale cell with a picture, the main text, the time and a buy button.
OfferTile AddTile(UIBuilder tile, const engine::render::Sprite& picture, std::function<void()> onTap) {
    // The cell and the picture take no raycasts, so a touch on them passes to what lies below and
    // only the buy button catches taps. The texts are left blank here; each element's Refresh
    // fills them.
    OfferTile t;
    tile.WithImage(Shared(&Sprites::CellWhite), kCell, true);
    tile.image().raycastTarget = false;
    UIBuilder pic = tile.Child("Picture").Anchor(Anchor::Top).Position(0, 12).Size(100, 100).WithImage(picture);
    pic.image().preserveAspect = true;
    pic.image().raycastTarget = false;
    t.picture = &pic.image();
    t.mainText = &Text(tile.Child("Main").Anchor(Anchor::StretchTop).Position(0, 114).Size(-16, 56), 46, kInk);
    t.mainText->autoShrink = true;  // cash below the millions comes in full ("+630,720.03"), wider than a tile
    t.timeText = &Text(tile.Child("Time").Anchor(Anchor::StretchTop).Position(0, 168).Size(-16, 38), 34, kSoftInk);
    // 110 high: 55 px on a phone-sized window, above the smallest comfortable touch.
    ActionButton button = AddActionButton(tile.Child("Buy").Anchor(Anchor::Bottom).Position(0, -12).Size(200, 110),
                                          {.style = ButtonStyle::Yellow, .textSize = 40, .textLeft = 10, .textTop = 6,
                                           .textRight = 10, .textBottom = 16},
                                          std::move(onTap));
    t.button = button.button;
    t.buttonImage = button.image;
    t.buttonText = &OneLine(button.text).label();
    return t;
}

// Here {1} is printed before {0}: the "bought" term, a colon, then the item on the next line. A
// null picture gives a message without an image.
void Bought(const std::string& what, const engine::render::Sprite* picture) {
    if (!MessageUI::Instance) return;
    std::optional<engine::render::Sprite> image;
    if (picture) image = *picture;
    MessageUI::Instance->ShowMessage(MessageObject(Format("{1}:\n{0}", what, Term("General_Bought")), image));
}

// The answer when a purchase fails after its confirmation. A price found too high at the first tap
// goes to NotEnoughGold instead.
void Refused() {
    SfxManager::Play("UIResearchUnable");
    if (MessageUI::Instance) MessageUI::Instance->ShowMessage(Format(Term("General_NotEnough"), Tag(SpriteIndex::Gold)));
}

void NotEnoughGold(int32_t price) {
    SfxManager::Play("UIButtonTouch");
    if (SmallPanel::Instance) SmallPanel::Instance->ShowNotEnoughGold(price);
}

// Buys nothing itself. The purchase happens in onYes, which in this file is an element's
// Confirmed, and that checks everything again because time has passed since the tap.
void Confirm(const std::string& title, const engine::render::Sprite* picture, const std::string& bottom, std::function<void()> onYes) {
    if (SmallPanel::Instance)
        SmallPanel::Instance->Show(title, Term("General_ConfirmPurchase"), picture, bottom, Term("General_Buy"), std::move(onYes));
    SfxManager::Play("UIButtonTouch");
}

}  // namespace

// --- multiplier offers ---

MultiplierBoost* BoostMultiplierElement::_boost() const {
    // Looked up by ID at each use, so the element holds no pointer into the catalogue. Callers
    // must handle null.
    return MultipliersManager::Instance ? MultipliersManager::Instance->BoostById(_boostId) : nullptr;
}

// Stock counts even when the boost can't be bought, so owned boosts can still be used.
bool BoostMultiplierElement::Offered() const {
    const MultiplierBoost* boost = _boost();
    return boost && (boost->BuyAble || boost->AmountOwned > 0);
}

void BoostMultiplierElement::Refresh() {
    // Add enables the element before AddTile has filled its tile, so a missing button means there
    // is nothing to write to yet.
    if (!tile.button) return;
    const MultiplierBoost* boost = _boost();
    // Comes before the null check, so a tile whose boost can't be found is hidden rather than left
    // with old texts.
    object().SetActive(Offered());
    if (!boost) return;
    tile.timeText->text = TimeTools::FormatShort(boost->Duration(), false);
    tile.mainText->text = boost->MultiplierString();
    if (Sprites::Instance) tile.picture->sprite = Icon(boost->MultiplierSprite());
    // One flag picks both the text and the colour, so they can't disagree. With 3 in stock the
    // button reads the "use" term and "(3)" in green; with none it shows the gold price in yellow.
    const bool stock = boost->AmountOwned > 0;
    tile.buttonText->text = stock ? Format("{1} ({0})", boost->AmountOwned, Term("General_Use")) : GoldPrice(boost->Price);
    Paint(tile, stock);
}

void BoostMultiplierElement::Tap() {
    MultiplierBoost* boost = _boost();
    if (!boost || !MultipliersManager::Instance) return;
    if (boost->AmountOwned > 0) {
        // Stock is used without a confirmation, as no gold is spent. The message appears only on
        // success, but the tile is refreshed either way so that its count or price is current.
        if (MultipliersManager::Instance->UseMultiplier(*boost)) {
            SfxManager::Play("UIButtonTouch");
            Bought(boost->MultiplierStringWhite(), &tile.picture->sprite);
        }
        Refresh();
        return;
    }
    // Checked before the card opens, so a player short of gold sees the price card and not a
    // confirmation that would be refused.
    if (GoldManager::Balance() < boost->Price) return NotEnoughGold(boost->Price);
    const std::string bottom = Format("{3}: {0}\n{4}: {1}\n{5}: {2}", boost->MultiplierString(), TimeTools::FormatLong(boost->Duration()),
                                      GoldPrice(boost->Price), Term("Boosts_Boost"), Term("General_Duration"), Term("Gweneral_Cost"));
    // The callback keeps a pointer to this element, so the element has to outlive the confirmation
    // card.
    Confirm(boost->MultiplierStringWhite(), &tile.picture->sprite, bottom, [this] { Confirmed(); });
}

void BoostMultiplierElement::Confirmed() {
    MultiplierBoost* boost = _boost();
    if (!boost || !MultipliersManager::Instance) return;
    // The balance is read again because gold may have been spent while the card was up.
    // BuyMultiplier can still fail after this check, and the success message waits for its result.
    if (GoldManager::Balance() < boost->Price) return Refused();
    SfxManager::Play("UIButtonTouch");
    if (!MultipliersManager::Instance->BuyMultiplier(*boost)) return Refused();
    Bought(boost->MultiplierStringWhite(), &tile.picture->sprite);
    Refresh();
}

// --- instant cash ---

double BoostCashElement::Cash() const { return BoostsManager::InstantCashOffered(_minutes); }

void BoostCashElement::Refresh() {
    if (!tile.button) return;  // enabled as it is added, before its tile is built
    // A cash tile that isn't offered stays in its slot with blank texts and a dead button; unlike
    // a multiplier tile, it isn't hidden.
    const bool offered = Offered();
    tile.mainText->text = offered ? "+" + NumbersTools::FormatShort(Cash()) : "";
    tile.timeText->text = offered ? TimeTools::FormatShort(engine::TimeSpan::FromMinutes(_minutes), false) : "";
    tile.buttonText->text = offered ? GoldPrice(_price) : "";
    tile.button->setInteractable(offered);
}

void BoostCashElement::Tap() {
    if (!Offered()) return;
    if (GoldManager::Balance() < _price) return NotEnoughGold(_price);
    // Formatted once and used for both the title and the details, so the card can't show two
    // different amounts.
    const std::string cash = NumbersTools::MoneyShort(Cash());
    Confirm(cash, &tile.picture->sprite,
            Format("{2}: +{0}\n{3}: {1}", cash, GoldPrice(_price), Term("General_Cash"), Term("Gweneral_Cost")), [this] { Confirmed(); });
}

void BoostCashElement::Confirmed() {
    if (!Offered()) return;
    // The amount is worked out anew here and may differ from the one on the card. Holding it in a
    // local makes the purchase and the message use the same number.
    const double cash = Cash();
    if (GoldManager::Balance() < _price || !BoostsManager::Instance) return Refused();
    SfxManager::Play("UIButtonTouch");
    if (!BoostsManager::Instance->BuyInstantCash(cash, _price, _minutes)) return Refused();
    Bought(NumbersTools::MoneyShort(cash), &tile.picture->sprite);
    Refresh();
}

// --- instant people ---

double BoostPeopleElement::People() const { return BoostsManager::InstantPeopleOffered(_minutes); }

bool BoostPeopleElement::NoRoom() const {
    // An exact fit is allowed: 50 people and 50 free places pass, 51 don't. Without a houses
    // manager there are 0 places, so any positive offer has no room.
    return People() > (HousesManager::Instance ? HousesManager::Instance->FreePlaces() : 0);
}

void BoostPeopleElement::onEnable() {
    // Either event can change the free places or the offer. The subscriptions last only while the
    // element is enabled, so the Refresh below catches up on changes made in between.
    ListenWhileEnabled(PeopleManager::OnPeopleChanged, [this] { Refresh(); });
    ListenWhileEnabled(PeopleManager::OnNewPersonInTown, [this](int32_t) { Refresh(); });
    Refresh();
}

void BoostPeopleElement::Refresh() {
    if (!tile.button) return;
    const bool offered = Offered();
    const bool empty = offered && NoRoom();
    // Used and Empty are two views of one tile and exactly one is shown. The texts below are
    // written even when Used is hidden, so they are ready once room appears.
    if (Used) Used->SetActive(!empty);
    if (Empty) Empty->SetActive(empty);
    tile.mainText->text = offered ? Format("+{0}{1}", Tag(SpriteIndex::Citizens), NumbersTools::FormatedShortTextWithoutDecimals(People())) : "";
    tile.timeText->text = offered ? TimeTools::FormatShort(engine::TimeSpan::FromMinutes(_minutes), false) : "";
    tile.buttonText->text = offered ? GoldPrice(_price) : "";
    tile.button->setInteractable(offered && !empty);
}

void BoostPeopleElement::Tap() {
    // If the room went since the last refresh, the tap opens no card; the refresh swaps in the
    // empty view to show why.
    if (!Offered() || NoRoom()) return Refresh();
    if (GoldManager::Balance() < _price) return NotEnoughGold(_price);
    const std::string people = NumbersTools::PeopleShort(People());
    Confirm(people, &tile.picture->sprite,
            Format("{2}: +{0}\n{3}: {1}", people, GoldPrice(_price), Term("Houses_Citizens"), Term("Gweneral_Cost")), [this] { Confirmed(); });
}

void BoostPeopleElement::Confirmed() {
    if (!Offered()) return;
    // Taken once, so the room check is followed by a purchase and a message for the same count,
    // apart from NoRoom's own fresh reading.
    const double people = People();
    // The room may have gone while the card was up: citizens without a house would be lost.
    if (NoRoom() || !BoostsManager::Instance || !BoostsManager::Instance->BuyInstantPeople(people, _price, _minutes)) {
        Refused();
        // A refusal also refreshes, so a tile refused for lack of room changes to its empty view.
        return Refresh();
    }
    Bought(NumbersTools::PeopleShort(people), &tile.picture->sprite);
    Refresh();
}

// --- the boosts panel ---

BoostsPanel& BoostsPanel::Create(UIBuilder& hud) {
    // The panel component sits on the full-size holder, while the card below it is what slides in
    // and out. Only the cash and people tiles are built here, from fixed data; the multiplier
    // tiles wait for their catalogue in MakeMultiplierOffers.
    UIBuilder holder = hud.Child("BoostsPanel").Stretch();
    UIBuilder card = holder.Child("Panel").Anchor(Anchor::StretchBottom).Position(0, -30).Size(-40, kCardHeight);
    const PanelFrame frame = AddPanelFrame(card, Term("Boosts_Title"));
    BoostsPanel& panel = holder.Add<BoostsPanel>();
    // With every multiplier in stock the rows run past the card: the list is dragged (or wheeled).
    UIBuilder list = card.Child("Offers").Stretch(0, kListTop, 0, 0).WithImage(kClear).WithMask();
    engine::ui::ScrollView& scroll = list.Add<engine::ui::ScrollView>();
    // The pivot is at the top edge, so the content grows downwards. Its height is 0 until
    // RefreshAll has counted the rows.
    UIBuilder grid = list.Child("Content").Anchor(Anchor::StretchTop).Pivot({0.5f, 0}).Size(0, 0);
    scroll.content = engine::Ref<engine::ui::UIRect>(&grid.rect());
    panel.scroll_ = &scroll;
    panel.grid_ = &grid.object();
    const MultipliersData& data = GetMultipliersData();
    for (size_t i = 0; i < data.InstantCash.size(); ++i) {
        UIBuilder tile = grid.Child("Cash" + std::to_string(i)).Anchor(Anchor::Top).Size(kTileWidth, kTileHeight);
        BoostCashElement& cash = tile.Add<BoostCashElement>();
        cash._minutes = data.InstantCash[i].Minutes;
        cash._price = data.InstantCash[i].Price;
        // The callback refers to the component in the scene and not to this loop's local name, so
        // it remains valid after Create returns, for as long as the tile exists.
        cash.tile = AddTile(tile, Shared(&Sprites::Money), [&cash] { cash.Tap(); });
        panel._cashElements.push_back(&cash);
    }
    for (size_t i = 0; i < data.InstantPeople.size(); ++i) {
        UIBuilder tile = grid.Child("People" + std::to_string(i)).Anchor(Anchor::Top).Size(kTileWidth, kTileHeight);
        BoostPeopleElement& people = tile.Add<BoostPeopleElement>();
        people._minutes = data.InstantPeople[i].Minutes;
        people._price = data.InstantPeople[i].Price;
        // The offer is built in a child of its own so that it can be hidden as a whole. The
        // element sits on the outer tile, which stays active, so it goes on hearing population
        // changes while "no room" is shown.
        UIBuilder used = tile.Child("Used").Stretch();
        people.tile = AddTile(used, Shared(&Sprites::People), [&people] { people.Tap(); });
        people.Used = &used.object();
        UIBuilder empty = tile.Child("Empty").Stretch().WithImage(Shared(&Sprites::CellWhite), kCell, true).Active(false);
        empty.image().raycastTarget = false;
        FittedText(empty.Child("Text").Stretch(16, 16, 16, 16).WithLabel(Term("Boosts_NoRoom"), 36, TextAlign::Center, kSoftInk));
        people.Empty = &empty.object();
        panel._peopleElements.push_back(&people);
    }
    // Set before InstantHide, which needs to know the card it puts away.
    panel._panel = &card.object();
    frame.close->OnClick.Subscribe([&panel] { panel.Hide(); });
    panel.InstantHide();
    return panel;
}

void BoostsPanel::awake() {
    Publish(Instance);
    // The hook lets the small panel open this one without knowing its class. It reads Instance
    // when called, and the Active test matters because Show on an open panel would close it.
    SmallPanel::OpenBoostsPanel = [] {
        if (Instance && !Instance->Active()) Instance->Show();
    };
}

void BoostsPanel::onDestroy() {
    PanelBase::onDestroy();
    SmallPanel::OpenBoostsPanel = nullptr;
}

void BoostsPanel::ShowBoostsPanel() {
    if (Active()) return Hide();
    Show();
}

void BoostsPanel::Show() {
    PanelBase::Show();
    // Must come before the scroll reset: it sets the content's height, and the normalized position
    // is relative to that height.
    RefreshAll();
    if (scroll_) scroll_->setNormalizedPosition({0, 0});  // the top
}

void BoostsPanel::MakeMultiplierOffers() {
    // Tiles are made once; a filled list means the work is done. While the manager doesn't exist
    // the list stays empty, so the next opening tries again.
    if (!_multiplierElements.empty() || !MultipliersManager::Instance || !grid_) return;
    UIBuilder grid(*grid_);
    for (const MultiplierBoost& boost : MultipliersManager::Instance->MultiplierBoosts) {
        UIBuilder tile = grid.Child("Multiplier" + std::to_string(boost.ID)).Anchor(Anchor::Top).Size(kTileWidth, kTileHeight);
        BoostMultiplierElement& offer = tile.Add<BoostMultiplierElement>();
        // Set before the tile is refreshed, since every lookup goes through this ID.
        offer._boostId = boost.ID;
        offer.tile = AddTile(tile, Icon(boost.MultiplierSprite()), [&offer] { offer.Tap(); });
        _multiplierElements.push_back(&offer);
    }
}

void BoostsPanel::RefreshAll() {
    MakeMultiplierOffers();
    // The multipliers first, in catalogue order, then the cash and the people: the shown ones packed.
    int slot = 0;
    // Turns a running slot number into a grid position, with x measured from the middle. Slot 5 is
    // row 1, column 1: x = (1 - 1.5) * 241 = -120.5 and y = 10 + 346 = 356.
    auto place = [&slot](engine::Component& offer) {
        const int row = slot / kColumns, column = slot % kColumns;
        const float x = (static_cast<float>(column) - (kColumns - 1) / 2.0f) * (kTileWidth + kGap);
        UIBuilder(offer.object()).Position(x, kFirstRow + static_cast<float>(row) * (kTileHeight + kGap));
        ++slot;
    };
    for (BoostMultiplierElement* offer : _multiplierElements) {
        offer->Refresh();
        // Only offered multipliers take a slot. The others were hidden by their Refresh, so no
        // hole is left in the grid.
        if (offer->Offered()) place(*offer);
    }
    // A new multiplier row starts the instant offers.
    if (slot % kColumns) slot += kColumns - slot % kColumns;
    // The slot is now a multiple of kColumns: six shown multipliers end at 6 and move on to 8. The
    // cash and people tiles follow each other without a break and are placed whether offered or
    // not.
    for (BoostCashElement* offer : _cashElements) {
        offer->Refresh();
        place(*offer);
    }
    for (BoostPeopleElement* offer : _peopleElements) {
        offer->Refresh();
        place(*offer);
    }
    // The list is as long as its rows, so the last one can be dragged into view.
    const int rows = (slot + kColumns - 1) / kColumns;
    // Rounding up counts a part-filled row. With 9 slots used, rows = 12 / 4 = 3 and the height is
    // 10 + 3 * 346 - 16 + 20 = 1052; the subtracted gap is the one after the last row.
    const float height = kFirstRow + static_cast<float>(rows) * (kTileHeight + kGap) - kGap + kListBottomPad;
    if (grid_) UIBuilder(*grid_).Size(0, height);
}

// --- the advert boost ---

DoubleBoostPanel& DoubleBoostPanel::Create(UIBuilder& hud) {
    UIBuilder holder = hud.Child("DoubleBoostPanel").Stretch();
    UIBuilder card = holder.Child("Panel").Anchor(Anchor::StretchBottom).Position(0, -30).Size(-40, 980);
    const PanelFrame frame = AddPanelFrame(card, Term("Boosts_TvAd"));
    DoubleBoostPanel& panel = holder.Add<DoubleBoostPanel>();
    UIBuilder pic = card.Child("Picture").Anchor(Anchor::Top).Position(0, 170).Size(220, 220).WithImage(Shared(&Sprites::TvAdColor));
    pic.image().preserveAspect = true;
    pic.image().raycastTarget = false;
    panel._firstDescription = &Text(card.Child("First").Anchor(Anchor::StretchTop).Position(0, 420).Size(-96, 100), 60, kInk);
    panel._secondDescription = &FittedText(card.Child("Second").Anchor(Anchor::StretchTop).Position(0, 540).Size(-96, 150)
                                               .WithLabel("", 44, TextAlign::Center, kSoftInk));
    ActionButton button = AddActionButton(card.Child("Watch").Anchor(Anchor::Bottom).Position(0, -50).Size(560, 170),
                                          {.style = ButtonStyle::Yellow, .textSize = 50}, [&panel] { panel.Watch(); });
    panel._button = button.button;
    panel._buttonImage = button.image;
    panel._buttonText = &OneLine(button.text).label();
    panel._panel = &card.object();
    frame.close->OnClick.Subscribe([&panel] { panel.Hide(); });
    panel.InstantHide();
    return panel;
}

// Refreshes at once because the routine waits a second before its first pass. The old routine is
// stopped first, so reopening never leaves two running.
void DoubleBoostPanel::Show() {
    PanelBase::Show();
    Refresh();
    refresh_.Stop();
    refresh_ = StartRoutine(RefreshWhileShown());
}

// Both routines are stopped before the card slides out, so neither the countdown nor the advert
// poll goes on behind a closed panel. InstantHide does the same.
void DoubleBoostPanel::Hide() {
    refresh_.Stop();
    adPoll_.Stop();
    PanelBase::Hide();
}

void DoubleBoostPanel::InstantHide() {
    refresh_.Stop();
    adPoll_.Stop();
    PanelBase::InstantHide();
}

// Sets the look together with the state, so a button that can't be pressed is also tinted.
void DoubleBoostPanel::SetButtonEnabled(bool enabled) {
    if (_button) _button->setInteractable(enabled);
    if (_buttonImage) _buttonImage->color = enabled ? kWhite : kDisabledTint;
}

void DoubleBoostPanel::Refresh() {
    const MultipliersManager* m = MultipliersManager::Instance;
    // Without the manager there is no time or count to show, so the texts stay as they were and
    // only the button is turned off.
    if (!m) return SetButtonEnabled(false);
    _secondDescription->text = Format(Term("Boosts_WatchTvDesc"), TimeTools::FormatShort(m->AdTime(), false));
    if (m->TvAdBoost.IsActive())
        _firstDescription->text = Format(Term("Multipliers_MultiplierFor"), Format("{0}{1}2", Tag(SpriteIndex::Money), Tag(SpriteIndex::TimesColoured)),
                                         TimeTools::FormatShort(m->TvAdBoost.TimeLeft(), false));
    else
        _firstDescription->text = OnWhite(Format("{0} = {1}{2}2", Tag(SpriteIndex::WatchVideo), Tag(SpriteIndex::Money), Tag(SpriteIndex::TimesWhite)));
    // The count picks the text: at 0 it is the plain "watch" term, at 2 of 5 it is the "watch
    // more" term and "(2/5)".
    const int32_t count = m->AdsCount();
    _buttonText->text = count <= 0 ? Term("General_Watch")
                                   : Format("{2} ({0}/{1})", count, MultipliersManager::MaxAds, Term("General_WatchMore"));
    // A missing advert matters only below the maximum; at the maximum the button is off anyway and
    // no poll is started.
    if (count < MultipliersManager::MaxAds && !AdsManager::CanShowRewarded()) {
        // Refresh runs every second while the panel is open, so this test keeps it from restarting
        // a poll that is already waiting. The loading text then replaces the one set above.
        if (!adPoll_.isRunning()) adPoll_ = StartRoutine(WaitForAdvert());
        _buttonText->text = Format(Term("Offline _LoadingAd"), Tag(SpriteIndex::WatchVideo));
        return SetButtonEnabled(false);
    }
    // Reached with an advert ready or with the maximum used up, and only the first turns the
    // button on.
    SetButtonEnabled(count < MultipliersManager::MaxAds);
}

engine::Routine DoubleBoostPanel::RefreshWhileShown() {
    for (;;) {
        co_await engine::RealSeconds(1);
        // Hide already stops this routine; the test ends it too if the panel is found hidden after
        // the wait.
        if (hidden()) co_return;
        Refresh();
    }
}

engine::Routine DoubleBoostPanel::WaitForAdvert() {
    while (!AdsManager::CanShowRewarded()) co_await engine::RealSeconds(kAdPollSeconds);
    // The quarter-second poll wakes the button sooner than the one-second refresh would. This
    // Refresh runs inside adPoll_ itself, but it finds the advert ready and so starts no second
    // poll.
    if (!hidden()) Refresh();
}

void DoubleBoostPanel::Watch() {
    // Turned off first, so a second tap can't ask for another advert. If the check below returns
    // early, the button stays off until the next Refresh.
    SetButtonEnabled(false);
    const MultipliersManager* m = MultipliersManager::Instance;
    // Five spans are the most: a sixth would be paid for with an advert and give nothing.
    if (!m || m->AdsCount() >= MultipliersManager::MaxAds) return;
    Hide();
    AdsManager::ShowRewarded(
        [](bool finished) {
            // The callback captures nothing and looks the managers up when the advert ends,
            // because the scene may have changed by then.
            MultipliersManager* now = MultipliersManager::Instance;
            if (!finished || !now) {
                if (MessageUI::Instance) MessageUI::Instance->ShowMessage(Term("General_Error"));
                return;
            }
            // The bonus is added before the message is considered, so it is given even when there
            // is no message UI.
            now->AddAdBonus();
            if (!MessageUI::Instance) return;
            std::optional<engine::render::Sprite> picture;
            if (Sprites::Instance) picture = Sprites::Instance->TvAdColor;
            // The inner Format builds the x2 text, and the outer one prints the advert term before
            // it, as {1} comes ahead of {0}.
            MessageUI::Instance->ShowMessage(MessageObject(
                Format("{1}:\n{0}", Format("{0}{1}2", Tag(SpriteIndex::EarningsRate), Tag(SpriteIndex::TimesWhite)), Term("Boosts_TvAd")), picture));
        },
        kPlacement);
}

// --- what is running ---

BoostsInfoPanel& BoostsInfoPanel::Create(UIBuilder& hud) {
    UIBuilder holder = hud.Child("BoostsInfoPanel").Stretch();
    UIBuilder card = holder.Child("Panel").Anchor(Anchor::StretchBottom).Position(0, -30).Size(-40, 1000);
    const PanelFrame frame = AddPanelFrame(card, Term("Boosts_Running"));
    BoostsInfoPanel& panel = holder.Add<BoostsInfoPanel>();
    UIBuilder text = card.Child("Text").Stretch(60, 170, 60, 60).WithLabel("", 46, TextAlign::Left, kInk);
    Quiet(text);
    text.label().wordWrap = true;
    text.label().verticalAlign = engine::text::VerticalAlign::Top;  // the list starts under the title
    panel._text = &text.label();
    panel._panel = &card.object();
    frame.close->OnClick.Subscribe([&panel] { panel.Hide(); });
    panel.InstantHide();
    return panel;
}

// Builds the whole text anew from three sources: the running multipliers, the advert boost and the
// permanent doubling. Show and the one-second routine both use it, so the times left count down.
std::string BoostsInfoPanel::RunningBoostsText() {
    const MultipliersManager* m = MultipliersManager::Instance;
    const bool x2 = BoostsManager::Instance && BoostsManager::Instance->X2Boost();
    const std::vector<ActiveMultiplier> running = m ? m->ActiveMultipliers() : std::vector<ActiveMultiplier>{};
    const bool tv = m && m->TvAdBoost.IsActive();
    // Only when all three sources are idle is the single "none active" line returned, without
    // header or total.
    if (running.empty() && !tv && !x2) return Term("Boosts_NoActive");
    const std::string times = Tag(SpriteIndex::TimesColoured);
    std::string text = "<b>" + Term("General_Bonus") + "<pos=75%>" + Term("General_Time") + "</b>\n\n";
    for (const ActiveMultiplier& a : running)
        text += Format("{0}{1}<pos=15%>{2}<pos=70%>{3}\n", times, a.Multiplier, Term("Boosts_ProfitMultiplier"),
                       TimeTools::FormatShort(a.TimeLeft(), false));
    // m can be used without a test here, because tv is true only when m isn't null.
    if (tv) text += Format("{0}2<pos=15%>{1}<pos=70%>{2}\n", times, Term("Boosts_TvAd"), TimeTools::FormatShort(m->TvAdBoost.TimeLeft(), false));
    // The permanent doubling has no end, so a symbol stands where the other rows show their time
    // left.
    if (x2) text += Format("{0}2<pos=15%>{1}<pos=70%>{2}\n", times, Term("Boosts_Permanent"), Tag(SpriteIndex::NeverEnding));
    // The total is taken from BoostsManager rather than multiplied up from the rows, and it is
    // printed without decimals.
    text += Format("\n<b><align=center>{0}{1} {2}</align=center></b>", times, NumbersTools::FormatedShortTextWithoutDecimals(BoostsManager::Current()),
                   Term("Boosts_ProfitMultiplier"));
    return text;
}

void BoostsInfoPanel::Show() {
    PanelBase::Show();
    if (_text) _text->text = RunningBoostsText();
    // Stopped before it is started again, so only one routine rewrites the text.
    refresh_.Stop();
    refresh_ = StartRoutine(RefreshWhileShown());
}

void BoostsInfoPanel::Hide() {
    refresh_.Stop();
    PanelBase::Hide();
}

void BoostsInfoPanel::InstantHide() {
    refresh_.Stop();
    PanelBase::InstantHide();
}

engine::Routine BoostsInfoPanel::RefreshWhileShown() {
    for (;;) {
        co_await engine::RealSeconds(1);
        // Tested after the wait, so the text isn't rebuilt for a panel that was hidden during that
        // second.
        if (hidden()) co_return;
        if (_text) _text->text = RunningBoostsText();
    }
}

}  // namespace game
