// Multicast events with snapshot dispatch: managers publish changes as static events, views subscribe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A token naming one subscription; ids are unique across all events of the run.
struct Subscription {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(Subscription, Subscription) = default;
};

namespace detail {
// The part of an event a ScopedSubscription needs, without knowing the handler's signature.
class EventCoreBase {
public:
    virtual ~EventCoreBase() = default;
    virtual bool Remove(uint64_t id) = 0;

protected:
    static uint64_t NextSubscriptionId() {
        static uint64_t next = 0;
        return ++next;
    }
};

template <class... Args>
class EventCore final : public EventCoreBase {
public:
    using Handler = std::function<void(Args...)>;

    uint64_t Add(Handler handler) {
        if (!handler) return 0;
        const uint64_t id = NextSubscriptionId();
        // Each slot lives on the heap so that the handler being called keeps its address while
        // other handlers subscribe (the vector may grow during a dispatch).
        slots_.push_back(std::make_unique<Slot>(Slot{id, std::move(handler)}));
        ++live_;
        return id;
    }

    bool Remove(uint64_t id) override {
        for (size_t i = 0; i < slots_.size(); ++i) {
            Slot& s = *slots_[i];
            if (s.id != id) continue;
            s.id = 0;  // never called again, even later in a dispatch already running
            --live_;
            if (depth_ > 0) {
                // The handler may be the one running right now: free it when the dispatch ends.
                hasDead_ = true;
            } else {
                slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return true;
        }
        return false;
    }

    template <class... A>
    void Dispatch(A&&... args) {
        // Handlers added during this dispatch sit past `count` and wait for the next one.
        const size_t count = slots_.size();
        ++depth_;
        struct DepthGuard {
            EventCore* core;
            ~DepthGuard() {
                if (--core->depth_ == 0 && core->hasDead_) core->Compact();
            }
        } guard{this};
        for (size_t i = 0; i < count; ++i) {
            Slot& s = *slots_[i];
            if (s.id != 0) s.handler(args...);
        }
    }

    size_t live() const { return live_; }

    void Clear() {
        for (auto& s : slots_) s->id = 0;
        live_ = 0;
        if (depth_ > 0) hasDead_ = true;
        else slots_.clear();
    }

private:
    struct Slot {
        uint64_t id;
        Handler handler;
    };

    void Compact() {
        hasDead_ = false;
        std::erase_if(slots_, [](const std::unique_ptr<Slot>& s) { return s->id == 0; });
    }

    std::vector<std::unique_ptr<Slot>> slots_;
    size_t live_ = 0;
    int depth_ = 0;
    bool hasDead_ = false;
};
}  // namespace detail

// Leaves its subscription when it goes out of scope. Movable, not copyable. Safe to outlive the event.
class ScopedSubscription {
public:
    ScopedSubscription() = default;
    ScopedSubscription(std::weak_ptr<detail::EventCoreBase> core, Subscription token)
        : core_(std::move(core)), token_(token) {}
    ScopedSubscription(ScopedSubscription&& o) noexcept : core_(std::move(o.core_)), token_(o.token_) { o.token_ = {}; }
    ScopedSubscription& operator=(ScopedSubscription&& o) noexcept {
        if (this != &o) {
            Reset();
            core_ = std::move(o.core_);
            token_ = o.token_;
            o.token_ = {};
        }
        return *this;
    }
    ScopedSubscription(const ScopedSubscription&) = delete;
    ScopedSubscription& operator=(const ScopedSubscription&) = delete;
    ~ScopedSubscription() { Reset(); }

    // Leaves now (idempotent).
    void Reset() {
        if (token_) {
            if (auto core = core_.lock()) core->Remove(token_.id);
        }
        token_ = {};
        core_.reset();
    }
    bool active() const { return static_cast<bool>(token_) && !core_.expired(); }
    Subscription token() const { return token_; }

private:
    std::weak_ptr<detail::EventCoreBase> core_;
    Subscription token_;
};

// A multicast event. Dispatch calls the handlers subscribed when it began, in subscription order,
// skipping any that left in the meantime (their owner may be gone). Handlers may subscribe, leave
// and fire the same event again while it fires. Dispatch allocates nothing.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : core_(std::make_shared<detail::EventCore<Args...>>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Subscription Subscribe(Handler handler) { return Subscription{core_->Add(std::move(handler))}; }
    // Subscribes for as long as the returned object lives.
    [[nodiscard]] ScopedSubscription SubscribeScoped(Handler handler) {
        const Subscription token = Subscribe(std::move(handler));
        return ScopedSubscription(core_, token);
    }
    // Returns false when the token was not (or no longer) subscribed here.
    bool Unsubscribe(Subscription token) { return token && core_->Remove(token.id); }

    void Invoke(Args... args) {
        if (core_->live() == 0) return;
        core_->Dispatch(args...);
    }
    void operator()(Args... args) { Invoke(args...); }

    bool hasListeners() const { return core_->live() > 0; }
    size_t listenerCount() const { return core_->live(); }
    // Drops every handler (tests, shutdown).
    void Clear() { core_->Clear(); }

private:
    // Shared so that a ScopedSubscription outliving the event (static destruction order) stays safe.
    std::shared_ptr<detail::EventCore<Args...>> core_;
};

}  // namespace engine
