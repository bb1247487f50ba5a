// Drives the engine's frame loop at a fixed frame length on the virtual clock, for tests.
#pragma once

#include <functional>

namespace testing_support {

// On construction: a clean engine (Runtime::Shutdown), virtual clocks and zeroed frame clocks.
// On destruction: Runtime::Shutdown again and back to the real clocks, so tests do not leak state.
class FrameStepper {
public:
    explicit FrameStepper(double frameSeconds = 1.0 / 60.0);
    ~FrameStepper();
    FrameStepper(const FrameStepper&) = delete;
    FrameStepper& operator=(const FrameStepper&) = delete;

    // One frame: the clocks advance, then fixed steps, Update and EndFrame as the game loop does.
    void Frame();
    void Frames(int count);
    // Frames until at least `seconds` of frame time have passed.
    void RunFor(double seconds);
    // Frames until `done` holds (checked before each frame); false if `maxFrames` ran out first.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 100000);

    double frameSeconds() const { return frameSeconds_; }
    void setFrameSeconds(double seconds) { frameSeconds_ = seconds; }
    long framesRun() const { return framesRun_; }

private:
    double frameSeconds_;
    long framesRun_ = 0;
};

}  // namespace testing_support
