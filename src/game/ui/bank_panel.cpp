// The bank panel: the gold balance and the state of the two permanent doublings, read when it opens
// and whenever the gold changes.
#include "game/ui/bank_panel.h"

#include <string>

#include "engine/core/format.h"
#include "engine/l10n/localization.h"
#include "engine/ui/builder.h"
#include "engine/ui/label.h"
#include "game/core/gold_manager.h"
#include "game/core/sprite_index.h"
#include "game/progression/boosts_manager.h"
#include "game/ui/hud_style.h"

namespace game {

using namespace hud;

namespace {
// Lays out the bank's card and keeps its balance and the two ownership states current. Build
// creates the labels but leaves those three empty; Refresh fills them from GoldManager and
// BoostsManager. Show refreshes before the base class shows the panel, and the listener set up in
// awake refreshes only while it is open, so a change made while it is hidden is picked up at the
// next Show.
constexpr float kSide = 70;

// "Yours" in bold ink, or a quiet "Not yet".
void ShowState(engine::ui::Label* label, bool owned) {
    // The labels are null until Build has run, so a Refresh before that passes over them.
    if (!label) return;
    label->text = owned ? "<b>" + engine::Term("Bank_Owned") + "</b>" : engine::Term("Bank_NotOwned");
    label->color = owned ? kInk : kSoftInk;
}
}  // namespace

void BankPanel::Build(UIBuilder& card) {
    UIBuilder medal = card.Child("Gold").Anchor(Anchor::Top).Position(0, 200).Size(760, 240).WithImage(Icon("RoundedPanel"), kCell, true);
    Quiet(medal);
    _goldText = &FittedText(medal.Child("Amount").Stretch(20, 10, 20, 10).WithLabel("", 120, TextAlign::Center, kInk));
    // The negative width is relative to the card: -140 leaves a margin of 70 on each side.
    FittedText(card.Child("GoldCaption").Anchor(Anchor::StretchTop).Position(0, 460).Size(-2 * kSide, 70)
                   .WithLabel(engine::Term("Bank_YourGold"), 44, TextAlign::Center, kSoftInk));

    // One cell per doubling: what it doubles on the left, whether the player has it on the right.
    auto row = [&](const char* name, float y, const std::string& what) -> engine::ui::Label* {
        UIBuilder line = card.Child(name).Anchor(Anchor::StretchTop).Position(0, y).Size(-2 * kSide, 150)
                             .WithImage(Icon("RoundedPanel"), kCell, true);
        Quiet(line);
        // The caption takes the left 68 percent of the line and the state the rest. Both stay on
        // one line and shrink, so longer translations still fit.
        UIBuilder caption = line.Child("Caption").Anchors({0, 0}, {0.68f, 1}).Position(30, 0).Size(-40, 0)
                                .WithLabel(what, 46, TextAlign::Left, kInk);
        OneLine(caption).label().autoShrink = true;
        UIBuilder state = line.Child("State").Anchors({0.68f, 0}, {1, 1}).Position(-20, 0).Size(-40, 0)
                              .WithLabel("", 44, TextAlign::Right, kSoftInk);
        OneLine(state).label().autoShrink = true;
        // Only the state label is handed back, as the caption is not written again after Build.
        return &state.label();
    };
    const std::string times = Tag(SpriteIndex::TimesColoured) + "2 ";
    _x2BoostState = row("X2Boost", 600, times + engine::Term("Boosts_Permanent"));
    // The first row spans 600 to 750, so starting at 780 leaves a gap of 30; a taller row means
    // moving this one and the hint.
    _x2OfflineState = row("X2Offline", 780, times + engine::Term("General_OfflineEarnings"));
    _hintText = &FittedText(card.Child("Hint").Anchor(Anchor::StretchTop).Position(0, 1000).Size(-2 * kSide, 260)
                                .WithLabel(engine::Term("Bank_GoldHint"), 44, TextAlign::Center, kSoftInk));
}

void BankPanel::awake() {
    Listen(GoldManager::OnGoldChanged, [this] {
        // A hidden panel can skip the work because Show reads everything afresh.
        if (!hidden()) Refresh();
    });
}

void BankPanel::Show() {
    Refresh();
    PanelBase::Show();
}

void BankPanel::Refresh() {
    const int32_t gold = GoldManager::Balance();
    if (_goldText) _goldText->text = "<b>" + engine::Format("{0}{1}", Tag(SpriteIndex::Gold), gold) + "</b>";
    // Without a boosts manager both doublings read as not owned.
    const BoostsManager* boosts = BoostsManager::Instance;
    ShowState(_x2BoostState, boosts && boosts->X2Boost());
    ShowState(_x2OfflineState, boosts && boosts->X2Offline());
}

}  // namespace game
