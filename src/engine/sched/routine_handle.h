// A copyable handle to a started routine: ask whether it still runs, or stop it.
#pragma once

#include <cstdint>

namespace engine {

class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : id_(id) {}

    // True until the routine returns, throws, or is stopped.
    bool isRunning() const;
    // Stops the routine: its frame is destroyed at once (or, if the routine stops itself, as soon as
    // it next waits). No resumption follows. Harmless on a finished routine.
    void Stop() const;

    uint64_t id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

private:
    uint64_t id_ = 0;
};

}  // namespace engine
