// A scene: a build index, a name and root objects in authored order. Loaded by the SceneManager.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;
class SceneManager;
namespace detail {
struct World;
struct SceneRegistry;
}

class Scene {
public:
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    // Activated and not unloaded. While a load is held its objects exist but are not yet active.
    bool isLoaded() const { return loaded_; }
    // The scene of objects that survive single-mode loads (DontDestroyOnLoad).
    bool isPersistent() const { return persistent_; }

    size_t rootCount() const { return roots_.size(); }
    SceneObject* root(size_t index) const { return index < roots_.size() ? roots_[index].get() : nullptr; }
    std::vector<SceneObject*> GetRootObjects() const;

    // A new root object, last in order. Active at once when the scene is loaded.
    SceneObject& CreateObject(std::string name);
    SceneObject* FindRoot(std::string_view name) const;
    // By a path of names from a root: "Canvas/Panel/Button".
    SceneObject* Find(std::string_view path) const;

private:
    friend struct detail::World;
    friend struct detail::SceneRegistry;
    friend class SceneManager;
    friend class SceneObject;

    Scene(int buildIndex, std::string name, bool persistent);

    int buildIndex_;
    std::string name_;
    bool loaded_ = false;
    bool persistent_ = false;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace engine
