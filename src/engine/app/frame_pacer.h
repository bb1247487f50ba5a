// The pace of a window's frames: the frame rate the game aims for and the wait that keeps a window
// from drawing faster (a swap that waits for the display does most of it where there is one).
#pragma once

namespace engine {

class FramePacer {
public:
    // The frame rate the game asks for at start-up; 0 or less: no limit beyond the display's.
    static void SetTargetFrameRate(int framesPerSecond) { target_ = framesPerSecond; }
    static int TargetFrameRate() { return target_; }

    // Called as a frame is about to begin at `now` (monotonic seconds): how long to wait first so
    // that frames begin at most `framesPerSecond` times a second. A frame that comes late starts the
    // next period from itself, so a hitch is never made up by a burst of quick frames.
    double WaitBeforeFrame(double now, int framesPerSecond);

private:
    static inline int target_ = 0;
    double next_ = 0;  // the earliest start of the next frame; 0 before the first
};

}  // namespace engine
