// The offline income panel.
#include "game/ui/offline_income_panel.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/l10n/localization.h"
#include "engine/sched/waits.h"
#include "engine/ui/builder.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/numbers_tools.h"
#include "game/core/time_tools.h"
#include "game/persistence/save_manager.h"
#include "game/platform/ads_manager.h"
#include "game/progression/boosts_manager.h"
#include "game/progression/offline_manager.h"
#include "game/progression/upgrades_manager.h"
#include "game/ui/hud_style.h"
#include "game/ui/message_ui.h"
#include "game/ui/small_panels.h"
#include "game/ui/sprites.h"

namespace game {

using engine::Format;
using engine::Term;
using engine::text::TextAlign;
using engine::ui::Anchor;
using engine::ui::UIBuilder;
using namespace hud;

namespace {

constexpr float kCardHeight = 1160;
constexpr float kMargin = 48;
constexpr const char* kPlacement = "OfflineDouble";

// The builder is taken by value, but the returned label belongs to the scene object, so Create can
// keep its address after the builder is gone.
engine::ui::Label& Text(UIBuilder b, float size, engine::render::Color colour, TextAlign align = TextAlign::Center) {
    return OneLine(b.WithLabel("", size, align, colour)).label();
}

// A round help button at the right of a row: shows `help()` in the small information panel.
void HelpButton(UIBuilder row, std::function<std::string()> help) {
    // `help` is stored in the click handler and run at each tap, not while the panel is built, so
    // the text shows the rates as they stand at that moment.
    UIBuilder button = row.Child("Help").Anchor(Anchor::Right).Position(-10, 0).Size(96, 96)
                           .WithImage(Icon("Circle"), kBlue).WithButton();
    UIBuilder glyph = button.Child("Glyph").Stretch(18, 18, 18, 18)
                          .WithImage(Sprites::Instance ? Sprites::Instance->InfoWhite : engine::render::Sprite{});
    glyph.image().preserveAspect = true;
    // The glyph covers the middle of the button, so it must let touches through to the button
    // beneath it.
    glyph.image().raycastTarget = false;
    button.button().OnClick.Subscribe([help = std::move(help)] {
        if (SmallInfoPanel::Instance) SmallInfoPanel::Instance->Show(help());
    });
}

// "{0}<pos=25%>{1}": one line of a help text.
std::string HelpLine(const std::string& value, const std::string& label) { return Format("{0}<pos=25%>{1}", value, label); }

// Expects values already formatted by the caller and adds the labels. The bank's label follows
// X2Offline alone: when the boost is off it is drawn at alpha 55 hex (85 of 255, a third), and the
// closing FF restores full opacity for the text after it.
std::string HelpText(const std::string& titleTerm, const std::string& basic, const std::string& research,
                     const std::string& bank, const std::string& result) {
    const bool bankOn = BoostsManager::Instance && BoostsManager::Instance->X2Offline();
    const std::string bankLabel = bankOn ? Term("General_Bank") : Format("<alpha=#55>{0}<alpha=#FF>", Term("General_Bank"));
    return "<align=left>" + Format("<b><align=center>{0}</align=center></b>", Term(titleTerm)) + "\n\n" +
           HelpLine(basic, Term("General_Basic")) + "\n" + HelpLine(research, Term("General_EpicUpgrades")) + "\n" +
           HelpLine(bank, bankLabel) + "\n\n" + result + "</align=left>";
}

std::string RatioText(double ratio) { return Format(Term("Offline_PercentOfOnline"), Format("{0:P0}", ratio)); }

// The threshold sits a little above 1, so a multiplier of 1 with a rounding error still reads as
// no bank, while 2 reads as bank. No manager counts as no bank.
bool BankOn() { return OfflineManager::Instance && OfflineManager::Instance->BankIncomeMultiplier() > 1.1; }

// The help of a rate: the basic share, the researched share, the bank's doubling, and the result.
std::string RatioHelp(const char* titleTerm, double basic, double research, double ratio) {
    // The bank line shows what doubling adds, which is the two shares together: with 0.1 basic and
    // 0.2 researched it reads 30 percent, for 60 in total. The result line is not summed here; it
    // prints the `ratio` passed in.
    return HelpText(titleTerm, NumbersTools::Percents(basic), NumbersTools::Percents(research),
                    NumbersTools::Percents(BankOn() ? research + basic : 0),
                    Format("<align=center><b>= {0}</b></align=center>", RatioText(ratio)));
}

}  // namespace

OfflineIncomePanel& OfflineIncomePanel::Create(UIBuilder& hud) {
    const Sprites* sprites = Sprites::Instance;
    UIBuilder holder = hud.Child("OfflineIncomePanel").Stretch();
    UIBuilder card = holder.Child("Panel").Anchor(Anchor::StretchBottom).Position(0, -30).Size(-40, kCardHeight);
    const PanelFrame frame = AddPanelFrame(card, Term("Offline_Title"));
    // The component goes on the holder, not on the card, because InstantHide deactivates the card
    // and the panel must still hear the next announcement.
    OfflineIncomePanel& panel = holder.Add<OfflineIncomePanel>();

    // --- how long the game was away, out of the most that is paid ---
    UIBuilder timeRow = card.Child("Time").Anchor(Anchor::StretchTop).Position(0, 150).Size(-2 * kMargin, 130);
    panel._time = &Text(timeRow.Child("Text").Stretch(110, 0, 110, 0), 44, kSoftInk);
    // Text passes its label through OneLine, so wrapping is switched on afterwards for this one,
    // whose text Announce builds with a line break.
    panel._time->wordWrap = true;
    // The handlers capture the component itself through the reference, not a local of Create, so
    // they stay valid for as long as the panel exists.
    HelpButton(timeRow, [&panel] { return panel.TimeHelp(); });

    // --- the reward: money and citizens, large, in two cells ---
    auto cell = [&](const char* name, float x) {
        // With 470 wide cells centred at -250 and 250, the inner edges lie at -15 and 15, which
        // leaves a gap of 30 between them.
        UIBuilder c = card.Child(name).Anchor(Anchor::Top).Position(x, 300).Size(470, 240)
                          .WithImage(sprites ? sprites->CellWhite : engine::render::Sprite{}, kCell, true);
        c.image().raycastTarget = false;
        return &Text(c.Child("Value").Stretch(20, 20, 20, 20), 84, kInk);
    };
    panel._money = cell("Money", -250);
    panel._people = cell("People", 250);

    // --- the rates: a share of the online income and of the births, each with its help ---
    UIBuilder earningsRow = card.Child("Earnings").Anchor(Anchor::StretchTop).Position(0, 580).Size(-2 * kMargin, 110);
    panel._earnings = &Text(earningsRow.Child("Text").Stretch(0, 0, 120, 0), 44, kInk, TextAlign::Left);
    HelpButton(earningsRow, [&panel] { return panel.EarningsHelp(); });
    UIBuilder birthsRow = card.Child("Births").Anchor(Anchor::StretchTop).Position(0, 700).Size(-2 * kMargin, 110);
    panel._births = &Text(birthsRow.Child("Text").Stretch(0, 0, 120, 0), 44, kInk, TextAlign::Left);
    HelpButton(birthsRow, [&panel] { return panel.BirthsHelp(); });

    // --- the two buttons: collect, and double up by watching an advert ---
    ActionButton collect = AddActionButton(card.Child("Collect").Anchor(Anchor::Bottom).Position(-250, -50).Size(440, 190),
                                           {.textSize = 56}, [&panel] { panel.CollectAndHide(); });
    OneLine(collect.text).label().text = "<b>" + Term("Offline_Collect") + "</b>";
    ActionButton twice = AddActionButton(card.Child("DoubleUp").Anchor(Anchor::Bottom).Position(250, -50).Size(440, 190),
                                         {.style = ButtonStyle::Yellow, .textSize = 44});
    panel._doubleText = &OneLine(twice.text).label();
    panel._doubleText->wordWrap = true;
    panel._doubleButton = twice.button;
    panel._doubleImage = twice.image;

    // Must be set before InstantHide below, which records the card's resting place from `_panel`
    // and then deactivates it; with a null `_panel` the card would stay visible.
    panel._panel = &card.object();
    twice.button->OnClick.Subscribe([&panel] { panel.DoubleUp(); });
    frame.close->OnClick.Subscribe([&panel] { panel.Hide(); });
    // Hands nothing over during the build, because a panel starts out hidden and InstantHide
    // collects only from an open one.
    panel.InstantHide();
    return panel;
}

void OfflineIncomePanel::onEnable() {
    // The base call subscribes the panel to OnPanelShow and to taps beside it; without it neither
    // would close the panel.
    PanelBase::onEnable();
    ListenWhileEnabled(OfflineManager::OnOfflineIncome, [this] { Announce(); });
}

void OfflineIncomePanel::onDisable() {
    PanelBase::onDisable();
    // A stopped handle also lets the next Announce start a new poll, since it starts one only when
    // none is running.
    adPoll_.Stop();
}

// Runs for a new reward and again after Double, so it must work on an open panel as well as a
// closed one. It only reads from the manager; the reward is handed over in CollectWaiting.
void OfflineIncomePanel::Announce() {
    const OfflineManager* offline = OfflineManager::Instance;
    if (!offline) return;
    if (_money) _money->text = NumbersTools::MoneyShort(offline->Money);
    if (_people) _people->text = NumbersTools::PeopleShort(offline->People);
    if (_time)
        _time->text = Format(Term("Offline_AwayFor"), Format("\n{0}/{1}", TimeTools::FormatShort(offline->OfflineTimeSpan, false),
                                                             TimeTools::FormatShort(offline->MaxOfflineTimeSpan(), false)));
    if (_earnings) _earnings->text = Format("{0} = {1}", Term("General_OfflineEarnings"), RatioText(offline->OfflineIncomeRatio()));
    if (_births) _births->text = Format("{0} = {1}", Term("General_OfflineBirths"), RatioText(offline->OfflineBirthsRatio()));
    if (offline->CanDouble) ShowDoubleOffer();
    else if (_doubleText) _doubleText->text = Term("Offline_Doubled");
    // An announcement can arrive while an advert is running, and the button must not come back on
    // until the advert has answered.
    SetDoubleEnabled(offline->CanDouble && !_watchingAd);
    // Show on an open panel would close it and so collect the reward, hence the test. The poll
    // below has to start after Show: Show raises OnPanelShow, this panel's own Hide answers it,
    // and Hide stops `adPoll_` even when the panel is hidden.
    if (hidden()) Show();
    // While no advert is ready the offer says it is loading and waits for one.
    if (offline->CanDouble && !_watchingAd && !AdsManager::CanShowRewarded() && !adPoll_.isRunning())
        adPoll_ = StartRoutine(WaitForAdvert());
}

void OfflineIncomePanel::ShowDoubleOffer() {
    if (_doubleText) _doubleText->text = Format(Term("Offline_WatchAndDouble"), Format("{0}\n", Tag(SpriteIndex::WatchVideo)));
}

void OfflineIncomePanel::SetDoubleEnabled(bool enabled) {
    if (_doubleButton) _doubleButton->setInteractable(enabled);
    if (_doubleImage) _doubleImage->color = enabled ? kWhite : kDisabledTint;
}

engine::Routine OfflineIncomePanel::WaitForAdvert() {
    // The manager is looked up again on each round because it may go away during the wait. The
    // loop ends when an advert is ready, when the reward can no longer be doubled, or when the
    // manager is gone.
    while (OfflineManager::Instance && OfflineManager::Instance->CanDouble && !AdsManager::CanShowRewarded()) {
        if (_doubleText)
            _doubleText->text = Format("{0}\n{1}", Term("Offline_DoubleUp?"), Format(Term("Offline _LoadingAd"), Tag(SpriteIndex::WatchVideo)));
        SetDoubleEnabled(false);
        co_await engine::RealSeconds(kAdPollSeconds);
    }
    // Leaving the loop does not mean an advert is ready, since the reward may have been doubled or
    // the manager lost, so the offer is reopened only after checking again.
    if (OfflineManager::Instance && OfflineManager::Instance->CanDouble && !_watchingAd) {
        ShowDoubleOffer();
        SetDoubleEnabled(true);
    }
}

void OfflineIncomePanel::DoubleUp() {
    // Switched off before the checks, so a second tap cannot ask for another advert while the
    // first request is being made.
    SetDoubleEnabled(false);
    OfflineManager* offline = OfflineManager::Instance;
    if (!offline || !offline->CanDouble || _watchingAd) return;
    // Set before the request: if the answer came back within the call, setting it afterwards would
    // leave the flag on for good and the button off with it.
    _watchingAd = true;
    AdsManager::ShowRewarded(
        [this](bool finished) {
            // Cleared before Double, because Double leads back into Announce, which reads the
            // flag.
            _watchingAd = false;
            OfflineManager* now = OfflineManager::Instance;
            if (finished) {
                if (now && now->CanDouble) now->Double();  // announces again: the texts show the doubled reward
                if (_doubleText) _doubleText->text = Term("Offline_Doubled");
                SetDoubleEnabled(false);
                return;
            }
            // Skipped, failed or none to show: the reward stays as it was, the offer stays open.
            if (MessageUI::Instance) MessageUI::Instance->ShowMessage(Term("General_Error"));
            // The player may have closed the panel, and so collected, before the answer came; then
            // there is nothing left to double and the button stays off.
            const bool again = now && now->CanDouble && now->WaitindToCollect;
            SetDoubleEnabled(again && AdsManager::CanShowRewarded());
            if (again && !AdsManager::CanShowRewarded() && !adPoll_.isRunning()) adPoll_ = StartRoutine(WaitForAdvert());
        },
        kPlacement);
}

void OfflineIncomePanel::CollectWaiting() {
    if (OfflineManager::Instance) OfflineManager::Instance->Collect();
}

void OfflineIncomePanel::CollectAndHide() {
    // Hide collects again, as the panel is not yet hidden here, so Collect is called twice on this
    // path and must pay a reward out only once.
    CollectWaiting();
    Hide();
}

void OfflineIncomePanel::Hide() {
    if (!hidden()) CollectWaiting();  // however it is closed, the reward is handed over first
    adPoll_.Stop();
    PanelBase::Hide();
}

void OfflineIncomePanel::InstantHide() {
    // PanelBase::InstantHide does not go through Hide, so the hand-over is repeated here. It comes
    // before the base call, which sets the hidden flag this test reads.
    if (!hidden()) CollectWaiting();
    adPoll_.Stop();
    PanelBase::InstantHide();
}

void OfflineIncomePanel::onApplicationPause(bool paused) {
    // A running advert can itself send the app to the background; closing then would collect the
    // single reward before it could be doubled.
    if (!paused || hidden() || _watchingAd) return;
    InstantHide();
    // The save of the pause may have been written before this: the reward must be in the one the
    // game is killed with in the background, or it is lost.
    if (SaveManager::Instance) SaveManager::Instance->Save();
}

std::string OfflineIncomePanel::EarningsHelp() const {
    const OfflineManager* offline = OfflineManager::Instance;
    return RatioHelp("General_OfflineEarnings", OfflineManager::BaseIncomeRatio,
                     UpgradesManager::instance ? UpgradesManager::instance->E_OfflineQualityIncrease() : 0,
                     offline ? offline->OfflineIncomeRatio() : 0);
}

std::string OfflineIncomePanel::BirthsHelp() const {
    const OfflineManager* offline = OfflineManager::Instance;
    return RatioHelp("General_OfflineBirths", OfflineManager::BaseBirthsRatio,
                     UpgradesManager::instance ? UpgradesManager::instance->E_BirthsWhileAway() : 0,
                     offline ? offline->OfflineBirthsRatio() : 0);
}

std::string OfflineIncomePanel::TimeHelp() const {
    const OfflineManager* offline = OfflineManager::Instance;
    const engine::TimeSpan base = engine::TimeSpan::FromHours(OfflineManager::kBaseMaxOfflineHours);
    // The base is given in hours and the research in minutes; as TimeSpans they can be added, so 2
    // hours and 60 minutes make 3 hours.
    const engine::TimeSpan research = engine::TimeSpan::FromMinutes(UpgradesManager::Get(ReferenceValue::E_OfflineTimeIncreased));
    const bool bank = BankOn();
    const engine::TimeSpan max = offline ? offline->MaxOfflineTimeSpan() : base;
    // As with the rates, the bank line is the amount that doubling adds: base plus research, or
    // zero without the bank. The maximum comes from the manager and falls back to the base alone.
    return HelpText("Offline_MaxOfflineTime", TimeTools::FormatShort(base, false), TimeTools::FormatShort(research, false),
                    TimeTools::FormatShort(bank ? base + research : engine::TimeSpan::Zero(), false),
                    Format("<align=center><b>= {0} {1}</b></align=center>", TimeTools::FormatLong(max), Term("General_Max")));
}

}  // namespace game
