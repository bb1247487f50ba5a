// The per-frame phases of the scene layer and the scheduler.
#include "engine/scene/runtime.h"

#include "engine/core/log.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/world.h"
#include "engine/sched/scheduler.h"
#include "engine/time/game_time.h"

namespace engine {

namespace {
// Sequences the frame: World makes the component calls and Scheduler runs the routines of the
// matching segment. ApplicationQuit raises the flag below before its broadcast, so handlers
// already read true. A Shutdown that runs through lowers it again.
bool g_quitting = false;
}

using detail::CallbackScope;
using detail::World;

void Runtime::FixedStep() {
    CallbackScope scope;
    Scheduler::BeginStep(Segment::Fixed);
    World::CallFrameList(World::kFixedUpdate);
    Scheduler::RunStep(Segment::Fixed);
}

void Runtime::Update() {
    CallbackScope scope;
    Scheduler::BeginStep(Segment::Update);
    // Starts go before the update list, so a component started here gets its first update in this
    // same frame.
    World::RunPendingStarts();
    World::CallFrameList(World::kUpdate);
    Scheduler::RunStep(Segment::Update);
    Scheduler::AdvanceSlowSegment(Time::deltaTime());
    World::CallFrameList(World::kLateUpdate);
}

void Runtime::EndFrame() {
    CallbackScope scope;
    World::ProcessDestroyQueue();
    detail::SceneRegistry::AdvanceFrame();
    World::ProcessDestroyQueue();  // what the activations destroyed (a second copy of a service, say)
}

void Runtime::ApplicationPause(bool paused) { World::BroadcastPause(paused); }

void Runtime::ApplicationQuit() {
    g_quitting = true;
    World::BroadcastQuit();
}

bool Runtime::isQuitting() { return g_quitting; }

void Runtime::Shutdown() {
    // Reset empties lists that a phase may still be walking, so a nested call leaves everything as
    // it is.
    if (World::depth() > 0) {
        Log("Runtime::Shutdown called from inside a frame phase; ignored");
        return;
    }
    World::Reset();
    Scheduler::Reset();
    World::Purge();
    detail::SceneRegistry::Reset();
    g_quitting = false;
}

}  // namespace engine
