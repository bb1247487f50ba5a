// What the player sees while the game starts (the start-up screen: the game's title on the first
// launch, a hint after that, the loading's progress, a spinner and the greeting car) and while it
// moves to another city (the loading message over a curtain).
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/app/state_dump.h"
#include "engine/scene/component.h"
#include "engine/sched/routine.h"

namespace engine {
class Scene;
class SceneObject;
}
namespace engine::ui {
class CanvasGroup;
class Image;
class Label;
}  // namespace engine::ui

namespace game {

class ProgressBar;

// A spinner: turns its image about the view axis by AddRotation × stepInterval a second (-36° by
// default).
class LoadingImage : public engine::Component {
public:
    engine::ui::Image* SpinnerImage = nullptr;
    float stepInterval = 0.1f;
    glm::vec3 AddRotation{0, 0, -360};

    // One whole step at once.
    void Animate();

protected:
    void update() override;

private:
    void Turn(glm::vec3 by);
};

// The start-up screen on the loading scene; it goes when the loading scene is unloaded. The loading
// itself is the start-up loader's; this shows its progress, and the car greets the player with a
// laugh, a hop and its horn while the scenes load.
class LoadingCar : public engine::Component {
public:
    static constexpr const char* kTitleTerm = "Loading_Title";
    static constexpr int kHintCount = 6;  // the terms "Loading_Hint1" … "Loading_Hint6"
    static constexpr const char* kHappyHorn = "WorldCarHornHappy";
    static constexpr float kHopHeight = 50, kHopSeconds = 0.6f;

    static LoadingCar& Create(engine::Scene* scene);

    engine::ui::Label* _hintsText = nullptr;
    ProgressBar* _progress = nullptr;
    engine::ui::Image* _vehicleRenderer = nullptr;  // the car
    engine::SceneObject* _quote = nullptr;           // its speech bubble, shown with the laugh
    engine::ui::Image* _laughQuote = nullptr;        // what the bubble holds
    LoadingImage* _spinner = nullptr;

    // The title on the very first launch (no "SFX" preference stored yet), else a random hint.
    static std::string HintTermForThisLaunch();
    // The car is still hopping.
    bool Greeting() const;

protected:
    void start() override;
    void update() override;

private:
    engine::Routine Greet();
};

// The loading message over a curtain while another city loads: shown when the player moves on or
// prestiges, hidden once the new city runs.
class LoadingUI : public engine::Component, public engine::IStateDump {
public:
    static constexpr float kShowSeconds = 0.2f, kHideDelay = 0.1f;
    static inline LoadingUI* Instance = nullptr;

    // A canvas of its own over the HUD; it lives for the whole run.
    static LoadingUI& Create(engine::Scene* scene);

    engine::ui::Image* _curtain = nullptr;
    engine::ui::Label* _text = nullptr;
    engine::ui::Image* _image = nullptr;
    engine::ui::CanvasGroup* _group = nullptr;

    void ShowLoadingMessage(const std::string& text, bool withPicture);
    void HideLoadingMessage();
    bool Showing() const { return showing_; }
    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override;

private:
    bool showing_ = false;
    int shown_ = 0;  // messages shown this run
};

}  // namespace game
