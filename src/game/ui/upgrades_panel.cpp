// The research screen's cells, tiers, tabs and look, the buying by tap and hold, and the HUD's
// research button with its badge.
#include "game/ui/upgrades_panel.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/l10n/localization.h"
#include "engine/scene/object.h"
#include "engine/sched/waits.h"
#include "engine/time/game_time.h"
#include "engine/ui/builder.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "game/core/city_manager.h"
#include "game/core/missions_manager.h"
#include "game/core/numbers_tools.h"
#include "game/core/prestidge_manager.h"
#include "game/core/sprite_index.h"
#include "game/progression/upgrades_manager.h"
#include "game/ui/building_panel.h"
#include "game/ui/gui_manager.h"
#include "game/ui/hud_style.h"
#include "game/ui/small_panels.h"
#include "game/ui/sprites.h"
#include "game/ui/widgets.h"

namespace game {

using engine::render::Sprite;
using engine::text::TextAlign;
using engine::ui::Anchor;
using engine::ui::UIBuilder;
using namespace hud;

namespace {

// The cell's own width and height. Rows are placed kCellHeight apart, so changing the height here
// does not move the rows.
constexpr float kCellWidth = 980, kCellInner = 160;

// The fallback is static because the function returns a reference, which must outlive the call.
// Sprites read through here while a cell is built (the tick, the info mark) are not read again, so
// the registry has to exist before the panel is created; SetUp and SetButton read theirs anew each
// time.
const Sprite& Shared(Sprite Sprites::*member) {
    static const Sprite none{};
    return Sprites::Instance ? Sprites::Instance->*member : none;
}

// Makes an empty label, centred vertically in its box; the text comes later from SetUp, Refresh or
// StyleTab.
engine::ui::Label& Text(UIBuilder b, float size, Color color, TextAlign align = TextAlign::Left) {
    b.WithLabel("", size, align, color);
    Quiet(b);
    b.label().verticalAlign = engine::text::VerticalAlign::Middle;
    return b.label();
}

// One cell: picture, name, description, benefit, level, bar, buy button, marks and info button.
UpgradeElement& BuildCell(UIBuilder parent, float y) {
    // `y` runs down from the parent's top and the pivot is on the cell's top edge, so `y` is where
    // the cell begins. The text columns inside share their limits: the name takes 160 to 490 and
    // the benefit 490 to 630, while the description and the bar span 160 to 630. Widening one
    // means moving its neighbours and the info button, which starts at 636.
    UIBuilder cell = parent.Child("UpgradeElement").Anchor(Anchor::Top).Pivot({0.5f, 0}).Position(0, y)
                         .Size(kCellWidth, kCellInner).WithImage(Icon("RoundedPanel"), kCell, true).WithGroup();
    Quiet(cell);
    UpgradeElement& e = cell.Add<UpgradeElement>();
    e._canvasGroup = &cell.Get<engine::ui::CanvasGroup>();
    UIBuilder picture = cell.Child("Picture").Anchor(Anchor::Left).Position(25, -14).Size(110, 110).WithImage(kWhite);
    picture.image().preserveAspect = true;
    e._picture = &Quiet(picture).image();
    UIBuilder locked = cell.Child("Locked").Anchor(Anchor::Left).Position(95, 20).Size(52, 52).WithImage(Icon("Lock"), kWhite);
    e._locked = &Quiet(locked).image();
    e._level = &Text(cell.Child("Level").Anchor(Anchor::BottomLeft).Position(25, -4).Size(110, 36), 28, kSoftInk, TextAlign::Center);
    e._name = &Text(cell.Child("Name").Anchor(Anchor::TopLeft).Pivot({0, 0}).Position(160, 10).Size(330, 56), 40, kInk);
    // A long translated name shrinks to fit its 330 units, down to size 26, instead of running
    // into the benefit beside it.
    e._name->autoShrink = true;
    e._name->minFontSize = 26;
    e._description = &Text(cell.Child("Description").Anchor(Anchor::TopLeft).Pivot({0, 0}).Position(160, 64).Size(470, 64), 28, kSoftInk);
    e._description->wordWrap = true;
    e._benefit = &Text(cell.Child("Benefit").Anchor(Anchor::TopLeft).Pivot({0, 0}).Position(490, 10).Size(140, 56), 38, kBlue, TextAlign::Right);

    e._levelBar = &AddFillBar(cell.Child("LevelBar").Anchor(Anchor::BottomLeft).Pivot({0, 1}).Position(160, -14).Size(470, 16));

    // The buy button on the right, 220 × 110 (a thumb's width at the default zoom); the tick in its place at the top.
    ActionButton buy = AddActionButton(cell.Child("Upgrade").Anchor(Anchor::Right).Position(-20, 0).Size(220, 110),
                                       {.style = ButtonStyle::Yellow, .textSize = 36, .textColor = kInk, .textLeft = 10,
                                        .textTop = 6, .textRight = 10, .textBottom = 12, .pressedSprite = false});
    e._upgradeButton = buy.button;
    e._upgradeButtonImage = buy.image;
    e._cost = &OneLine(buy.text).label();
    e._cost->autoShrink = true;
    e._cost->minFontSize = 22;
    // The tick's middle lies 80 + 50 = 130 from the cell's right edge, the same as the buy
    // button's 20 + 110, so it takes the button's place exactly once the last level is reached.
    UIBuilder done = cell.Child("Completed").Anchor(Anchor::Right).Position(-80, 0).Size(100, 100).WithImage(Shared(&Sprites::Done));
    done.image().preserveAspect = true;
    e._completed = &Quiet(done).image();
    // The info button left of the buy button: 96 × 96, 48 pixels at the default zoom.
    UIBuilder info = cell.Child("Info").Anchor(Anchor::TopLeft).Position(636, 32).Size(96, 96).WithImage(kClear).WithButton();
    UIBuilder disc = info.Child("Disc").Size(64, 64).WithImage(Icon("Circle"), kBlue);
    Quiet(disc);
    UIBuilder mark = disc.Child("Mark").Stretch(10, 10, 10, 10).WithImage(Shared(&Sprites::InfoWhite));
    Quiet(mark).image().preserveAspect = true;
    e._infoButton = &info.button();

    UpgradeElement* self = &e;
    // Buying starts on the press, not on the click, so the first level is bought as the finger
    // goes down. Holding then repeats it through HoldUpgrade, and letting go restores the slow
    // starting pace.
    e._upgradeButton->OnPress.Subscribe([self] { self->DoUpgrade(); });
    e._upgradeButton->OnHold.Subscribe([self](float) { self->HoldUpgrade(); });
    e._upgradeButton->OnRelease.Subscribe([self] { self->ReleaseUpgrade(); });
    e._infoButton->OnClick.Subscribe([self] { self->ShowInfo(); });
    return e;
}

// A tab button: blue while its tab is shown, pale when it can be tapped.
engine::ui::Button& BuildTab(UIBuilder card, const char* name, float x) {
    // With `x` at -230 and 230 and a width of 440, the tabs cover -450 to -10 and 10 to 450,
    // leaving 20 between them. They end at 160 + 110 = 270, and the lists begin at 300.
    UIBuilder tab = card.Child(name).Anchor(Anchor::Top).Pivot({0.5f, 0}).Position(x, 160).Size(440, 110)
                        .WithImage(Icon("RoundedPanel"), kCell, true).WithButton();
    Text(tab.Child("Label").Stretch(), 44, kInk, TextAlign::Center);
    return tab.button();
}

// The shown tab cannot be tapped again. The transition is switched off so that the button's own
// disabled look does not replace the colours set here.
void StyleTab(engine::ui::Button* tab, bool shown, const char* term) {
    if (!tab) return;
    tab->setInteractable(!shown);
    tab->transition = engine::ui::Transition::None;
    if (auto* image = tab->object().GetComponent<engine::ui::Image>()) image->color = shown ? kBlue : kCell;
    // The comma joins both assignments into one statement, so the text and the colour both stay
    // under the null check.
    if (auto* label = tab->object().GetComponentInChildren<engine::ui::Label>(true))
        label->text = "<b>" + engine::Term(term) + "</b>", label->color = shown ? kWhite : kInk;
}

// A scroll view over the card below the tabs, with its content anchored at the top.
engine::ui::ScrollView& BuildList(UIBuilder card, const char* name, UIBuilder& content, float height) {
    // `content` is an output: it is pointed at the scrolled object, whose height the caller must
    // have worked out beforehand, since nothing here grows it when cells are added.
    UIBuilder view = card.Child(name).Stretch(30, 300, 30, 30).WithImage(kClear).WithMask();
    engine::ui::ScrollView& scroll = view.Add<engine::ui::ScrollView>();
    content = view.Child("Content").Anchor(Anchor::StretchTop).Pivot({0.5f, 0}).Size(0, height);
    scroll.content = engine::Ref<engine::ui::UIRect>(&content.rect());
    return scroll;
}

}  // namespace

// --- the cell ---

void UpgradeElement::Setup(int32_t upgradeId, bool isEpic) {
    // Only ties the cell to its research; SetUp, spelled with a capital U, is what fills the
    // labels and is called on every refresh.
    _upgradeId = upgradeId;
    _isEpicUpgrade = isEpic;
    object().SetActive(true);
}

// The record is looked up on each use and not kept, so the cell does not hold a pointer into the
// manager's data. The flag picks the table, as the id alone does not tell common from epic. A null
// result makes the callers leave the cell as it is.
Upgrade* UpgradeElement::FindUpgrade() const {
    UpgradesManager* research = UpgradesManager::instance;
    if (!research) return nullptr;
    return _isEpicUpgrade ? research->FindEpic(_upgradeId) : research->FindCommon(_upgradeId);
}

// Rewrites the whole cell from the research's current state, and can be called any number of
// times. Since cells are reused as levels change, whatever the unknown branch alters (alpha, lock,
// picture, texts) has to be set again in the normal path.
void UpgradeElement::SetUp() {
    const Upgrade* u = FindUpgrade();
    if (!u) return;
    // An epic research at level 0 hides its name, text and info button; from level 1 on the same
    // cell shows them. Common research is readable from the start.
    const bool unknown = _isEpicUpgrade && u->Level == 0;  // not revealed yet
    if (_infoButton) _infoButton->object().SetActive(!unknown && !u->Info().empty());
    if (unknown) {
        if (_canvasGroup) _canvasGroup->alpha = 0.8f;
        _description->text = engine::Term("Upgrades_E_Unknown_Desc");
        _name->text = "<b>" + engine::Term("Upgrades_E_Unknown") + "</b>";
        _benefit->text.clear();
        _levelBar->SetBarValue(0);
        _upgradeButton->object().SetActive(false);
        _level->text = "...";
        _picture->sprite = Shared(&Sprites::QuestionMark);
        _locked->setEnabled(true);
        // Still needed on this path: it sets the completed mark and switches off the buy button's
        // image, which the lines above do not touch.
        SetButton();
        return;
    }
    _locked->setEnabled(false);
    if (_canvasGroup) _canvasGroup->alpha = 1;
    _description->text = u->Description();
    _name->text = "<b>" + u->Name() + "</b>";
    _benefit->text = u->Level == 0 ? std::string() : u->BenefitString();
    // Gold and the full cost for epic research, money and the reduced cost for common.
    _cost->text = _isEpicUpgrade ? engine::Format("{0}{1}", Tag(SpriteIndex::Gold), NumbersTools::FormatShort(u->UpgradeCost()))
                                 : engine::Format("{0}{1}", Tag(SpriteIndex::Money), NumbersTools::FormatShort(u->UpgradeCostReduced()));
    // Level 3 of 12 fills a quarter of the bar. A research without levels would divide by zero, so
    // it shows a full bar, in line with `maxed` below, which is true for it as well.
    _levelBar->SetBarValue(u->MaxLevel > 0 ? static_cast<float>(u->Level) / static_cast<float>(u->MaxLevel) : 1.0f);
    const bool maxed = u->Level >= u->MaxLevel;
    if (maxed) _cost->text = engine::Term("General_Max");
    _upgradeButton->setInteractable(!maxed);
    _level->text = engine::Format("x{0}", u->Level);
    SetButton();
    _picture->sprite = Icon(UpgradesManager::instance->IconByUpgrade(_upgradeId, _isEpicUpgrade).c_str());
}

// Decides between the tick and the buy button. A record found by FindUpgrade implies that the
// manager exists, so `instance` is used below without a test of its own.
void UpgradeElement::SetButton() {
    const Upgrade* u = FindUpgrade();
    if (!u) return;
    const bool maxed = u->Level >= u->MaxLevel;
    _completed->setEnabled(maxed);
    if (_isEpicUpgrade) {  // epic research is never bought here
        _upgradeButtonImage->setEnabled(false);
        _upgradeButton->object().SetActive(false);
        return;
    }
    const bool can = UpgradesManager::instance->CanUpgradeCommon(*u);
    // Only the look changes when the research cannot be bought now. Whether the button reacts
    // depends on the level limit set in SetUp, so a press on the grey button still reaches
    // DoUpgrade.
    _upgradeButtonImage->sprite = can ? Shared(&Sprites::ButtonSmallYellow) : Shared(&Sprites::ButtonSmallYellosDisabled);
    _upgradeButtonImage->color = can ? MyValues::ButtonNormalColor : MyValues::ButtonDisabledColor;
    _upgradeButton->object().SetActive(!maxed);
}

// The time is noted before anything else, so the next repeat of a hold is measured from this
// attempt whether or not it bought something. SetUp then shows the new level and cost at once,
// without waiting for the panel's timed refresh.
void UpgradeElement::DoUpgrade() {
    lastUpgrade = engine::Time::unscaledTime();
    Upgrade* u = FindUpgrade();
    if (!u) return;
    if (_isEpicUpgrade) UpgradesManager::instance->UpgradeEpic(*u);
    else UpgradesManager::instance->UpgradeCommon(*u);
    SetUp();
}

void UpgradeElement::HoldUpgrade() {
    // The tiny addition absorbs rounding, so a hold that has lasted exactly the interval is not
    // put off to the next call.
    if (engine::Time::unscaledTime() - lastUpgrade + 1e-9 < currentUpgradeInterval) return;
    DoUpgrade();
    // Each repeat shortens the wait by the minimum interval until it reaches that minimum. If the
    // start were 0.5 and the minimum 0.1, the waits would be 0.5, 0.4, 0.3, 0.2 and then 0.1 for
    // the rest of the hold.
    currentUpgradeInterval = std::max(currentUpgradeInterval - minUpgradeInterval, minUpgradeInterval);
}

void UpgradeElement::ReleaseUpgrade() { currentUpgradeInterval = startUpgradeInterval; }

void UpgradeElement::ShowInfo() {
    const Upgrade* u = FindUpgrade();
    if (u && SmallInfoPanel::Instance && !u->Info().empty()) SmallInfoPanel::Instance->Show(u->Info());
}

// --- the tier ---

void UpgradeTier::awake() {}

// Opens by the number of common researches done: with 10 needed and 7 done the text asks for 3
// more, and at 10 it disappears. Without a manager both numbers are 0, which counts as open. The
// alpha only dims the block; the cells in it are not disabled here.
void UpgradeTier::Refresh() {
    const UpgradesManager* research = UpgradesManager::instance;
    if (_title) _title->text = "<b>" + engine::Format(engine::Term("Upgrade_Tier"), _tier) + "</b>";
    const int32_t done = research ? research->CommonUpgradesDone : 0;
    const int32_t needed = research ? research->ResearchesNeededToUnlockTier(_tier) : 0;
    const bool open = done >= needed;
    if (_unlockText) {
        _unlockText->setEnabled(!open);
        _unlockText->text = open ? std::string()
                                 : engine::Format(engine::Term("Upgrades_ToUnlock"),
                                                  engine::Format("{0}{1}", needed - done, Tag(SpriteIndex::Research)));
    }
    if (_canvasGroup) _canvasGroup->alpha = open ? 1.0f : 0.3f;
}

// --- the panel ---

UpgradesPanel& UpgradesPanel::Create(UIBuilder& hud) {
    UIBuilder holder = hud.Child("UpgradesPanel").Stretch();
    const PanelFrame frame = AddPanelFrame(holder.Child("Panel").Anchor(Anchor::StretchBottom).Position(0, -30).Size(-40, 1540),
                                           engine::Term("Research_Title"));
    UpgradesPanel& panel = holder.Add<UpgradesPanel>();
    panel._panel = &frame.card.object();
    frame.close->OnClick.Subscribe([&panel] { panel.Hide(); });
    panel.commonButton = &BuildTab(frame.card, "CommonTab", -230);
    panel.epicButton = &BuildTab(frame.card, "EpicTab", 230);
    panel.commonButton->OnClick.Subscribe([&panel] { panel.ShowCommonUpgrades(); });
    panel.epicButton->OnClick.Subscribe([&panel] { panel.ShowEpicUpgrades(); });

    // Common research: the distinct tiers of the rows in data order, each with its rows in data order.
    const ResearchTables& tables = GetResearchTables();
    // A plain search keeps the tiers in order of first appearance, which a sorted set would not:
    // rows with tiers 1, 1, 2, 1 give 1, 2.
    std::vector<int32_t> tiers;
    for (const S_Upgrade& row : tables.Common.upgradesData)
        if (std::find(tiers.begin(), tiers.end(), row.Tier) == tiers.end()) tiers.push_back(row.Tier);
    engine::Log(engine::Format("Tiers count: {0}", tiers.size()));
    // The sum must match the tierHeight values added up in the loop below. Two tiers with 3 and 2
    // rows need two headers and five cell heights; the extra 20 leaves room after the last cell.
    float height = 0;
    for (const int32_t tier : tiers)
        height += kTierHeader + kCellHeight * static_cast<float>(std::count_if(tables.Common.upgradesData.begin(), tables.Common.upgradesData.end(),
                                                                               [tier](const S_Upgrade& r) { return r.Tier == tier; }));
    // Stands on the card only until BuildList replaces it with the list's own content object.
    UIBuilder content(frame.card.object());
    panel._commonScroll = &BuildList(frame.card, "Common", content, height + 20);
    panel._commonCanvas = &panel._commonScroll->object();
    float y = 0;
    for (const int32_t tier : tiers) {
        engine::Log(".");
        std::vector<int32_t> ids;
        for (const S_Upgrade& row : tables.Common.upgradesData)
            if (row.Tier == tier) ids.push_back(row.ID);
        const float tierHeight = static_cast<float>(ids.size()) * kCellHeight + kTierHeader;
        // Each tier gets its own canvas group, so Refresh can fade the title and all its cells
        // together.
        UIBuilder block = content.Child("UpgradeTier").Anchor(Anchor::StretchTop).Pivot({0.5f, 0}).Position(0, y).Size(0, tierHeight).WithGroup();
        UpgradeTier& t = block.Add<UpgradeTier>();
        t._tier = tier;
        t._canvasGroup = &block.Get<engine::ui::CanvasGroup>();
        t._title = &Text(block.Child("Title").Anchor(Anchor::TopLeft).Pivot({0, 0}).Position(20, 0).Size(300, kTierHeader), 40, kInk);
        t._unlockText = &Text(block.Child("Unlock").Anchor(Anchor::TopRight).Pivot({1, 0}).Position(-20, 0).Size(640, kTierHeader), 34, kRed,
                              TextAlign::Right);
        for (size_t i = 0; i < ids.size(); ++i) {
            UpgradeElement& cell = BuildCell(block, kTierHeader + kCellHeight * static_cast<float>(i));
            cell.Setup(ids[i], false);
            t._upgradeElements.push_back(&cell);
        }
        panel._tiers.push_back(&t);
        y += tierHeight;
    }
    // Epic research: one cell per row.
    UIBuilder epicContent(frame.card.object());
    panel._epicScroll = &BuildList(frame.card, "Epic", epicContent, kCellHeight * static_cast<float>(tables.Epic.upgradesData.size()) + 20);
    panel._epicCanvas = &panel._epicScroll->object();
    for (size_t i = 0; i < tables.Epic.upgradesData.size(); ++i) {
        // The cells start 10 down, so of the 20 added to the list's height half lies above the
        // first cell and half below the last.
        UpgradeElement& cell = BuildCell(epicContent, 10 + kCellHeight * static_cast<float>(i));
        cell.Setup(tables.Epic.upgradesData[i].ID, true);
        panel._epicElements.push_back(&cell);
    }
    // Both lists stay inactive until Show picks the common one, which also gives the tabs their
    // labels and colours for the first time.
    panel._commonCanvas->SetActive(false);
    panel._epicCanvas->SetActive(false);
    panel.InstantHide();
    return panel;
}

void UpgradesPanel::awake() { Publish(Instance); }

// Tells which list is selected, not whether the panel is open: it looks only at the list's own
// switch, which hiding the panel does not change here.
bool UpgradesPanel::CommonShown() const { return _commonCanvas && _commonCanvas->activeSelf(); }

void UpgradesPanel::ShowCommonUpgrades() {
    if (_commonCanvas) _commonCanvas->SetActive(true);
    if (_epicCanvas) _epicCanvas->SetActive(false);
    StyleTab(commonButton, true, "Research_CommonTab");
    StyleTab(epicButton, false, "Research_EpicTab");
    // Refreshes both lists, the one just hidden too.
    RefreshAll();
}

void UpgradesPanel::ShowEpicUpgrades() {
    if (_commonCanvas) _commonCanvas->SetActive(false);
    if (_epicCanvas) _epicCanvas->SetActive(true);
    StyleTab(commonButton, false, "Research_CommonTab");
    StyleTab(epicButton, true, "Research_EpicTab");
    RefreshAll();
}

void UpgradesPanel::Show() {
    // Has to be read before PanelBase::Show, which changes it. Afterwards a first opening could
    // not be told from a Show on an open panel.
    const bool opening = hidden();
    ShowCommonUpgrades();
    if (_commonScroll) _commonScroll->setNormalizedPosition({0, 0});  // the top
    PanelBase::Show();
    // `refreshing_` keeps it to one refresh routine. After a quick close and reopen the earlier
    // routine may still be in its wait; it then finds the panel open and carries on, so a second
    // must not start.
    if (opening && !hidden() && !refreshing_) {
        refreshing_ = true;
        StartRoutine(RefreshWhileOpen(), engine::RoutineOptions{engine::Segment::Update, "", true});
    }
}

void UpgradesPanel::Hide() {
    if (!hidden()) ResearchIcon::Counter = ResearchIcon::CalculateResearchCount();
    PanelBase::Hide();
}

void UpgradesPanel::RefreshAll() {
    for (UpgradeTier* tier : _tiers) {
        tier->Refresh();
        for (UpgradeElement* cell : tier->_upgradeElements) cell->SetUp();
    }
    for (UpgradeElement* cell : _epicElements) cell->SetUp();
}

// Keeps prices, button looks and tier locks up to date while money and research change. The waits
// use real time, so the cells stay current whatever the game's speed. Show has already refreshed
// everything, hence the frame's wait before the first round.
engine::Routine UpgradesPanel::RefreshWhileOpen() {
    co_await engine::NextFrame();
    while (!hidden()) {
        RefreshAll();
        co_await engine::RealSeconds(0.25);
    }
    // Closing in the middle of a hold could leave a cell at its shortened pace, so every common
    // cell goes back to the starting interval. The flag is cleared last, and there is no wait
    // between the loop's end and that line, so no Show can fall in between.
    for (UpgradeTier* tier : _tiers)
        for (UpgradeElement* cell : tier->_upgradeElements) cell->ReleaseUpgrade(), cell->lastUpgrade = 0;
    refreshing_ = false;
}

// --- the HUD button ---

int32_t ResearchIcon::CalculateResearchCount() {
    UpgradesManager* research = UpgradesManager::instance;
    if (!research) return 0;
    int32_t count = 0;
    for (const Upgrade* u : research->UpgradesAvailable())
        if (u->Level < u->MaxLevel && u->CanUpgradeReduced()) ++count;
    return count;
}

void ResearchIcon::Check() {
    const int32_t count = CalculateResearchCount();
    // While a panel is open the badge is left alone and Counter keeps its old value, so the
    // difference is still there to be noticed on a later call.
    if (count == Counter || GUIManager::SomePanelActive()) return;
    Counter = count;
    if (_notificableObject) _notificableObject->SetActive(count > 0);
    if (_badgeText) _badgeText->text = std::to_string(count);
}

bool ResearchIcon::ButtonShown() {
    const CityManager* cities = CityManager::instance;
    const PrestidgeManager* prestige = PrestidgeManager::instance;
    // Only the first city before any prestige holds the button back; a missing prestige manager
    // counts as no prestige.
    const bool firstSteps = cities && cities->CurrentCity.ID == 0 && (!prestige || prestige->Prestiges == 0);
    const MissionsManager* missions = MissionsManager::instance;
    if (!firstSteps || !missions) return true;
    const std::vector<Mission>& chain = missions->Missions;
    const auto research = std::find_if(chain.begin(), chain.end(),
                                       [](const Mission& m) { return m.MissionType == MissionType::Research; });
    // This test also guards std::prev below, which needs a mission before the found one. With no
    // research mission, or with it first in the chain, there is nothing to wait for and the button
    // shows. If it is third, the button appears once the second is completed.
    if (research == chain.begin() || research == chain.end()) return true;
    return std::prev(research)->Completed;
}

void ResearchIcon::start() {
    // The button hides itself, so both watches must outlive its deactivation.
    StartRoutine(Watch(), engine::RoutineOptions{engine::Segment::Update, "", true});
    StartRoutine(WatchVisibility(), engine::RoutineOptions{engine::Segment::SlowUpdate, "", true});
}

engine::Routine ResearchIcon::WatchVisibility() {
    co_await engine::NextFrame();  // the city world and its saved missions are in place by then
    for (;;) {
        const bool shown = ButtonShown();
        // Acts only on a change, so the object is not switched again at every step. The shadow is
        // a separate object and has to follow by hand.
        if (object().activeSelf() != shown) {
            object().SetActive(shown);
            if (_shadow) _shadow->SetActive(shown);
        }
        co_await engine::NextFrame();  // one slow step
    }
}

// Checks once a second and not every frame, as each Check goes through all available upgrades. It
// keeps running while the button is hidden, so the badge is already right when the button appears.
engine::Routine ResearchIcon::Watch() {
    co_await engine::NextFrame();
    for (;;) {
        Check();
        co_await engine::Seconds(1);
    }
}

}  // namespace game
