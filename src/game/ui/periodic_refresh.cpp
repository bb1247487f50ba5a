// The "refresh while shown" routine of panels.
#include "game/ui/periodic_refresh.h"
#include <utility>
#include "engine/sched/routine.h"
#include "engine/sched/waits.h"

namespace game {

namespace {
// Waits before calling, so each pass is one pause and then one refresh. The loop has no exit of
// its own and runs until its owner stops the routine.
engine::Routine CallEvery(double seconds, std::function<void()> refresh) {
    for (;;) {
        co_await engine::Seconds(seconds);
        refresh();
    }
}
}  // namespace

void StartPeriodicRefresh(engine::Component& owner, engine::RoutineHandle& handle, double seconds, std::function<void()> refresh,
                          engine::RoutineOptions options) {
    // Stopping first keeps a second start on the same handle from leaving two loops.
    owner.StopRoutine(handle);
    handle = owner.StartRoutine(CallEvery(seconds, std::move(refresh)), std::move(options));
}

void StopPeriodicRefresh(engine::Component& owner, engine::RoutineHandle& handle) {
    owner.StopRoutine(handle);
    handle = {};
}

}  // namespace game
