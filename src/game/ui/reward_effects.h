// The HUD's reward effects and its hiding: a burst of coins when gold is granted, short labels that
// float up from where a reward was caught, and the whole HUD hidden by a long press until the next
// touch.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/app/state_dump.h"
#include "engine/scene/component.h"
#include "engine/sched/routine.h"

namespace engine {
class Scene;
}
namespace engine::ui {
class Canvas;
class CanvasGroup;
class Image;
class Label;
}  // namespace engine::ui

namespace game {

class ZebReward;

// Coins fly out from `goldRewardParent`, rest, chime and vanish, for every grant of 10 gold or more.
class GoldRewardAnimation : public engine::Component, public engine::IStateDump {
public:
    static constexpr double kMinimumGold = 10;
    static constexpr int kCoins = 12;

    engine::SceneObject* goldRewardParent = nullptr;
    std::vector<engine::ui::Image*> rewardImages;
    float moveTime = 1, idleTime = 0.8f;
    float squareWidth = 1080;  // the canvas's reference width

    void GiveGoldReward(double value);
    // `time` ± up to `time` × `randomizeValue`, uniformly.
    static float RandomizeTime(float time, float randomizeValue);
    int Bursts() const { return bursts_; }
    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override;

private:
    engine::Routine Coin(engine::ui::Image* coin);
    int bursts_ = 0;
};

// A pool of labels; each reward shown takes the next, wrapping round (one still floating is reused).
class RewardsTexts : public engine::Component {
public:
    static constexpr float kRise = 50, kSeconds = 1;
    static inline RewardsTexts* instance = nullptr;

    std::vector<engine::ui::Label*> texts;
    int currentText = -1;
    engine::ui::Canvas* canvas = nullptr;

    // Grants `reward` quietly (no sound, no message) and floats its text up from `screenPosition`
    // (window pixels, origin top left).
    void ShowRewardText(ZebReward reward, glm::vec2 screenPosition);
    engine::ui::Label* Next();

protected:
    void awake() override;

private:
    engine::Routine Float(engine::ui::Label* label, int use);
    std::vector<int> uses_;  // how often each label was taken
};

// On the HUD canvas: a long press (held more than 2 s) fades the whole HUD out; the next touch brings
// it back.
class DisableHUD : public engine::Component, public engine::IStateDump {
public:
    static constexpr float kHoldSeconds = 2;
    engine::ui::CanvasGroup* _canvasGroup = nullptr;
    bool _hidden = false;

    void HideUI();
    void ShowUI();
    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override;
};

// The coins and labels on a canvas of their own over the HUD, and the HUD's hiding on `hudCanvas`.
void CreateRewardEffects(engine::Scene* scene, engine::SceneObject& hudCanvas);

}  // namespace game
