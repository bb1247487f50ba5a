// The life-cycle walks, per-frame call lists, pending starts, deferred destroys and the graveyard.
#include "engine/scene/world.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_registry.h"

namespace engine::detail {
namespace {

// Runs component life cycles: wakes and enables as objects become active, starts before the first
// update, per-frame calls, then disable and destroy. Components can call back in here from any of
// these, so pointers are kept valid by deferral: requested destroys wait in a queue, torn-down
// items move to a graveyard, and Purge frees them once depth is zero. Flags on each component
// record which calls were made, so that calls stay paired or are made once. The steps share a
// single State without locking, so calls belong on one thread.
struct DestroyRequest {
    Ref<SceneObject> object;
    Ref<Component> component;
};

struct State {
    // Non-owning pointers, indexed by FrameList. A component must be taken out before it is freed,
    // by Purge or ForgetComponent.
    std::vector<Component*> lists[3];
    bool listDirty[3] = {false, false, false};
    std::vector<Component*> pendingStarts;
    std::vector<DestroyRequest> destroyQueue;
    std::vector<std::unique_ptr<SceneObject>> graveObjects;
    std::vector<std::unique_ptr<Component>> graveComponents;
    std::vector<std::unique_ptr<Scene>> graveScenes;
    // While this is above zero, Purge leaves lists and graves alone, so pointers held by a running
    // walk stay good.
    int depth = 0;
};

// Never destroyed, so nothing depends on the order of static destruction at exit.
State& W() {
    static State& s = *new State();
    return s;
}

constexpr uint8_t Bit(World::FrameList list) { return static_cast<uint8_t>(1u << list); }

// Runs one life-cycle call; an exception is logged and the frame goes on.
template <class F>
void Guarded(const Component& c, const char* call, F&& f) {
    // The handlers read the object's name after the call, so component and object have to outlive
    // a callback that destroys them; the graveyard sees to that.
    try {
        f();
    } catch (const std::exception& e) {
        Log(std::string("Exception in ") + call + " of '" + c.object().name() + "': " + e.what());
    } catch (...) {
        Log(std::string("Exception in ") + call + " of '" + c.object().name() + "'");
    }
}

void Preorder(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (size_t i = 0; i < o.childCount(); ++i) Preorder(*o.child(i), out);
}

}  // namespace

int& World::depth() { return W().depth; }

// ---------------------------------------------------------------------------------------------
// Per-frame lists: a component sits in a list while it is started, active and enabled, and wants
// that call. Removal only clears a bit; entries are compacted when no walk is running.

void World::LeaveFrameList(Component& c, FrameList list) {
    const uint8_t bit = Bit(list);
    // Dropping the want as well keeps JoinFrameLists from adding the component to this list again,
    // whereas LeaveFrameLists keeps the wants for the next enable.
    c.wants_ &= static_cast<uint8_t>(~bit);
    if (c.member_ & bit) {
        c.member_ &= static_cast<uint8_t>(~bit);
        W().listDirty[list] = true;
    }
}

void World::JoinFrameLists(Component& c) {
    State& s = W();
    for (int l = 0; l < 3; ++l) {
        const uint8_t bit = Bit(static_cast<World::FrameList>(l));
        if (!(c.wants_ & bit)) continue;
        c.member_ |= bit;
        // present_ says a pointer is in the vector, member_ that it should be called. A component
        // that leaves and rejoins before Purge is still present, so only its member bit is set; a
        // second push would call it twice per frame.
        if (!(c.present_ & bit)) {
            c.present_ |= bit;
            s.lists[l].push_back(&c);
        }
    }
}

void World::LeaveFrameLists(Component& c) {
    State& s = W();
    for (int l = 0; l < 3; ++l) {
        const uint8_t bit = Bit(static_cast<World::FrameList>(l));
        if (c.member_ & bit) {
            c.member_ &= static_cast<uint8_t>(~bit);
            s.listDirty[l] = true;
        }
    }
}

void World::QueueStart(Component& c) {
    if (c.startQueued_) return;
    c.startQueued_ = true;
    W().pendingStarts.push_back(&c);
}

// ---------------------------------------------------------------------------------------------
// Activity

bool World::ShouldBeActive(const SceneObject& o) {
    // The parent's effective flag already covers everything above it, so one step up is enough;
    // only a root looks at its scene.
    if (!o.activeSelf_ || o.destroying_) return false;
    if (o.parent_) return o.parent_->activeInHierarchy_;
    return o.scene_ && o.scene_->loaded_;
}

void World::EnableNow(Component& c) {
    // Set before the call, so an onEnable that disables its own component gets through
    // DisableNow's check and receives its onDisable.
    c.enableCalled_ = true;
    Guarded(c, "onEnable", [&] { c.onEnable(); });
    if (!c.enableCalled_ || c.destroying_) return;  // the call disabled or destroyed it
    if (!c.started_) QueueStart(c);
    else JoinFrameLists(c);
}

void World::DisableNow(Component& c) {
    // onDisable is made only as the partner of an earlier onEnable, so a component that was never
    // enabled or is already disabled gets none.
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    LeaveFrameLists(c);
    Guarded(c, "onDisable", [&] { c.onDisable(); });
    c.LeaveWhileEnabled();
}

void World::ActivateComponent(Component& c) {
    if (c.destroying_) return;
    if (!c.awoken_) {
        // Marked first, so a callback that leads back here cannot wake the component twice.
        c.awoken_ = true;
        Guarded(c, "awake", [&] { c.awake(); });
    }
    // awake may have disabled, destroyed or deactivated the component, or already enabled it, so
    // all of that is checked afresh.
    if (c.enabled_ && !c.enableCalled_ && !c.destroying_ && c.object_->activeInHierarchy_) EnableNow(c);
}

void World::RefreshHierarchy(SceneObject& top) {
    CallbackScope scope;
    // A snapshot: callbacks may add, move or destroy objects while the walk goes on.
    std::vector<SceneObject*> order;
    Preorder(top, order);
    // Every flag first, then the calls: a component waking sees the whole subtree active, as it
    // will be, so it can find the components below it.
    std::vector<Ref<SceneObject>> changed;
    for (SceneObject* o : order) {
        if (o->tornDown_) continue;
        // Reads the parent's flag, which the preorder walk has already updated. Switching off A
        // above B sets A false first, and B then turns false from it.
        const bool should = ShouldBeActive(*o);
        if (should == o->activeInHierarchy_) continue;
        o->activeInHierarchy_ = should;
        changed.emplace_back(o);
    }
    for (const Ref<SceneObject>& ref : changed) {
        SceneObject* o = ref.get();
        if (!o || o->tornDown_) continue;
        const bool should = o->activeInHierarchy_;  // a callback may have changed it since
        if (should) {
            // The bound is read anew each round because awake or onEnable may add components, and
            // the walk stops if a callback switches the object off.
            for (size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i) {
                ActivateComponent(*o->components_[i]);
            }
        } else {
            for (size_t i = 0; i < o->components_.size() && !o->activeInHierarchy_; ++i) {
                DisableNow(*o->components_[i]);
            }
            if (!o->activeInHierarchy_) {
                for (size_t i = 0; i < o->components_.size(); ++i) {
                    o->components_[i]->routines_.StopDeactivationBound();
                }
            }
        }
    }
}

void World::ActivateScene(Scene& scene) {
    CallbackScope scope;
    scene.loaded_ = true;
    std::vector<Ref<SceneObject>> roots;
    roots.reserve(scene.roots_.size());
    for (auto& r : scene.roots_) roots.emplace_back(r.get());
    for (auto& r : roots) {
        SceneObject* o = r.get();
        if (!o) continue;
        // A root marked by KeepAcrossLoads moves out now, and MoveRootToScene wakes it in the
        // persistent scene.
        if (o->persistOnLoad_ && !o->parent_) {
            o->persistOnLoad_ = false;
            MoveRootToScene(*o, SceneManager::PersistentScene());
        } else {
            RefreshHierarchy(*o);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Structure

std::unique_ptr<SceneObject> World::Detach(SceneObject& o) {
    auto& siblings = o.parent_ ? o.parent_->children_ : o.scene_->roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &o; });
    if (it == siblings.end()) return nullptr;
    // Ownership passes to the caller; dropping the result would free the object and its children
    // at once.
    std::unique_ptr<SceneObject> owned = std::move(*it);
    siblings.erase(it);
    o.parent_ = nullptr;
    return owned;
}

void World::SetSceneRecursive(SceneObject& o, Scene* scene) {
    o.scene_ = scene;
    for (auto& c : o.children_) SetSceneRecursive(*c, scene);
}

void World::MoveRootToScene(SceneObject& o, Scene& scene) {
    if (o.parent_ || o.scene_ == &scene) return;
    std::unique_ptr<SceneObject> owned = Detach(o);
    if (!owned) return;
    scene.roots_.push_back(std::move(owned));
    SetSceneRecursive(o, &scene);
    RefreshHierarchy(o);  // from a scene still loading, it wakes now
}

void World::KeepAcrossLoads(SceneObject& o) {
    if (o.scene_ && !o.scene_->loaded_) {
        // Moving it now would wake it before its scene activates, so the move is left to
        // ActivateScene.
        o.persistOnLoad_ = true;
        return;
    }
    MoveRootToScene(o, SceneManager::PersistentScene());
}

Component* World::Attach(SceneObject& o, std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = &o;
    // A component added to a dying object inherits the mark, so ActivateComponent passes it over
    // and does not wake it.
    if (o.destroying_) raw->destroying_ = true;
    o.components_.push_back(std::move(c));
    if (o.activeInHierarchy_) {
        CallbackScope scope;
        ActivateComponent(*raw);
    }
    return raw;
}

// ---------------------------------------------------------------------------------------------
// Destruction

void World::RequestDestroy(SceneObject& o) {
    if (o.tornDown_) return;
    std::vector<SceneObject*> order;
    Preorder(o, order);
    for (SceneObject* x : order) {
        // Frame calls and routines stop right here, while onDisable and onDestroy wait for
        // ProcessDestroyQueue. The pointers stay usable until then.
        x->destroying_ = true;
        for (auto& c : x->components_) {
            c->destroying_ = true;
            LeaveFrameLists(*c);
            c->routines_.StopAll();
        }
    }
    // A second request for the same object is skipped when processed: its Ref is null by then.
    W().destroyQueue.push_back({Ref<SceneObject>(&o), {}});
}

void World::RequestDestroy(Component& c) {
    if (c.destroying_) return;
    c.destroying_ = true;
    LeaveFrameLists(c);
    c.routines_.StopAll();
    W().destroyQueue.push_back({{}, Ref<Component>(&c)});
}

void World::TearDown(const std::vector<SceneObject*>& tops) {
    CallbackScope scope;
    std::vector<SceneObject*> live;  // the tops not torn down before
    // All tops share one list, so each pass below covers the whole set before the next begins: the
    // onDisable calls of all tops come before the first onDestroy.
    std::vector<SceneObject*> order;
    for (SceneObject* t : tops) {
        if (!t || t->tornDown_) continue;
        live.push_back(t);
        Preorder(*t, order);
    }
    // Mark first, so that nothing in the subtree wakes or enables during the calls below.
    for (SceneObject* o : order) {
        o->destroying_ = true;
        for (auto& c : o->components_) {
            c->destroying_ = true;
            LeaveFrameLists(*c);
        }
    }
    for (SceneObject* o : order) {
        if (!o->activeInHierarchy_) continue;
        o->activeInHierarchy_ = false;
        for (size_t i = 0; i < o->components_.size(); ++i) DisableNow(*o->components_[i]);
    }
    for (SceneObject* o : order) {
        for (size_t i = 0; i < o->components_.size(); ++i) o->components_[i]->routines_.StopAll();
    }
    for (SceneObject* o : order) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            // onDestroy is the partner of awake: a component that never woke does not get it, and
            // the flag keeps the call to one.
            if (c.awoken_ && !c.destroyCalled_) {
                c.destroyCalled_ = true;
                Guarded(c, "onDestroy", [&] { c.onDestroy(); });
                c.Untie();
            }
        }
    }
    // Marked dead only after the last onDestroy, so those calls can still reach the other objects
    // of the subtree through Refs.
    for (SceneObject* o : order) {
        o->tornDown_ = true;
        o->MarkDead();
        for (auto& c : o->components_) {
            c->routines_.StopAll();
            c->MarkDead();
        }
    }
    State& s = W();
    for (SceneObject* t : live) {
        if (t->parent_ && t->parent_->tornDown_) continue;  // goes with its parent, torn down here too
        if (auto owned = Detach(*t)) s.graveObjects.push_back(std::move(owned));
    }
}

