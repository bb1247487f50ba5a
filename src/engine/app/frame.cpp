// The body of the game loop.
#include "engine/app/frame.h"

#include "engine/input/gestures.h"
#include "engine/scene/runtime.h"
#include "engine/time/clocks.h"
#include "engine/time/game_time.h"
#include "engine/tween/tweens.h"

namespace engine {

void StepFrame(double dt, const std::function<void()>& draw) {
    Clocks::Advance(dt);
    const int steps = Time::BeginFrame(dt);
    for (int i = 0; i < steps; ++i) {
        Time::BeginFixedStep();
        Runtime::FixedStep();
    }
    Gestures::Update();  // pinches and the per-frame touch-down, before components update
    Runtime::Update();
    Tweens::Update();
    if (draw) draw();
    Runtime::EndFrame();
}

}  // namespace engine
