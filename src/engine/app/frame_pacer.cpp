// The wait before each frame of a paced window.
#include "engine/app/frame_pacer.h"

namespace engine {

double FramePacer::WaitBeforeFrame(double now, int framesPerSecond) {
    if (framesPerSecond <= 0) {
        next_ = 0;
        return 0;
    }
    const double period = 1.0 / framesPerSecond;
    const double start = next_ > now ? next_ : now;
    next_ = start + period;
    return start - now;
}

}  // namespace engine
