// The "refresh while shown" routine of panels: calls a refresh at a steady pace, from showing until hiding.
#pragma once

#include <functional>
#include "engine/scene/component.h"
#include "engine/sched/routine_handle.h"
#include "engine/sched/segment.h"

namespace game {

// (Re)starts `handle` on `owner`: `refresh` is called every `seconds` of game time, the first call one
// pace after the start (callers refresh at once themselves).
void StartPeriodicRefresh(engine::Component& owner, engine::RoutineHandle& handle, double seconds, std::function<void()> refresh,
                          engine::RoutineOptions options = {});
// Ends what StartPeriodicRefresh started (on hiding); harmless when nothing runs.
void StopPeriodicRefresh(engine::Component& owner, engine::RoutineHandle& handle);

}  // namespace game
