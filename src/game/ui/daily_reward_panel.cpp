// The daily-reward button, panel and calendar cells.
#include "game/ui/daily_reward_panel.h"

#include <string>

#include "engine/core/format.h"
#include "engine/l10n/localization.h"
#include "engine/scene/object.h"
#include "engine/sched/waits.h"
#include "engine/ui/builder.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/sprite_index.h"
#include "game/platform/sfx_manager.h"
#include "game/progression/daily_reward_manager.h"
#include "game/ui/hud_style.h"
#include "game/ui/sprites.h"
#include "game/ui/widgets.h"

namespace game {

using engine::Term;
using namespace hud;

namespace {

// Four columns of 230 with three gaps of 20 make a grid 980 wide; rows start every 290, at 190,
// 480, 770 and so on below the card's top.
constexpr int kColumns = 4;
constexpr float kCellWidth = 230, kCellHeight = 270, kGap = 20, kGridTop = 190;
constexpr uint64_t kPulseSeed = 0xDA11;  // + the day: the cells do not wobble in step

}  // namespace

// --- the cells ---

void DailyRewardElement::onEnable() {
    // A collection can change the state of more cells than the tapped one, so each enabled cell
    // repaints itself. The direct call below covers whatever changed while the cell was disabled.
    ListenWhileEnabled(DailyRewardManager::OnRewardCollected, [this] { Setup(); });
    Setup();
}

void DailyRewardElement::Setup() {
    const DailyRewardManager* daily = DailyRewardManager::Instance;
    // Without a reward or a manager the cell keeps the look it had.
    if (!_reward || !daily) return;
    // The word comes first and the number second; days are stored from 0, so `_day` 0 is shown as
    // 1.
    _dayText->text = engine::Format("{1} {0}", _day + 1, Term("Time_Day"));
    const RewardStatus status = daily->StatusByDay(_day);
    // Only an ordinary reward still to come is kept secret; a special one shows its icon and
    // caption ahead of time.
    const bool shown = status != RewardStatus::Afterward || _reward->Special;
    _doneMark->SetActive(status == RewardStatus::Collected);
    _group->alpha = status == RewardStatus::Collected ? 0.5f : status == RewardStatus::Available ? 1.0f : 0.8f;
    _caption->text = shown ? _reward->ShortString() : Term("General_Unknown");
    _icon->sprite = Icon(shown ? _reward->Icon().c_str() : "QuestionMark");
    // A real icon is tinted white, which leaves its own colours; the question mark takes the text
    // colour.
    _icon->color = shown ? kWhite : Colors::Or(&Colors::Text, kInk);
    // White text goes with the golden and purple backgrounds chosen below, dark ink with the pale
    // one. The two conditions must change together: a collected special day, for example, is pale
    // and so has ink.
    _caption->color = status == RewardStatus::Available || (_reward->Special && status == RewardStatus::Afterward) ? kWhite : kInk;
    _dayText->color = _caption->color;
    if (status == RewardStatus::Available) _background->color = Colors::Or(&Colors::AvailableRewardColor, kGolden);
    else if (status == RewardStatus::Afterward && _reward->Special) _background->color = Colors::Or(&Colors::SpecialRewardColor, kPurple);
    else _background->color = Colors::Or(&Colors::NormalRewardColor, kPale);
    _border->object().SetActive(status == RewardStatus::Available);
    if (_pulse) _pulse->setEnabled(status == RewardStatus::Available);
}

void DailyRewardElement::Tap() {
    DailyRewardManager* daily = DailyRewardManager::Instance;
    // The status is asked again at the tap instead of being read from the cell's look. GiveReward
    // takes no day, so this check is what keeps a tap on another day from collecting.
    if (!daily || daily->StatusByDay(_day) != RewardStatus::Available) {
        SfxManager::Play("UIResearchUnable");
        return;
    }
    SfxManager::Play("UIButtonTouch");
    daily->GiveReward();
}

// --- the panel ---

DailyRewardPanel& DailyRewardPanel::Create(UIBuilder& hud) {
    UIBuilder holder = hud.Child("DailyRewardPanel").Stretch();
    UIBuilder card = holder.Child("Panel").Anchor(Anchor::StretchBottom).Position(0, -30).Size(-40, 1540);
    const PanelFrame frame = AddPanelFrame(card, Term("Daily_Title"));
    DailyRewardPanel& panel = holder.Add<DailyRewardPanel>();
    // The cells keep pointers into this list, so it must outlive them and must not be reallocated
    // while they exist.
    const std::vector<DailyReward>& days = GetDailyRewardsData().DailyRewards;
    const float rowWidth = kColumns * kCellWidth + (kColumns - 1) * kGap;
    for (size_t i = 0; i < days.size(); ++i) {
        const int column = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
        // Centres the row on the card: column 0 lies at -490 + 115 = -375 and column 3 at -375 +
        // 750 = 375. Entry 5 falls in column 1, row 1.
        const float x = -rowWidth / 2 + kCellWidth / 2 + column * (kCellWidth + kGap);
        const float y = kGridTop + row * (kCellHeight + kGap);
        UIBuilder cell = card.Child("Day" + std::to_string(i + 1)).Anchor(Anchor::Top).Position(x, y).Size(kCellWidth, kCellHeight);
        // Reaches 8 beyond the cell on each side and comes before the face, which leaves only a
        // rim visible. It is outside the face's group, so the group's alpha does not fade it.
        UIBuilder border = cell.Child("Border").Stretch(-8, -8, -8, -8).WithImage(Icon("RoundedPanel"), kAccent, true);
        border.image().raycastTarget = false;
        UIBuilder face = cell.Child("Face").Stretch().WithGroup(1).WithImage(Icon("RoundedPanel"), kPale, true).WithButton();
        UIBuilder dayText = face.Child("Day").Anchor(Anchor::StretchTop).Position(0, 14).Size(-20, 50).WithLabel("", 36, TextAlign::Center, kInk);
        UIBuilder icon = face.Child("Icon").Position(0, 0).Size(120, 120).WithImage(Icon("QuestionMark"), kWhite);
        icon.image().preserveAspect = true;
        Quiet(icon);
        UIBuilder caption = face.Child("Caption").Anchor(Anchor::StretchBottom).Position(0, -14).Size(-20, 60)
                                .WithLabel("", 36, TextAlign::Center, kInk);
        UIBuilder done = face.Child("Done").Anchor(Anchor::TopRight).Position(-6, 6).Size(70, 70)
                             .WithLabel(Tag(SpriteIndex::CheckMark), 56, TextAlign::Center, kGreen);
        // The cell's parts are wired while it is inactive: the wobble must not start (and draw
        // its first wait) before it has its own source.
        cell.object().SetActive(false);
        ButtonAnimation& pulse = cell.Add<ButtonAnimation>();
        pulse.setEnabled(false);  // until the cell's set-up finds it available
        pulse._icon = &icon.image();
        DailyRewardElement& element = cell.Add<DailyRewardElement>();
        element._pulseRandom.Seed(kPulseSeed + i);
        pulse._random = &element._pulseRandom;
        element._pulse = &pulse;
        element._day = static_cast<int32_t>(i);
        element._reward = &days[i];
        element._group = &face.Get<engine::ui::CanvasGroup>();
        element._background = &face.image();
        element._border = &border.image();
        element._icon = &icon.image();
        element._dayText = &OneLine(dayText).label();
        element._caption = &OneLine(caption).label();
        element._doneMark = &OneLine(done).object();
        face.button().OnClick.Subscribe([&element] { element.Tap(); });
        panel._cells.push_back(&element);
        // Activation runs the element's onEnable and with it the first Setup, which uses the parts
        // without checking most of them; they must all be assigned by now.
        cell.object().SetActive(true);
    }
    // Must be set before InstantHide, which needs the card to hide.
    panel._panel = &card.object();
    frame.close->OnClick.Subscribe([&panel] { panel.Hide(); });
    panel.InstantHide();
    return panel;
}

// --- the HUD button ---

DailyRewardButton& DailyRewardButton::Create(UIBuilder& hud, float y) {
    constexpr float kSize = 130, kRight = -46;
    UIBuilder holder = hud.Child("DailyRewardButtonHolder").Anchor(Anchor::TopRight).Position(kRight, y).Size(kSize, kSize);
    UIBuilder b = holder.Child("DailyRewardButton").Stretch();
    // The panel is looked up at the tap because the HUD builds this button before the panel.
    AddRoundButton(b, kAccent, Icon("DailyGiftWhite"), 18, [] {
        if (DailyRewardPanel::Instance) DailyRewardPanel::Instance->Show();
    });
    // The component sits on the holder, which stays active, so its checks go on while the button
    // itself is hidden.
    DailyRewardButton& button = holder.Add<DailyRewardButton>();
    button._button = &b.object();
    b.object().SetActive(false);
    return button;
}

void DailyRewardButton::start() {
    Listen(DailyRewardManager::OnRewardCollected, [this] { Decide(); });
    // The last option keeps the loop running when a city scene goes, since the HUD outlives the
    // scenes.
    StartRoutine(Loop(), engine::RoutineOptions{engine::Segment::SlowUpdate, "", true});
}

void DailyRewardButton::Decide() {
    // With no manager the button counts as not visible and is hidden.
    const bool visible = DailyRewardManager::Instance && DailyRewardManager::Instance->ButtonVisible();
    if (_button && _button->activeSelf() != visible) _button->SetActive(visible);
}

engine::Routine DailyRewardButton::Loop() {
    for (;;) {
        Decide();
        // The polling catches changes that no collection announces; a collection itself is handled
        // at once by the listener.
        co_await engine::Seconds(1);
    }
}

}  // namespace game