void World::TearDown(Component& c) {
    if (!c.lifeBlock()->alive) return;
    CallbackScope scope;
    c.destroying_ = true;
    LeaveFrameLists(c);
    DisableNow(c);
    c.routines_.StopAll();
    if (c.awoken_ && !c.destroyCalled_) {
        c.destroyCalled_ = true;
        Guarded(c, "onDestroy", [&] { c.onDestroy(); });
        c.Untie();
    }
    c.routines_.StopAll();
    c.MarkDead();
    auto& list = c.object_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        // Only moved here, not freed: callers up the stack may still hold the component, and Purge
        // frees it later.
        W().graveComponents.push_back(std::move(*it));
        list.erase(it);
    }
}

void World::TearDownScene(Scene& scene) {
    CallbackScope scope;
    // Objects created by the destroy calls themselves get the same treatment, a few rounds at most.
    for (int round = 0; round < 4 && !scene.roots_.empty(); ++round) {
        std::vector<SceneObject*> tops;
        for (auto& r : scene.roots_) tops.push_back(r.get());
        TearDown(tops);
    }
    State& s = W();
    // If the onDestroy calls of every round create a new root, rounds 0 to 3 tear down four
    // generations and the fifth is buried here without destroy calls.
    for (auto& r : scene.roots_) s.graveObjects.push_back(std::move(r));
    scene.roots_.clear();
}

