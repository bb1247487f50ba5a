// Frame stepping on the virtual clock.
#include "support/frame_stepper.h"

#include <cmath>

#include "engine/app/frame.h"
#include "engine/core/datetime.h"
#include "engine/scene/runtime.h"
#include "engine/time/clocks.h"
#include "engine/time/game_time.h"

namespace testing_support {

FrameStepper::FrameStepper(double frameSeconds) : frameSeconds_(frameSeconds) {
    engine::Runtime::Shutdown();
    engine::Clocks::UseVirtual(engine::DateTime(2024, 1, 1), 1000.0);
    engine::Time::Reset();
}

FrameStepper::~FrameStepper() {
    engine::Runtime::Shutdown();
    engine::Clocks::UseReal();
    engine::Time::Reset();
}

void FrameStepper::Frame() {
    // Frames, RunFor and RunUntil all step through here, so framesRun_ counts their frames too.
    engine::StepFrame(frameSeconds_);
    ++framesRun_;
}

void FrameStepper::Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

void FrameStepper::RunFor(double seconds) {
    // Rounds up to whole frames: 0.05 s at 0.02 s a frame is 2.5, so 3 frames. The small
    // subtraction stops a quotient that rounding error lifted just above a whole number from
    // costing an extra frame.
    const long frames = static_cast<long>(std::ceil(seconds / frameSeconds_ - 1e-9));
    for (long i = 0; i < frames; ++i) Frame();
}

bool FrameStepper::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Frame();
    }
    // Checked once more so that a condition met by the last allowed frame still counts.
    return done();
}

}  // namespace testing_support
