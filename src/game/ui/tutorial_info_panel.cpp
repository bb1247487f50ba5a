// The tutorial's help panel and its HUD button.
#include "game/ui/tutorial_info_panel.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/l10n/localization.h"
#include "engine/scene/object.h"
#include "engine/ui/builder.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/businesses_manager.h"
#include "game/core/city_manager.h"
#include "game/core/houses_manager.h"
#include "game/core/numbers_tools.h"
#include "game/core/people_manager.h"
#include "game/core/vehicles_manager.h"
#include "game/ui/hud_style.h"

namespace game {

using namespace hud;
using engine::Format;
using engine::Term;

// ---------------------------------------------------------------------------------------------
// TutorialInfoPanel

TutorialInfoPanel& TutorialInfoPanel::Create(UIBuilder& hud) {
    // The component sits on the full-screen holder, while `_panel` is the card inside it. Both
    // labels are still null when Add returns and are set afterwards, so awake's listener and Fill
    // test them before writing.
    UIBuilder holder = hud.Child("TutorialInfoPanel").Stretch();
    UIBuilder card = holder.Child("Panel").Anchor(Anchor::StretchBottom).Position(0, -30).Size(-40, 760);
    const PanelFrame frame = AddPanelFrame(card, Term("Tips_Title"));
    TutorialInfoPanel& panel = holder.Add<TutorialInfoPanel>();
    panel._tip = &FittedText(card.Child("Tip").Anchor(Anchor::StretchTop).Position(0, 190).Size(-120, 260)
                                 .WithLabel("", 50, TextAlign::Left, kInk));
    UIBuilder city = card.Child("City").Anchor(Anchor::StretchTop).Position(0, 480).Size(-120, 200).WithImage(Icon("RoundedPanel"), kCell, true);
    Quiet(city);
    panel._cityText = &FittedText(city.Child("Text").Stretch(30, 20, 30, 20).WithLabel("", 50, TextAlign::Center, kInk));
    panel._panel = &card.object();
    // The capture refers to the component itself, not to a local of Create, so it stays valid
    // after Create returns for as long as the panel lives.
    frame.close->OnClick.Subscribe([&panel] { panel.Hide(); });
    panel.InstantHide();
    return panel;
}

void TutorialInfoPanel::awake() {
    Publish(Instance);
    // Only the city text follows the population. The tip keeps the advice worked out at the last
    // Show, and a hidden panel skips the work because Show fills both labels again.
    Listen(PeopleManager::OnPeopleChanged, [this] {
        if (!hidden() && _cityText) _cityText->text = CityText();
    });
}

void TutorialInfoPanel::Show() {
    PanelBase::Show();
    Fill();
}

// A missing manager counts as 0 use, which is never above kBusy, so its advice is passed over.
// With all three missing the tip is to invite people.
void TutorialInfoPanel::Fill() {
    const double vehicles = VehiclesManager::Instance ? VehiclesManager::Instance->VehiclesUtilization() : 0;
    const double stores = BusinessesManager::Instance ? BusinessesManager::Instance->BusinessesUtilization() : 0;
    const double houses = HousesManager::Instance ? HousesManager::Instance->HousesUtilization() : 0;
    if (_tip) _tip->text = TipText(vehicles, stores, houses);
    if (_cityText) _cityText->text = CityText();
}

// The order of the tests is the priority, not the size of the shares: 0.8, 0.95, 0.2 still advises
// cars. The comparison is strict, so exactly 0.7 does not count as busy.
std::string TutorialInfoPanel::TipText(double vehiclesUtilization, double storesUtilization, double housesUtilization) {
    const auto advice = [](const char* term, int sprite) { return Format(Term(term) + " ", Tag(sprite)); };
    // The colour closes before the advice is added, so only the word and its colon are tinted.
    std::string tip = kTipTextColor + Term("Tips_Tip") + ": " + kEndColor;
    // A share that is not a number (no capacity at all) is never "above": the advice falls through.
    if (vehiclesUtilization > kBusy) return tip + advice("Tips_Buy", SpriteIndex::Vehicle);
    if (storesUtilization > kBusy) return tip + advice("Tips_Build", SpriteIndex::Store);
    if (housesUtilization > kBusy) return tip + advice("Tips_Build", SpriteIndex::House);
    return tip + advice("Tips_Invite", SpriteIndex::Citizens);
}

std::string TutorialInfoPanel::CityText() {
    const CityManager* cities = CityManager::instance;
    if (!cities) return {};
    std::string text = cities->CurrentCity.Name;
    // Without a next city there is no threshold to compare with, and the text stays a single line
    // with the name.
    if (const City* next = cities->NextCity())
        text += "\n" + Format("{0} / {1}", NumbersTools::MoneyShort(cities->CityValue()), NumbersTools::MoneyShort(next->MinPreviousCityValue));
    return text;
}

// ---------------------------------------------------------------------------------------------
// TutorialButton

TutorialButton& TutorialButton::Create(UIBuilder& hud) {
    constexpr float kSize = 130;
    UIBuilder b = hud.Child("TutorialButton").Anchor(Anchor::BottomLeft).Position(46 + kSize / 2, -120 - kSize / 2).Size(kSize, kSize);
    // The panel is looked up at each click, so the button may be built before the panel, and a
    // click without one does nothing.
    const RoundButton round = AddRoundButton(b, kBlue, Icon("InfoWhite"), 24, [] {
        if (TutorialInfoPanel::Instance) TutorialInfoPanel::Instance->Show();
    });
    TutorialButton& button = b.Add<TutorialButton>();
    button.tutorialIconImage = round.icon;
    button.tutorialInfoSprite = Icon("InfoWhite");
    button.completionSprite = Icon("Done");
    button.tutorialDoneSprite = Icon("Done");
    // Activating the object later runs onEnable, which needs the icon and sprites assigned above.
    b.object().SetActive(false);
    return button;
}

// Each enabling puts the info sprite back, so a completion or done sprite does not survive hiding
// and showing the button. The event pointer is read here too: if it is set while the button is
// already enabled, nothing listens until the next enabling.
void TutorialButton::onEnable() {
    if (tutorialIconImage) tutorialIconImage->sprite = tutorialInfoSprite;
    if (TutorialStepCompleted) ListenWhileEnabled(*TutorialStepCompleted, [] { engine::Log("show completion"); });
}

void TutorialButton::ShowCompletionSprite() {
    if (tutorialIconImage) tutorialIconImage->sprite = completionSprite;
}

void TutorialButton::ShowTutorialDoneSprite() {
    if (tutorialIconImage) tutorialIconImage->sprite = tutorialDoneSprite;
}

void TutorialButton::DeactivateTutorialButton() { object().SetActive(false); }

}  // namespace game
