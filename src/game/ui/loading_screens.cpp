// The start-up screen and the city-loading message.
#include "game/ui/loading_screens.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/format.h"
#include "engine/core/random.h"
#include "engine/l10n/localization.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/sched/waits.h"
#include "engine/time/game_time.h"
#include "engine/tween/tweens.h"
#include "engine/ui/builder.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/city_manager.h"
#include "game/core/prestidge_manager.h"
#include "game/core/startup_loader.h"
#include "game/platform/gdpr.h"
#include "game/platform/sfx_manager.h"
#include "game/ui/hud_style.h"
#include "game/ui/widgets.h"

namespace game {

using namespace hud;

std::string LoadingCar::HintTermForThisLaunch() {
    // The sound-effects option is stored once the game has run: from then on, a hint.
    if (!engine::Prefs::Current().HasKey("SFX")) return kTitleTerm;
    return "Loading_Hint" + std::to_string(1 + engine::Random::Range(0, kHintCount));
}

LoadingCar& LoadingCar::Create(engine::Scene* scene) {
    UIBuilder canvas = UIBuilder::NewCanvas("LoadingScreen", 200, scene);
    LoadingCar& screen = canvas.Add<LoadingCar>();
    // The sky over the island, the car in the middle with its bubble, the line under it, the
    // loading's progress, and the spinner under the card.
    UIBuilder sky = canvas.Child("Sky").Stretch().WithImage(kBlue).WithButton();
    UIBuilder card = sky.Child("Card").Size(760, 620).Position(0, -40);
    AddShadow(card);
    card.WithImage(Icon("RoundedPanel"), kWhite, true);
    UIBuilder car = card.Child("Car").Anchor(Anchor::Top).Position(0, 70).Size(240, 240).WithImage(Icon("Car"), kAccent);
    Quiet(car);
    screen._vehicleRenderer = &car.image();
    // Its laugh: a face in a speech bubble over the car's front.
    UIBuilder quote = card.Child("Quote").Anchor(Anchor::Top).Position(175, 0).Size(150, 150).Active(false);
    UIBuilder laugh = quote.Child("Laugh").Stretch().WithImage(Icon("EmojiLaugh1"));
    laugh.image().preserveAspect = true;
    Quiet(laugh);
    screen._quote = &quote.object();
    screen._laughQuote = &laugh.image();
    UIBuilder line = card.Child("Hint").Anchor(Anchor::StretchTop).Position(0, 340).Size(-100, 150)
                         .WithLabel("", 52, TextAlign::Center, kInk);
    Quiet(line);
    line.label().wordWrap = true;
    screen._hintsText = &line.label();
    UIBuilder track = card.Child("Progress").Anchor(Anchor::StretchBottom).Position(0, -70).Size(-140, 40);
    screen._progress = &AddFillBar(track);
    screen._progress->BarBackGroundColor = kBarTrack;
    UIBuilder spinner = sky.Child("Spinner").Position(0, 420).Size(120, 120).WithImage(Icon("Spinner"), kWhite);
    Quiet(spinner);
    screen._spinner = &spinner.Add<LoadingImage>();
    screen._spinner->SpinnerImage = &spinner.image();
    return screen;
}

void LoadingCar::start() {
    const std::string term = HintTermForThisLaunch();
    if (_hintsText) _hintsText->text = term == kTitleTerm ? "<b>" + engine::Term(term) + "</b>" : engine::Term(term);
    // Until the options screen stores the sound-effects option, the first start stores its default
    // (on), so that the next start knows the game has run.
    if (!engine::Prefs::Current().HasKey("SFX")) engine::Prefs::Current().SetInt("SFX", 1);
    GDPR::SetAccepted(true);
    StartRoutine(Greet());
}

engine::Routine LoadingCar::Greet() {
    // The loader starts its loads on the first frame; the car laughs on the next.
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    if (_quote) _quote->SetActive(true);
    if (_vehicleRenderer)
        engine::Tweens::PunchPosition(_vehicleRenderer->transform(), {0, -kHopHeight, 0}, kHopSeconds, 2, 0.5f);
    if (engine::Prefs::Current().GetInt("SFX", 1) > 0) SfxManager::Play(kHappyHorn);
}

bool LoadingCar::Greeting() const { return _vehicleRenderer && engine::Tweens::IsTweening(_vehicleRenderer->transform()); }

void LoadingCar::update() {
    if (_progress && StartupLoader::Instance) _progress->SetBarValue(StartupLoader::Instance->progress());
}

void LoadingImage::update() { Turn(AddRotation * static_cast<float>(engine::Time::deltaTime()) * stepInterval); }

void LoadingImage::Animate() { Turn(AddRotation); }

void LoadingImage::Turn(glm::vec3 by) {
    engine::Transform& spun = SpinnerImage ? SpinnerImage->transform() : transform();
    glm::vec3 angles = spun.localEulerAngles() + by;
    angles.z = std::fmod(angles.z, 360.0f);
    spun.setLocalEulerAngles(angles);
}

LoadingUI& LoadingUI::Create(engine::Scene* scene) {
    UIBuilder canvas = UIBuilder::NewCanvas("LoadingMessage", 80, scene);
    engine::DontDestroyOnLoad(canvas.object());
    UIBuilder root = canvas.Child("Loading").Stretch().WithGroup(0);
    UIBuilder curtain = root.Child("Curtain").Stretch().WithImage(kDim).WithButton();
    UIBuilder picture = root.Child("Picture").Position(0, -130).Size(200, 200).WithImage(Icon("IslandMapIcon"));
    Quiet(picture);
    UIBuilder text = root.Child("Text").Position(0, 110).Size(900, 200).WithLabel("", 64, TextAlign::Center, kWhite);
    Quiet(text);
    text.label().wordWrap = true;
    LoadingUI& ui = canvas.Add<LoadingUI>();
    ui._group = &root.Get<engine::ui::CanvasGroup>();
    ui._curtain = &curtain.image();
    ui._image = &picture.image();
    ui._text = &text.label();
    // Hidden, it is not there at all: nothing of it can take a touch.
    root.object().SetActive(false);
    return ui;
}

void LoadingUI::awake() {
    Publish(Instance);
    // A move or a prestige loads the next city alone; its game manager's start ends the message.
    Listen(CityManager::OnCityPrestige, [this] {
        const std::string name = CityManager::instance ? CityManager::instance->CurrentCity.Name : std::string();
        ShowLoadingMessage(engine::Format(engine::Term("City_Loading"), "\n" + name), true);
    });
    Listen(PrestidgeManager::OnPrestige, [this] { ShowLoadingMessage(engine::Term("City_LoadingCity"), false); });
    Listen(CityManager::CityLoaded, [this] { HideLoadingMessage(); });
}

void LoadingUI::ShowLoadingMessage(const std::string& message, bool withPicture) {
    showing_ = true;
    ++shown_;
    if (_text) _text->text = "<b>" + message + "</b>";
    if (_image) _image->setEnabled(withPicture);
    if (!_group) return;
    _group->object().SetActive(true);  // its curtain takes the touches while the city loads
    engine::ui::CanvasGroup* group = _group;
    engine::Tweens::Kill(group);
    engine::Tweens::To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 1.0f, kShowSeconds)
        .SetTarget(group)
        .SetUnscaledTime();
}

void LoadingUI::HideLoadingMessage() {
    if (!showing_) return;
    showing_ = false;
    if (!_group) return;
    engine::ui::CanvasGroup* group = _group;
    engine::Tweens::Kill(group);
    engine::Tweens::To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 0.0f, kShowSeconds)
        .SetTarget(group)
        .SetUnscaledTime()
        .SetDelay(kHideDelay)
        .OnComplete([this] {
            if (!showing_ && _group) _group->object().SetActive(false);
        });
}

void LoadingUI::DumpState(nlohmann::json& out) const { 
    out["LoadingUI"]["Showing"] = showing_;
    out["LoadingUI"]["Shown"] = shown_;
}

}  // namespace game
