// Scenes: root objects and lookups by name.
#include "engine/scene/scene.h"

#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace engine {

// Keeps a scene's root objects, which it owns, and finds objects by name or path; the raw pointers
// handed out carry no ownership.
Scene::Scene(int buildIndex, std::string name, bool persistent)
    : buildIndex_(buildIndex), name_(std::move(name)), persistent_(persistent) {}

Scene::~Scene() = default;

std::vector<SceneObject*> Scene::GetRootObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_) out.push_back(r.get());
    return out;
}

SceneObject& Scene::CreateObject(std::string name) {
    std::unique_ptr<SceneObject> o(new SceneObject(std::move(name)));
    SceneObject* raw = o.get();
    raw->scene_ = this;
    // Needs scene_ set first: a root takes its activity from the scene's loaded flag.
    raw->activeInHierarchy_ = detail::World::ShouldBeActive(*raw);
    roots_.push_back(std::move(o));
    return *raw;
}

SceneObject* Scene::FindRoot(std::string_view name) const {
    for (const auto& r : roots_) {
        if (r->name() == name) return r.get();
    }
    return nullptr;
}

SceneObject* Scene::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    // "Canvas/Panel" splits at 6 into root "Canvas" and rest "Panel"; without a slash the npos
    // length takes the whole path.
    SceneObject* root = FindRoot(path.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    return root->FindChild(path.substr(slash + 1));
}

}  // namespace engine
