// The lists of the enabled components of one type, which the renderer and the ray casts draw from.
#pragma once

#include <vector>

namespace engine::detail {

// Components that are active and enabled, in the order they were enabled. They join in onEnable
// and leave in onDisable (which also runs when they are destroyed or their object deactivated),
// so the renderer and the ray casts never walk the scene hierarchy.
template <class T>
class EnabledList {
public:
    static const std::vector<T*>& items() { return items_; }
    static void Add(T* item) { items_.push_back(item); }
    // Also called by destructors, in case a component goes without its onDisable.
    static void Remove(T* item) { std::erase(items_, item); }

private:
    static inline std::vector<T*> items_;
};

}  // namespace engine::detail
