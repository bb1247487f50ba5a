// The coroutine type of routines: `Routine Blink() { for (;;) { Toggle(); co_await Seconds(0.5); } }`.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

// A routine body. It does nothing until started on a component (StartRoutine) or the scheduler,
// or awaited by another routine (`co_await Child();` runs the child to its end, then continues).
// Destroying the Routine destroys its frame, and with it any nested routine it is awaiting.
//
// Beware of capturing lambdas: `[this] () -> Routine {...}()` keeps its captures in the lambda
// object, which dies at once. Write a member function returning Routine, or pass values as parameters.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        // A nested routine hands control straight back to the routine awaiting it.
        std::coroutine_handle<> await_suspend(Handle h) noexcept {
            auto next = h.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };

    struct promise_type {
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if nested
        std::exception_ptr exception;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }
    };

    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
            child.promise().continuation = parent;
            return child;  // runs the child now, on the same task
        }
        void await_resume() const {
            // A failure inside the child surfaces in the parent, which may catch it.
            if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
        }
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }
    // The exception that ended the body, if any.
    std::exception_ptr exception() const { return handle_ ? handle_.promise().exception : nullptr; }

    NestedAwaiter operator co_await() && noexcept { return NestedAwaiter{handle_}; }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

}  // namespace engine
