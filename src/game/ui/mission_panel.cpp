// The mission panel and the HUD's mission button.
#include "game/ui/mission_panel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/format.h"
#include "engine/l10n/localization.h"
#include "engine/sched/waits.h"
#include "engine/ui/builder.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/missions_manager.h"
#include "game/platform/haptic_feedback.h"
#include "game/ui/gui_manager.h"
#include "game/ui/hud_style.h"
#include "game/ui/periodic_refresh.h"
#include "game/ui/widgets.h"

namespace game {

using engine::Format;
using engine::Term;
using namespace hud;

namespace {
// Shows the current mission in two places: a card with picture, text, progress, reward and claim
// button, and a small round HUD button with a percentage and a badge. Both read their state afresh
// from MissionsManager and keep no copy of the mission. The card is refreshed periodically while
// it is open, and the button is checked by a routine that runs while its object is active.
// Claiming completes the mission, then updates both directly instead of waiting for their next
// turn.
constexpr float kCardHeight = 900;
constexpr float kMargin = 60;
constexpr float kIconSize = 130;
constexpr float kPictureSize = 170;
}  // namespace

// --- the panel ---

MissionPanel& MissionPanel::Create(UIBuilder& hud) {
    UIBuilder holder = hud.Child("MissionPanel").Stretch();
    UIBuilder card = holder.Child("Panel").Anchor(Anchor::StretchBottom).Position(0, -30).Size(-40, kCardHeight);
    const PanelFrame frame = AddPanelFrame(card, Term("Missions_Title"));
    // The component sits on the full-screen holder and not on the card, which it holds as _panel.
    MissionPanel& panel = holder.Add<MissionPanel>();

    // The mission's picture on the left, its text beside it.
    UIBuilder icon = card.Child("Icon").Anchor(Anchor::TopLeft).Position(kMargin, 195).Size(kPictureSize, kPictureSize)
                         .WithImage(Icon("MissionPeople"));
    icon.image().preserveAspect = true;
    Quiet(icon);
    panel._icon = &icon.image();
    // The text fills what the picture leaves. The width is 120 + 170 + 30 = 320 less than the
    // card, and the centre is moved right by 100, so the left edge is at 160 + 100 = 260 (margin,
    // picture and a gap of 30) and the right margin is 160 - 100 = 60.
    UIBuilder description = card.Child("Description").Anchor(Anchor::StretchTop).Position((kPictureSize + 30) / 2, 180)
                                .Size(-2 * kMargin - kPictureSize - 30, 200)
                                .WithLabel("", 60, TextAlign::Center, kInk);
    Quiet(description);
    panel._description = &description.label();
    panel._description->wordWrap = true;

    UIBuilder track = card.Child("Progress").Anchor(Anchor::StretchTop).Position(0, 420).Size(-2 * kMargin, 80);
    panel._bar = &AddFillBar(track);
    UIBuilder percent = track.Child("Percent").Stretch().WithLabel("", 44, TextAlign::Center, kInk);
    panel._percent = &OneLine(percent).label();

    UIBuilder reward = card.Child("Reward").Anchor(Anchor::StretchTop).Position(0, 540).Size(-2 * kMargin, 100)
                           .WithLabel("", 52, TextAlign::Center, kSoftInk);
    panel._reward = &OneLine(reward).label();

    ActionButton claim = AddActionButton(card.Child("Claim").Anchor(Anchor::Bottom).Position(0, -50).Size(480, 190),
                                         {.textSize = 60}, [&panel] { panel.Claim(); });
    OneLine(claim.text).label().text = "<b>" + Term("Missions_Claim") + "</b>";
    panel._claimButton = claim.button;
    panel._claimImage = claim.image;

    panel._panel = &card.object();
    frame.close->OnClick.Subscribe([&panel] { panel.Hide(); });
    panel.InstantHide();
    return panel;
}

// The state is compared before and after the base call, so the refresh starts only when the panel
// really went from hidden to shown. A second Show on an open panel therefore does not start a
// second periodic refresh.
void MissionPanel::Show() {
    const bool wasHidden = hidden();
    PanelBase::Show();
    if (wasHidden && !hidden()) {
        Refresh();
        StartPeriodicRefresh(*this, refresh_, 1, [this] { Refresh(); });
    }
}

void MissionPanel::Hide() {
    // Stopped before the panel is hidden, so no periodic refresh goes on for a closed card.
    StopPeriodicRefresh(*this, refresh_);
    PanelBase::Hide();
}

// Joins a fixed prefix and the type's name, so a type named People would use the icon
// "MissionPeople". Each mission type needs an icon under the name built this way.
std::string MissionPanel::IconName(MissionType type) { return std::string("Mission") + MissionTypeName(type); }

// Rebuilds the whole card from the current mission. With no manager or no mission it shows the
// final state: a closing text, no picture, a full bar and a claim button that cannot be pressed.
void MissionPanel::Refresh() {
    const MissionsManager* missions = MissionsManager::instance;
    const Mission* mission = missions ? missions->CurrentMission : nullptr;
    // No mission counts as progress 1, which fills the bar and reads as 100 percent.
    const double progress = mission ? MissionsManager::MissionProgress(*mission) : 1;
    const bool done = progress >= 1;
    if (_description) _description->text = mission ? MissionsManager::MissionDescription(*mission) : Term("Tutorial_Great");
    if (_icon) {
        _icon->object().SetActive(mission != nullptr);
        if (mission) _icon->sprite = Icon(IconName(mission->MissionType).c_str());
    }
    if (_reward) {
        ZebReward reward = mission ? mission->Reward : ZebReward();  // ToString may round the amount it shows
        // The placeholders are numbered in the opposite order to the arguments: {1} is the
        // translated word and comes first, {0} is the amount.
        _reward->text = mission ? Format("{1}: {0}", reward.ToString(), Term("General_Reward")) : Term("Missions_AllDone");
    }
    // Progress may pass the goal, so it is capped for the bar: 1.3 is drawn as 1.
    if (_bar) _bar->SetBarValue(static_cast<float>(std::min(progress, 1.0)));
    if (_percent) _percent->text = MissionIcon::PercentText(progress);
    // Progress alone is not enough, since it is also 1 when there is no mission; the test for a
    // mission keeps the button disabled then.
    const bool claimable = mission && done;
    if (_claimButton) _claimButton->setInteractable(claimable);
    if (_claimImage) _claimImage->color = claimable ? kWhite : kDisabledTint;
}

// Hide has stopped the periodic refresh, so the card is refreshed by hand once the mission is
// completed and is up to date when next opened. The HUD button is checked here too, so it changes
// without waiting for Watch.
void MissionPanel::Claim() {
    Hide();
    if (MissionsManager::instance) MissionsManager::instance->CompleteMission();
    Refresh();
    HapticFeedback::Trigger(FeedbackType::Success);
    if (MissionIcon::Instance) MissionIcon::Instance->Check();
}

// --- the HUD button ---

MissionIcon& MissionIcon::Create(UIBuilder& hud, float top) {
    constexpr float kRight = -46;  // in the column of the round buttons
    // The right offset is fixed and the caller gives only the vertical place.
    UIBuilder button = hud.Child("MissionButton").Anchor(Anchor::TopRight).Position(kRight, top).Size(kIconSize, kIconSize)
                           .WithImage(Icon("Circle"), kBlue).WithButton();
    AddShadow(button, 12, 6, 12, 20);
    MissionIcon& icon = button.Add<MissionIcon>();
    icon._button = &button.button();
    icon._image = &button.image();
    UIBuilder glyph = button.Child("Glyph").Anchor(Anchor::Top).Position(0, 10).Size(kIconSize, 62)
                          .WithLabel(Tag(SpriteIndex::CheckMark), 50, TextAlign::Center, kWhite);
    OneLine(glyph);
    UIBuilder text = button.Child("Percent").Anchor(Anchor::Bottom).Position(0, -14).Size(kIconSize, 50)
                         .WithLabel("", 36, TextAlign::Center, kWhite);
    icon._text = &OneLine(text).label();
    // The badge starts inactive; Check switches it on when the mission is complete and off again
    // otherwise.
    UIBuilder badge = button.Child("Badge").Anchor(Anchor::TopRight).Position(-4, 4).Size(50, 50)
                          .WithImage(Icon("Circle"), kRed).Active(false);
    Quiet(badge);
    icon._notificableObject = &badge.object();
    UIBuilder mark = badge.Child("Mark").Stretch().WithLabel("!", 36, TextAlign::Center, kWhite);
    OneLine(mark);
    return icon;
}

std::string MissionIcon::PercentText(double progress) {
    const double shown = std::isnan(progress) ? 0 : std::clamp(std::floor(progress * 100) / 100, 0.0, 1.0);
    return Format("{0:P0}", shown);
}

void MissionIcon::Check() {
    const MissionsManager* missions = MissionsManager::instance;
    // Without a mission there is nothing to measure, so the percentage is emptied and the badge
    // switched off before any progress is asked for.
    if (!missions || !missions->CurrentMission) {
        if (_text) _text->text.clear();
        if (_notificableObject) _notificableObject->SetActive(false);
        return;
    }
    const double progress = missions->CalculateMissionProgress();
    if (_text) _text->text = PercentText(progress);
    const int completed = progress >= 1 ? 1 : 0;
    if (_notificableObject) _notificableObject->SetActive(completed == 1);
    // Text and badge are written on each check, but the colour only when the completed state
    // changes: golden on reaching 1, blue when a later mission starts below it.
    if (completed == _completed) return;
    _completed = completed;
    if (_image) _image->color = completed ? kGolden : kBlue;
}

void MissionIcon::onEnable() {
    // Ends when the button's object is deactivated (the tutorial hides it), starts again here.
    StartRoutine(Watch(), engine::RoutineOptions{engine::Segment::SlowUpdate, "", false});
}

// Checks once before the first wait, so the button is right as soon as the routine starts. The
// loop has no end of its own and relies on being stopped with the object.
engine::Routine MissionIcon::Watch() {
    for (;;) {
        Check();
        co_await engine::NextFrame();
    }
}

}  // namespace game
