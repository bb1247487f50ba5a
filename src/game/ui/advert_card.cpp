// The simulated advert's card.
#include "game/ui/advert_card.h"

#include <cmath>

#include "engine/core/format.h"
#include "engine/l10n/localization.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/time/game_time.h"
#include "engine/ui/builder.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/ui/hud_style.h"
#include "game/platform/ads_manager.h"
#include "services/simulated_adverts.h"

namespace game {

using engine::text::TextAlign;
using engine::ui::Anchor;
using engine::ui::UIBuilder;
using namespace hud;

// Covers the game with a full-screen advert while a simulated network plays one, and advances both
// networks' clock. Create builds the canvas once and leaves its Screen child inactive; from then
// on update steps the networks, asks Playing which one shows, and switches and fills the screen
// accordingly. The close button asks Playing too, so it acts on whichever advert is up at the tap.
// The component sits on the canvas object rather than on Screen, so hiding the screen does not
// stop update.
AdvertCard& AdvertCard::Create(engine::Scene* scene, services::SimulatedAdvertNetworks& adverts) {
    UIBuilder canvas = UIBuilder::NewCanvas("Advert", 100, scene);
    engine::DontDestroyOnLoad(canvas.object());
    AdvertCard& card = canvas.Add<AdvertCard>();
    // Held as a bare pointer, so the networks must outlive the card.
    card._adverts = &adverts;

    // Full screen and opaque, as a phone's advert is: no touch reaches the game below.
    UIBuilder screen = canvas.Child("Screen").Stretch().WithImage(kInk).WithButton();
    UIBuilder face = screen.Child("Card").Size(900, 760);
    const PanelFrame frame = AddPanelFrame(face, engine::Term("Ads_Title"), PanelFrameLook{.shadow = true});
    UIBuilder body = face.Child("Body").Anchor(Anchor::StretchTop).Position(0, 190).Size(-120, 260)
                         .WithLabel(engine::Term("Ads_StandIn"), 48, TextAlign::Center, kSoftInk);
    Quiet(body);
    body.label().wordWrap = true;
    card._placement = &OneLine(face.Child("Placement").Anchor(Anchor::StretchTop).Position(0, 470).Size(-120, 60)
                                   .WithLabel("", 38, TextAlign::Center, kSoftInk)).label();
    card._countdown = &OneLine(face.Child("Countdown").Anchor(Anchor::StretchBottom).Position(0, -70).Size(-120, 110)
                                   .WithLabel("", 64, TextAlign::Center, kInk)).label();
    frame.close->OnClick.Subscribe([&card] {
        if (services::SimulatedAdvertNetwork* playing = card.Playing()) playing->Close();
    });
    // The whole screen rather than the framed face, so hiding it also removes the backdrop and the
    // button that catches touches.
    card._card = &screen.object();
    screen.object().SetActive(false);
    return card;
}

// Mediation wins if both networks show at once; null means that no advert is up.
services::SimulatedAdvertNetwork* AdvertCard::Playing() const {
    if (!_adverts) return nullptr;
    if (_adverts->mediation.Showing()) return &_adverts->mediation;
    if (_adverts->fallback.Showing()) return &_adverts->fallback;
    return nullptr;
}

void AdvertCard::update() {
    if (!_adverts || !_card) return;
    // The adverts' own clock: real time, as a phone's advert plays whatever the game does.
    _adverts->Update(engine::Time::unscaledDeltaTime());
    // Asked after the clock has moved, so an advert that ends in this step is hidden in the same
    // frame.
    services::SimulatedAdvertNetwork* playing = Playing();
    const bool showing = playing != nullptr;
    if (_card->activeSelf() != showing) _card->SetActive(showing);
    if (!showing) return;
    if (_placement) _placement->text = AdsManager::lastPlacement;
    // Rounded up, so 4.2 seconds left reads 5 and 0 appears only once no time remains.
    if (_countdown)
        _countdown->text = "<b>" + engine::Format(engine::Term("Ads_RewardIn"), static_cast<int>(std::ceil(playing->SecondsLeft()))) + "</b>";
}

}  // namespace game
