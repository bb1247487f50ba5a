// The prestige screen and the statistics panel.
#include "game/ui/city_screens.h"

#include <cmath>
#include <string>

#include "engine/core/format.h"
#include "engine/l10n/localization.h"
#include "engine/scene/object.h"
#include "engine/ui/builder.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/core/businesses_manager.h"
#include "game/core/city_manager.h"
#include "game/core/game_manager.h"
#include "game/core/houses_manager.h"
#include "game/core/numbers_tools.h"
#include "game/core/people_manager.h"
#include "game/core/prestidge_manager.h"
#include "game/ui/periodic_refresh.h"
#include "game/core/sprite_index.h"
#include "game/platform/sfx_manager.h"
#include "game/progression/upgrades_manager.h"
#include "game/ui/gui_manager.h"
#include "game/ui/hud_style.h"

namespace game {

using engine::text::TextAlign;
using engine::ui::Anchor;
using engine::ui::UIBuilder;
using namespace hud;

namespace {
constexpr float kCardHeight = 1540, kSide = 70;

// A whole number without decimals, grouped ("1,234").
std::string Whole(double value) { return NumbersTools::FormatedShortTextWithoutDecimals(std::trunc(value)); }

// The holder and the framed card every slide-in panel of the HUD uses. The close button hides the
// panel, or does `close` when given.
UIBuilder Card(UIBuilder& hud, const char* name, const char* titleTerm, PanelBase& (*add)(UIBuilder&), PanelBase*& panel,
               void (*close)(PanelBase&) = nullptr) {
    // The panel component goes on this full-screen holder, while the visible card is its child.
    // Both are returned to the caller in their own way: the component through `panel`, the card as
    // the result, ready for its content.
    UIBuilder holder = hud.Child(name).Stretch();
    UIBuilder card = holder.Child("Panel").Anchor(Anchor::StretchBottom).Position(0, -30).Size(-40, kCardHeight);
    const PanelFrame frame = AddPanelFrame(card, engine::Term(titleTerm));
    // `add` creates the concrete panel type, so this helper needs to know only PanelBase. It must
    // run before the next lines, which use the pointer it yields.
    panel = &add(holder);
    panel->_panel = &card.object();
    // The handler outlives this call, so it captures a copy of the pointer and not the reference
    // parameter `panel`, which refers to a local of the caller.
    PanelBase* p = panel;
    frame.close->OnClick.Subscribe([p, close] {
        SfxManager::Play("UIButtonTouch");
        if (close) close(*p);
        else p->Hide();
    });
    return card;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// PrestidgePanel

PrestidgePanel& PrestidgePanel::Create(UIBuilder& hud) {
    PanelBase* base = nullptr;
    UIBuilder card = Card(hud, "PrestidgePanel", "Prestige_Title", [](UIBuilder& h) -> PanelBase& { return h.Add<PrestidgePanel>(); }, base);
    // The downcast is valid because the lambda passed to Card adds exactly this type.
    PrestidgePanel& panel = static_cast<PrestidgePanel&>(*base);
    UIBuilder medal = card.Child("Medal").Anchor(Anchor::Top).Position(0, 220).Size(760, 260).WithImage(Icon("RoundedPanel"), kCell, true);
    Quiet(medal);
    panel.prestidgePointsText = &FittedText(medal.Child("Points").Stretch(20, 10, 20, 10).WithLabel("", 130, TextAlign::Center, kInk));
    panel.earningBonusText = &FittedText(card.Child("Bonus").Anchor(Anchor::StretchTop).Position(0, 510).Size(-2 * kSide, 90)
                                       .WithLabel("", 56, TextAlign::Center, kAccent));
    panel.descriptionText = &FittedText(card.Child("Description").Anchor(Anchor::StretchTop).Position(0, 780).Size(-2 * kSide, 400)
                                      .WithLabel("", 44, TextAlign::Center, kSoftInk));
    // The callback keeps a reference to the panel component, which sits on the holder above this
    // button.
    ActionButton button = AddActionButton(card.Child("PrestigeButton").Anchor(Anchor::Bottom).Position(0, -70).Size(820, 210),
                                          {.textSize = 50, .textLeft = 30, .textRight = 30, .disabledSprite = true},
                                          [&panel] { panel.Prestidge(); });
    panel.prestidgeButton = button.button;
    panel._prestigepointsButtonText = &FittedText(button.text);
    // Closing comes last, once every label and the button are wired.
    panel.InstantHide();
    return panel;
}

// The texts are filled before the panel appears, so it never opens with the values of its previous
// opening. This class starts no periodic refresh, so the numbers stay as they were at that moment.
void PrestidgePanel::Show() {
    SetUp();
    PanelBase::Show();
}

// Reads the manager once and rebuilds every text and the button state. Without a manager the
// points and the amount to collect are 0, which leaves the button unavailable.
void PrestidgePanel::SetUp() {
    const PrestidgeManager* prestige = PrestidgeManager::instance;
    const double points = prestige ? prestige->PrestigePoints : 0;
    // The percentage is a whole-number percent, not a fraction: without a manager a ZP of 0.5
    // would give 50.
    const double pct = prestige ? prestige->PrestigePointPercentValue() : std::trunc(PrestidgeManager::ZP * 100);
    const double collect = prestige ? prestige->PrestigePointsToCollect() : 0;
    const std::string pointsTag = SpriteTag(SpriteIndex::PrestigePoints);
    prestidgePointsText->text = "<b>" + engine::Format("{0}{1}", pointsTag, Whole(points)) + "</b>";
    // The total bonus is points times percent per point, cut to a whole number after multiplying:
    // 20 points at 5 percent show 100.
    earningBonusText->text = "<b>" + engine::Format(engine::Term("Prestige_Bonus"), Whole(points * pct)) + "</b>";
    const auto& cities = GetEconomyTables().Cities;
    // An empty city table gives an empty name here instead of reading a front element that does
    // not exist.
    const std::string first = cities.empty() ? std::string() : cities.front().Name;
    // The inner Format passes the bold tags as arguments, so 5 percent becomes "<b>+5%</b>" before
    // it is put into the translated sentence.
    descriptionText->text =
        engine::Format(engine::Term("Prestige_Desc1"), pointsTag, engine::Format("{0}+{1}%{2}", "<b>", Whole(pct), "</b>")) + "\n" +
        engine::Format(engine::Term("Prestige_Desc2"), first,
                       engine::Format("{0}, {1}, {2}", SpriteTag(SpriteIndex::EpicResearch), SpriteTag(SpriteIndex::Gold), pointsTag));
    std::string amount;
    // The extra from the upgrade is shown apart, as the difference between the two totals: 40 to
    // collect and 50 with the bonus read as 40 (+10). At a value of 1.01 or less, or without a
    // manager, only the plain amount is shown.
    if (UpgradesManager::Get(ReferenceValue::E_MorePrestigeWhenPrestige) > 1.01 && prestige)
        amount = engine::Format("{0}{1}  <size=70%>(+{0}{2})", pointsTag, Whole(collect),
                                Whole(prestige->PrestigePointsToCollectWithBonus() - collect));
    else
        amount = engine::Format("{0}{1}", pointsTag, Whole(collect));
    // The test uses the untruncated amount: 9.9 is still unavailable and 10 is enough. The same
    // flag picks the text and the button state, so the two cannot disagree.
    const bool available = collect >= 10;
    _prestigepointsButtonText->text = available ? "<b>" + engine::Format(engine::Term("Prestige_PrestigeAndCollect"), amount) + "</b>"
                                                : engine::Term("Prestige_Unavailable") + "\n" + engine::Term("Prestige_ComeBackLater");
    prestidgeButton->setInteractable(available);
}

// Availability is asked again at the tap, because the button state dates from the last SetUp. A
// refused tap returns before the sound and leaves the panel open.
void PrestidgePanel::Prestidge() {
    PrestidgeManager* prestige = PrestidgeManager::instance;
    if (!prestige || !prestige->PrestigeAvailable()) return;
    SfxManager::Play("UIButtonTouch");
    // Switched off before the panel starts to close, so a second tap cannot prestige again. The
    // next SetUp sets the state anew.
    prestidgeButton->setInteractable(false);
    Hide();
    prestige->Prestige();
}

// ---------------------------------------------------------------------------------------------
// StatsPanel

StatsPanel& StatsPanel::Create(UIBuilder& hud) {
    PanelBase* base = nullptr;
    // The close button runs HideStatsPanel instead of the plain Hide, so that it leads back to the
    // menu.
    UIBuilder card = Card(hud, "StatsPanel", "Stats_Title", [](UIBuilder& h) -> PanelBase& { return h.Add<StatsPanel>(); }, base,
                          [](PanelBase& p) { static_cast<StatsPanel&>(p).HideStatsPanel(); });
    StatsPanel& panel = static_cast<StatsPanel&>(*base);
    // Each row holds the address of a label member, and the loop below stores the created label
    // through it. A new statistic needs a member, a row here and a line in PopulateData.
    struct Row {
        const char* term;  // nullptr: the caption is filled in code
        engine::ui::Label** value;
        engine::ui::Label** caption = nullptr;
    };
    // The order here is the order on screen. The row without a term also hands out its caption,
    // because that text contains the city name and is written by PopulateData.
    const Row rows[] = {
        {"Stats_CurrentCity", &panel.currentCityText},
        {"Stats_Population", &panel.populationText},
        {"Stats_PurchaseValue", &panel.purchaseValueText},
        {"Stats_PrestigeBonus", &panel.prestigeBonusText},
        {"Stats_PurchasesPerMin", &panel.puchasesPerMinText},
        {"Stats_BirthsPerHouse", &panel.birthsperhouseText},
        {nullptr, &panel.cityPurchasesMadeText, &panel.cityPurchasesMadeDescText},
        {"Stats_PackagesCaught", &panel.packagesCaughtText},
        {"Stats_PrestigeEarnings", &panel.prestidgeEarningsText},
        {"Stats_LifetimeEarnings", &panel.lifetimeEarningsText},
        {"Stats_Prestiges", &panel.prestidgesText},
    };
    // Row n starts at 180 + 112n and is 100 high, which leaves a gap of 12. The eleventh row
    // starts at 1300 and ends at 1400, inside the card's 1540; further rows have to fit in what
    // remains.
    constexpr float kTop = 180, kRow = 112;
    float y = kTop;
    int index = 0;
    for (const Row& row : rows) {
        UIBuilder line = card.Child(std::string("Row") + std::to_string(index)).Anchor(Anchor::StretchTop).Position(0, y).Size(-2 * kSide + 40, kRow - 12);
        // Rows 0, 2, 4 and so on get a backing. The increment must stay after the line above,
        // which uses the index in the object's name.
        if (index++ % 2 == 0) line.WithImage(Icon("RoundedPanel"), kCell, true);
        Quiet(line);
        // The caption starts 24 from the left edge and ends at 55 percent of the row's width.
        // Shrinking lets a long translation fit there.
        UIBuilder caption = line.Child("Caption").Anchor(Anchor::StretchLeft).Pivot({0, 0.5f}).Anchors({0, 0}, {0.55f, 1}).Position(24, 0).Size(-24, 0)
                                .WithLabel(row.term ? engine::Term(row.term) : "", 40, TextAlign::Left, kSoftInk);
        OneLine(caption).label().autoShrink = true;
        UIBuilder value = line.Child("Value").Anchors({0.5f, 0}, {1, 1}).Pivot({1, 0.5f}).Position(-24, 0).Size(-24, 0)
                              .WithLabel("", 46, TextAlign::Right, kInk);
        OneLine(value).label().autoShrink = true;
        *row.value = &value.label();
        // Only the row with the city name has a caption target; for the others the pointer is null
        // and must not be written through.
        if (row.caption) *row.caption = &caption.label();
        y += kRow;
    }
    panel.InstantHide();
    return panel;
}

// A panel that is active but already hidden counts as closed, so the call opens it again.
void StatsPanel::ShowStatsPanel() {
    if (Active() && !hidden())
        HideStatsPanel();
    else
        Show();
}

// The early return keeps a repeated close from opening the menu a second time.
void StatsPanel::HideStatsPanel() {
    if (hidden()) return;
    Hide();
    // The statistics open from the menu: closing them goes back there.
    if (GUIManager::Instance && GUIManager::Instance->menuPanel) GUIManager::Instance->menuPanel->Show();
}

// Fills the rows before the panel appears, then keeps them current through a repeating call to the
// same PopulateData. The handle is kept so that Hide can stop it.
void StatsPanel::Show() {
    PopulateData();
    PanelBase::Show();
    StartPeriodicRefresh(*this, refresh_, 1, [this] { PopulateData(); }, engine::RoutineOptions{engine::Segment::Update, "", true});
}

// The refresh is stopped first, so the rows are not rebuilt for a panel that is closing.
// HideStatsPanel comes through here as well.
void StatsPanel::Hide() {
    StopPeriodicRefresh(*this, refresh_);
    PanelBase::Hide();
}

// Runs at opening and on each refresh, and looks the managers up every time instead of storing
// them. A manager that does not exist gives 0 or an empty name, so the panel can open without it.
void StatsPanel::PopulateData() {
    const CityManager* cities = CityManager::instance;
    const GameManager* game = GameManager::instance;
    const PeopleManager* people = PeopleManager::Instance;
    const PrestidgeManager* prestige = PrestidgeManager::instance;
    const std::string name = cities ? cities->CurrentCity.Name : std::string();
    const std::string money = SpriteTag(SpriteIndex::Money);
    currentCityText->text = "<b>" + name + "</b>";
    populationText->text = SpriteTag(SpriteIndex::Citizens) + Whole(people ? people->People() : 0);
    // This value and the births below skip Whole, so their fractions are not cut off before
    // formatting.
    purchaseValueText->text = money + NumbersTools::FormatShort(BusinessesManager::Instance ? BusinessesManager::Instance->PurchaseValue() : 0);
    prestigeBonusText->text = engine::Format("+{0}%", Whole(prestige ? prestige->TotalPrestigePercentValue() : 0));
    // The rate is per second and is turned into minutes before the decimals are cut: 0.25 per
    // second shows 15, where cutting first would show 0.
    puchasesPerMinText->text = Whole(people ? people->TotalPurchasesPerSec() * 60 : 0);
    birthsperhouseText->text = NumbersTools::FormatShort(HousesManager::Instance ? HousesManager::Instance->BirthsPerHousePerMinute() : 0);
    // Rebuilt together with the count, so the caption follows a change of city while the panel is
    // open.
    cityPurchasesMadeDescText->text = engine::Format("{0} PURCHASES MADE", name);
    cityPurchasesMadeText->text = Whole(game ? game->CityPurchasesMade : 0);
    // The planes' packages are counted once the planes fly.
    packagesCaughtText->text = Whole(0);
    prestidgeEarningsText->text = money + Whole(game ? game->PrestigeEarnings : 0);
    lifetimeEarningsText->text = money + Whole(game ? game->LifetimeEarnigns : 0);
    prestidgesText->text = Whole(prestige ? prestige->Prestiges : 0);
}

}  // namespace game