void World::Bury(std::unique_ptr<Scene> scene) {
    if (scene) W().graveScenes.push_back(std::move(scene));
}

void World::ForgetComponent(Component& c) {
    // Normally a component leaves the lists when it is torn down; this covers one freed without that
    // (created under an object while it was being destroyed).
    State& s = W();
    if (c.present_) {
        for (int l = 0; l < 3; ++l) {
            if (c.present_ & Bit(static_cast<FrameList>(l))) std::erase(s.lists[l], &c);
        }
        c.present_ = 0;
        c.member_ = 0;
    }
    if (c.startQueued_) {
        std::erase(s.pendingStarts, &c);
        c.startQueued_ = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Frame phases

void World::RunPendingStarts() {
    State& s = W();
    if (s.pendingStarts.empty()) return;
    CallbackScope scope;
    // The list may grow while starts run (a start enabling other components): those start now too.
    for (size_t i = 0; i < s.pendingStarts.size(); ++i) {
        Component* c = s.pendingStarts[i];
        // Cleared before the check, so a component that is inactive now can be queued again by its
        // next enable.
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;  // queued again when next enabled
        // Set before the call, so start is made once even if it throws or enables the component
        // again.
        c->started_ = true;
        Guarded(*c, "start", [&] { c->start(); });
        if (c->isActiveAndEnabled()) JoinFrameLists(*c);
    }
    s.pendingStarts.clear();
}

void World::CallFrameList(FrameList list) {
    State& s = W();
    auto& entries = s.lists[list];
    if (entries.empty()) return;
    CallbackScope scope;
    const uint8_t bit = Bit(list);
    // Components joining during the loop wait for the next frame; leaving ones are skipped by the bit.
    const size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
        // Indexing stays valid when a join reallocates the vector, and Purge does not compact the
        // list while the scope is open.
        Component* c = entries[i];
        if (!(c->member_ & bit)) continue;
        switch (list) {
            case kUpdate: Guarded(*c, "update", [&] { c->update(); }); break;
            case kLateUpdate: Guarded(*c, "lateUpdate", [&] { c->lateUpdate(); }); break;
            case kFixedUpdate: Guarded(*c, "fixedUpdate", [&] { c->fixedUpdate(); }); break;
        }
    }
}

void World::ProcessDestroyQueue() {
    State& s = W();
    if (s.destroyQueue.empty()) return;
    CallbackScope scope;
    // Destroy calls made by onDestroy land in the same queue and are processed in this pass.
    for (size_t i = 0; i < s.destroyQueue.size(); ++i) {
        // Copied because a teardown can push further requests and reallocate the queue.
        DestroyRequest request = s.destroyQueue[i];
        if (SceneObject* o = request.object.get()) TearDown(std::vector<SceneObject*>{o});
        else if (Component* c = request.component.get()) TearDown(*c);
    }
    s.destroyQueue.clear();
}

namespace {
std::vector<Ref<Component>> ActiveEnabledComponents() {
    std::vector<Ref<Component>> out;
    // Refs are gathered before the first call, so callbacks can change the hierarchy; the
    // broadcasts check each one again before calling it.
    SceneRegistry::ForEachScene([&](Scene& scene) {
        std::vector<SceneObject*> order;
        for (size_t r = 0; r < scene.rootCount(); ++r) Preorder(*scene.root(r), order);
        for (SceneObject* o : order) {
            if (!o->activeInHierarchy()) continue;
            for (size_t i = 0; i < o->componentCount(); ++i) {
                Component* c = o->component(i);
                if (c->isActiveAndEnabled()) out.emplace_back(c);
            }
        }
    });
    return out;
}
}  // namespace

void World::BroadcastPause(bool paused) {
    CallbackScope scope;
    for (auto& ref : ActiveEnabledComponents()) {
        Component* c = ref.get();
        if (c && c->isActiveAndEnabled()) Guarded(*c, "onApplicationPause", [&] { c->onApplicationPause(paused); });
    }
}

void World::BroadcastQuit() {
    CallbackScope scope;
    for (auto& ref : ActiveEnabledComponents()) {
        Component* c = ref.get();
        if (c && c->isActiveAndEnabled()) Guarded(*c, "onApplicationQuit", [&] { c->onApplicationQuit(); });
    }
}

void World::Reset() {
    {
        // The scope ends before Purge, which would return at once at a depth above zero.
        CallbackScope scope;
        SceneRegistry::TearDownAll();
        W().destroyQueue.clear();
    }
    Purge();
    State& s = W();
    for (auto& l : s.lists) l.clear();
    for (bool& d : s.listDirty) d = false;
    s.pendingStarts.clear();
}

void World::Purge() {
    State& s = W();
    if (s.depth > 0) return;
    const bool anyDirty = s.listDirty[0] || s.listDirty[1] || s.listDirty[2];
    if (!anyDirty && s.graveObjects.empty() && s.graveComponents.empty() && s.graveScenes.empty()) return;
    ++s.depth;  // destructors may destroy more: keep collecting until nothing is left
    for (;;) {
        for (int l = 0; l < 3; ++l) {
            if (!s.listDirty[l]) continue;
            s.listDirty[l] = false;
            const uint8_t bit = Bit(static_cast<FrameList>(l));
            // A component that left and rejoined has its member bit back and keeps its place. One
            // that is dropped loses its present bit, so a later JoinFrameLists pushes it anew.
            std::erase_if(s.lists[l], [bit](Component* c) {
                if (c->member_ & bit) return false;
                c->present_ &= static_cast<uint8_t>(~bit);
                return true;
            });
        }
        // Destroyed components leave the start queue before the graves are emptied below, or the
        // queue would hold freed pointers.
        std::erase_if(s.pendingStarts, [](Component* c) {
            if (!c->destroying_) return false;
            c->startQueued_ = false;
            return true;
        });
        if (s.graveObjects.empty() && s.graveComponents.empty() && s.graveScenes.empty()) break;
        std::vector<std::unique_ptr<Component>> components;
        std::vector<std::unique_ptr<SceneObject>> objects;
        std::vector<std::unique_ptr<Scene>> scenes;
        // Swapped into locals, so that destructors which bury more add to the empty shared lists,
        // picked up by the next round, and not to a vector being cleared.
        components.swap(s.graveComponents);
        objects.swap(s.graveObjects);
        scenes.swap(s.graveScenes);
        // A component removed singly in the same batch as its object is freed first, while object_
        // still points to a live object.
        components.clear();
        objects.clear();
        scenes.clear();
    }
    --s.depth;
}

}  // namespace engine::detail
