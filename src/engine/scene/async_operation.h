// The handle of a scene load or unload that runs over frames: progress, held activation, done.
#pragma once

#include <cstdint>

namespace engine {

namespace detail {
struct SceneRegistry;
}

class AsyncOperation {
public:
    // 0 when requested; 0.9 when built and waiting for activation; 1 when done.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // True when the scene was not registered (or, for an unload, not loaded). Such operations are done at once.
    bool failed() const { return failed_; }
    int buildIndex() const { return buildIndex_; }

    // While false, a load stops at 0.9. Held loads activate in the order they were allowed.
    bool allowSceneActivation() const { return allow_; }
    void setAllowSceneActivation(bool allow);

    explicit AsyncOperation(int buildIndex) : buildIndex_(buildIndex) {}

private:
    friend struct detail::SceneRegistry;
    int buildIndex_;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    bool allow_ = true;
    uint64_t allowOrder_ = 0;
};

}  // namespace engine
