// Weak handles to scene objects and components that read as null once their target is destroyed.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

namespace detail {
// Shared between a tracked thing and every Ref to it; outlives the thing.
struct LifeBlock {
    bool alive = true;
};
}  // namespace detail

// Base of everything a Ref can point at. The engine marks it dead when it is destroyed
// (after its destroy calls), and at the latest when its memory goes.
class Trackable {
public:
    Trackable() : life_(std::make_shared<detail::LifeBlock>()) {}
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() { life_->alive = false; }

    const std::shared_ptr<detail::LifeBlock>& lifeBlock() const { return life_; }

protected:
    void MarkDead() { life_->alive = false; }

private:
    std::shared_ptr<detail::LifeBlock> life_;
};

// A weak handle. `T` may be an interface implemented by a Trackable class: build the Ref from the
// concrete pointer (`Ref<ISaveable>(manager)`).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<Trackable, U> && std::is_convertible_v<U*, T*>>>
    Ref(U* target) : ptr_(target), life_(target ? target->lifeBlock() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.ptr_), life_(other.life_) {}

    // The target, or nullptr once it is destroyed.
    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { ptr_ = nullptr; life_.reset(); }

    // Two refs are equal when they reach the same live target, or are both null.
    template <class U>
    bool operator==(const Ref<U>& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

private:
    template <class>
    friend class Ref;
    T* ptr_ = nullptr;
    std::shared_ptr<detail::LifeBlock> life_;
};

template <class T>
Ref<T> MakeRef(T* target) { return Ref<T>(target); }

}  // namespace engine
