// What a routine can wait for: `co_await Seconds(0.05)`, `co_await NextFrame()`, `co_await Until(pred)` ...
// Each wait resumes the routine in its own segment, at the earliest on that segment's next step.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/sched/routine_handle.h"

namespace engine {

namespace detail {
// Registrations with the scheduler for the routine running now (defined in scheduler.cpp).
void WaitGameSeconds(std::coroutine_handle<> h, double seconds);
void WaitRealSeconds(std::coroutine_handle<> h, double seconds);
void WaitSteps(std::coroutine_handle<> h, int64_t steps);
void WaitUntil(std::coroutine_handle<> h, std::function<bool()> predicate);
void WaitRoutine(std::coroutine_handle<> h, uint64_t routineId);
}  // namespace detail

// Game seconds (scaled time; the fixed clock in the fixed segment). Zero still waits one step.
struct Seconds {
    double seconds;
    explicit Seconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { detail::WaitGameSeconds(h, seconds); }
    void await_resume() const noexcept {}
};

// Real seconds since start-up (unscaled; time in the background does not count).
struct RealSeconds {
    double seconds;
    explicit RealSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { detail::WaitRealSeconds(h, seconds); }
    void await_resume() const noexcept {}
};

// `n` steps of the routine's segment: frames in the update segment, slow steps in the slow one,
// fixed steps in the fixed one. Frames(0) does not wait.
struct Frames {
    int64_t count;
    explicit Frames(int64_t n) : count(n) {}
    bool await_ready() const noexcept { return count <= 0; }
    void await_suspend(std::coroutine_handle<> h) const { detail::WaitSteps(h, count); }
    void await_resume() const noexcept {}
};

// One step of the routine's segment (the next frame in the update segment).
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { detail::WaitSteps(h, 1); }
    void await_resume() const noexcept {}
};

// Until the predicate holds; checked once per step of the segment. Does not wait when it holds already.
struct Until {
    std::function<bool()> predicate;
    explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return !predicate || predicate(); }
    void await_suspend(std::coroutine_handle<> h) { detail::WaitUntil(h, std::move(predicate)); }
    void await_resume() const noexcept {}
};

// Until another routine ends (returns, throws or is stopped). Does not wait when it has ended.
struct WaitFor {
    RoutineHandle routine;
    explicit WaitFor(RoutineHandle h) : routine(h) {}
    bool await_ready() const { return !routine.isRunning(); }
    void await_suspend(std::coroutine_handle<> h) const { detail::WaitRoutine(h, routine.id()); }
    void await_resume() const noexcept {}
};

}  // namespace engine
