// The coin burst, the floating reward labels and the HUD's hiding.
#include "game/ui/reward_effects.h"

#include <glm/vec3.hpp>

#include "engine/core/random.h"
#include "engine/input/gestures.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/sched/waits.h"
#include "engine/tween/tweens.h"
#include "engine/ui/builder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "game/platform/sfx_manager.h"
#include "game/progression/zeb_reward.h"
#include "game/ui/hud_style.h"

namespace game {

using namespace hud;

float GoldRewardAnimation::RandomizeTime(float time, float randomizeValue) {
    const float spread = time * randomizeValue;
    return time + engine::Random::Range(-spread, spread);
}

void GoldRewardAnimation::awake() {
    for (engine::ui::Image* coin : rewardImages) coin->object().SetActive(false);
    Listen(ZebReward::OnGiveGoldReward, [this](double value) { GiveGoldReward(value); });
}

void GoldRewardAnimation::GiveGoldReward(double value) {
    if (!(value >= kMinimumGold)) return;
    ++bursts_;
    for (engine::ui::Image* coin : rewardImages) StartRoutine(Coin(coin));
}

engine::Routine GoldRewardAnimation::Coin(engine::ui::Image* coin) {
    engine::SceneObject& object = coin->object();
    engine::Tweens::Kill(&object);
    const glm::vec3 origin = goldRewardParent ? goldRewardParent->transform().localPosition() : glm::vec3(0);
    object.transform().setLocalPosition(origin);
    object.SetActive(true);
    const float half = squareWidth / 2;
    const glm::vec3 to(engine::Random::Range(-half, half), engine::Random::Range(-half, half), 0);
    const float move = RandomizeTime(moveTime, 0.8f);
    engine::Tweens::LocalMoveTo(object.transform(), to, move).SetEase(engine::Ease::OutQuart);
    // The coin lands, rests, then chimes and goes.
    co_await engine::Seconds(move + RandomizeTime(idleTime, 0.8f));
    SfxManager::PlayRandom("UIGoldRewardCollect");
    co_await engine::Seconds(0.1);
    object.SetActive(false);
}

void RewardsTexts::awake() { Publish(instance); }

engine::ui::Label* RewardsTexts::Next() {
    if (texts.empty()) return nullptr;
    currentText = (currentText + 1) % static_cast<int>(texts.size());
    return texts[currentText];
}

void RewardsTexts::ShowRewardText(ZebReward reward, glm::vec2 screenPosition) {
    engine::ui::Label* label = Next();
    if (!label) return;
    label->text = "<b>" + reward.ToString() + "</b>";
    reward.GiveReward(false, false);
    // Window pixels to the canvas's centre-based reference pixels (y grows downwards on both).
    glm::vec2 at = screenPosition;
    if (canvas && canvas->scaleFactor() > 0) at = screenPosition / canvas->scaleFactor() - canvas->size() / 2.0f;
    engine::SceneObject& object = label->object();
    engine::Tweens::Kill(&object);
    object.SetActive(true);
    object.transform().setLocalPosition(glm::vec3(at, 0));
    // Up the screen: towards smaller y.
    engine::Tweens::LocalMoveTo(object.transform(), glm::vec3(at.x, at.y - kRise, 0), kSeconds);
    uses_.resize(texts.size());
    StartRoutine(Float(label, ++uses_[currentText]));
}

engine::Routine RewardsTexts::Float(engine::ui::Label* label, int use) {
    co_await engine::Seconds(kSeconds);
    // A label reused meanwhile by a newer reward belongs to that one now: only its own end hides it.
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == label && uses_[i] != use) co_return;
    label->object().SetActive(false);
}

void DisableHUD::awake() {
    // Only a press on the city hides the HUD: a finger held on a button (the promote button is held
    // to keep inviting) must not make the whole HUD vanish under it.
    Listen(engine::Gestures::OnLongTap, [this](const engine::TouchInfo& touch) {
        if (touch.duration > kHoldSeconds && !touch.overUI) HideUI();
    });
    Listen(engine::Gestures::OnTouchStart, [this](const engine::TouchInfo&) { ShowUI(); });
}

void DisableHUD::HideUI() {
    _hidden = true;
    if (_canvasGroup) _canvasGroup->alpha = 0;
}

void DisableHUD::ShowUI() {
    if (!_hidden) return;
    _hidden = false;
    if (_canvasGroup) _canvasGroup->alpha = 1;
}

void GoldRewardAnimation::DumpState(nlohmann::json& out) const { out["GoldRewardAnimation"]["Bursts"] = bursts_; }
void DisableHUD::DumpState(nlohmann::json& out) const { out["DisableHUD"]["Hidden"] = _hidden; }

void CreateRewardEffects(engine::Scene* scene, engine::SceneObject& hudCanvas) {
    UIBuilder canvas = UIBuilder::NewCanvas("RewardEffects", 50, scene);
    engine::DontDestroyOnLoad(canvas.object());
    // The coins burst from the top bar's gold.
    UIBuilder origin = canvas.Child("GoldOrigin").Position(0, -760).Size(10, 10);
    GoldRewardAnimation& burst = canvas.Add<GoldRewardAnimation>();
    burst.goldRewardParent = &origin.object();
    burst.squareWidth = canvas.Get<engine::ui::Canvas>().size().x;
    for (int i = 0; i < GoldRewardAnimation::kCoins; ++i) {
        UIBuilder coin = canvas.Child("Coin").Size(90, 90).WithImage(Icon("Gold"));
        Quiet(coin);
        burst.rewardImages.push_back(&coin.image());
        coin.object().SetActive(false);
    }
    RewardsTexts& labels = canvas.Add<RewardsTexts>();
    labels.canvas = &canvas.Get<engine::ui::Canvas>();
    for (int i = 0; i < 3; ++i) {
        UIBuilder text = canvas.Child("RewardText").Size(500, 90).WithLabel("", 60, TextAlign::Center, kWhite);
        OneLine(Quiet(text));
        labels.texts.push_back(&text.label());
        text.object().SetActive(false);
    }
    // The HUD's hiding works on the HUD canvas's own group.
    engine::ui::CanvasGroup* group = hudCanvas.GetComponent<engine::ui::CanvasGroup>();
    if (!group) group = &hudCanvas.AddComponent<engine::ui::CanvasGroup>(1.0f);
    DisableHUD& hide = hudCanvas.AddComponent<DisableHUD>();
    hide._canvasGroup = group;
}

}  // namespace game
