// The interstitial curtain.
#include "game/ui/interstitial_curtain.h"

#include "engine/core/log.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/builder.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "game/platform/ads_manager.h"
#include "game/ui/hud_style.h"

namespace game {

// The canvas carries the component and the child "Curtain" the fade. The curtain starts both clear
// and with its image disabled, the state HideCurtain returns to.
InterstitialCurtain& InterstitialCurtain::Create(engine::Scene* scene) {
    // Over the HUD and its messages, under the advert itself.
    engine::ui::UIBuilder canvas = engine::ui::UIBuilder::NewCanvas("InterstitialCurtain", 90, scene);
    // Without this a scene change would destroy the curtain, and onDestroy would unhook it from
    // the adverts.
    engine::DontDestroyOnLoad(canvas.object());
    engine::ui::UIBuilder root = canvas.Child("Curtain").Stretch().WithGroup(0);
    engine::ui::UIBuilder black = root.Child("Black").Stretch().WithImage(hud::kBlackout).WithButton();
    InterstitialCurtain& curtain = canvas.Add<InterstitialCurtain>();
    curtain._canvasGroup = &root.Get<engine::ui::CanvasGroup>();
    curtain._curtain = &black.image();
    curtain._curtain->setEnabled(false);
    return curtain;
}

void InterstitialCurtain::awake() {
    Publish(Instance);
    // The callbacks look Instance up at each call and capture nothing, so they hold no pointer to
    // a particular curtain.
    AdsManager::Curtain = {[] {
                               if (Instance) Instance->ShowCurtain();
                           },
                           [] {
                               if (Instance) Instance->HideCurtain();
                           }};
}

void InterstitialCurtain::onDestroy() { AdsManager::Curtain = {}; }

void InterstitialCurtain::ShowCurtain() {
    engine::Log("show curtain");
    if (!_curtain || !_canvasGroup) return;
    _curtain->setEnabled(true);
    engine::ui::CanvasGroup* group = _canvasGroup;
    // A fade still running from an earlier call would go on writing alpha, so it is ended before
    // alpha is reset.
    engine::Tweens::Kill(group);
    group->alpha = 0;
    // The group is the tween's target so that Kill can find it, and unscaled time lets the fade
    // run while game time is stopped.
    engine::Tweens::To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 1.0f, kFadeSeconds)
        .SetTarget(group)
        .SetUnscaledTime();
}

void InterstitialCurtain::HideCurtain() {
    engine::Log("hide curtain");
    if (!_curtain || !_canvasGroup) return;
    // The curtain goes at once, without a fade. Killing the tween first keeps it from raising
    // alpha again afterwards.
    engine::Tweens::Kill(_canvasGroup);
    _curtain->setEnabled(false);
    _canvasGroup->alpha = 0;
}

// True from the start of the fade, not from full black.
bool InterstitialCurtain::Shown() const { return _curtain && _curtain->enabled(); }

}  // namespace game
