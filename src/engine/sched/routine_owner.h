// The routines and delayed calls started on one owner (a component): they end together with it.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/sched/routine.h"
#include "engine/sched/routine_handle.h"
#include "engine/sched/segment.h"

namespace engine {

namespace detail {
struct Task;
struct TaskLinks;  // links tasks into their owner's list (scheduler.cpp)
}

enum class RoutineKind : unsigned char {
    Routine = 1,      // started with StartRoutine
    DelayedCall = 2,  // started with Invoke / InvokeRepeating
};

class RoutineOwner {
public:
    RoutineOwner() = default;
    RoutineOwner(const RoutineOwner&) = delete;
    RoutineOwner& operator=(const RoutineOwner&) = delete;
    ~RoutineOwner() { StopAll(); }

    RoutineHandle Start(Routine routine, RoutineOptions options, RoutineKind kind = RoutineKind::Routine);
    // Stops the routine if this owner started it.
    bool Stop(RoutineHandle handle);
    size_t StopTagged(std::string_view tag, RoutineKind kind);
    size_t StopKind(RoutineKind kind);
    size_t StopAll();
    // The owner's object is deactivated: ends all but the routines marked to survive it.
    size_t StopDeactivationBound();
    bool AnyTagged(std::string_view tag, RoutineKind kind) const;
    bool AnyOfKind(RoutineKind kind) const;
    size_t count() const { return count_; }

private:
    friend struct detail::TaskLinks;
    size_t StopMatching(int kindMask, const std::string_view* tag, bool onlyDeactivationBound);

    detail::Task* head_ = nullptr;  // intrusive list: O(1) unlink when a routine ends
    size_t count_ = 0;
};

}  // namespace engine
