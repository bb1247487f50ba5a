// The cooperative scheduler: runs routines in the update, slow-update and fixed segments.
// Timed waits sit in heaps ordered by wake time, so idle routines cost nothing per frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/sched/routine.h"
#include "engine/sched/routine_handle.h"
#include "engine/sched/segment.h"

namespace engine {

class Scheduler {
public:
    static constexpr double kSlowStepsPerSecond = 7.0;

    // Starts a routine bound to no component: only its handle, or Reset, ends it. The body runs at
    // once up to its first wait.
    static RoutineHandle Start(Routine routine, Segment segment = Segment::Update, std::string tag = "");
    static bool Stop(RoutineHandle handle);
    static bool IsRunning(RoutineHandle handle);
    static size_t runningCount();
    // Steps of a segment so far (frames for the update segment).
    static uint64_t stepCount(Segment segment);

    // --- driven by the runtime ---
    // A step of the segment begins: waits registered from now on resume at the next step at the earliest.
    static void BeginStep(Segment segment);
    // Resumes every routine of the segment whose wait is over.
    static void RunStep(Segment segment);
    // Game time passed: runs the slow steps that are due (7 per second; at most a few per frame).
    static int AdvanceSlowSegment(double gameDeltaSeconds);
    // Stops every routine and clears the queues and counters (shutdown, between tests).
    static void Reset();
};

}  // namespace engine
