// Component life cycle: wake/enable/start order on scene activation and at run time, activation
// changes, deferred and immediate destruction, weak refs, pause and quit broadcasts.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <functional>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/game_time.h"
#include "recorder.h"
#include "support/frame_stepper.h"

using namespace engine;
using scene_test::Journal;
using scene_test::Only;
using scene_test::Recorder;
using scene_test::Without;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Runs a function from update(); used to act in the middle of a frame.
class Hook : public Component {
public:
    // Both functions are optional. Calling an empty std::function throws, hence the checks in
    // awake() and update().
    std::function<void()> onUpdate;
    std::function<void()> onAwake;

protected:
    void awake() override {
        if (onAwake) onAwake();
    }
    void update() override {
        if (onUpdate) onUpdate();
    }
};

class Lifecycle : public testing::Test {
protected:
    Journal journal;  // declared first: it must outlive the stepper's shutdown, which still records
    // Frames last 0.01 s, so the first fixed step falls in the second frame. Tests that compare
    // whole frames filter the journal with Only or Without for that reason.
    testing_support::FrameStepper stepper{0.01};
};

TEST_F(Lifecycle, SceneActivationWakesAllThenNotifiesThenStarts) {
    SceneManager::Register(7, "Test", [this](Scene& scene) {
        SceneObject& a = scene.CreateObject("A");
        a.AddComponent<Recorder>(journal, "A");
        SceneObject& b = a.CreateChild("B");
        b.AddComponent<Recorder>(journal, "B");
        b.AddComponent<Recorder>(journal, "B2");
        SceneObject& c = scene.CreateObject("C");
        c.AddComponent<Recorder>(journal, "C");
        c.SetActive(false);
        scene.CreateObject("D").AddComponent<Recorder>(journal, "D");
        // Written at the end of the builder. It stands first in the journal because components
        // added while a scene is being built do not wake on being added.
        journal.push_back("built");
    });
    // Kept in a variable so that the handler stays subscribed for the whole test.
    ScopedSubscription loaded = SceneManager::sceneLoaded.SubscribeScoped(
        [this](Scene& s, LoadMode) { journal.push_back("sceneLoaded " + s.name()); });

    Scene* scene = SceneManager::LoadScene(7, LoadMode::Single);
    ASSERT_NE(scene, nullptr);
    // Each component gets awake and onEnable as a pair before the next one wakes, parents before
    // children. The sceneLoaded event fires after the last pair, so its handlers meet a fully
    // woken scene. C is inactive and absent.
    EXPECT_THAT(journal, ElementsAre("built", "A:awake", "A:onEnable", "B:awake", "B:onEnable", "B2:awake",
                                     "B2:onEnable", "D:awake", "D:onEnable", "sceneLoaded Test"));
    journal.clear();

    stepper.Frame();  // 0.01 s: no fixed step yet
    // The phases run one after the other over all components: every start comes before the first
    // update, and every update before the first lateUpdate.
    EXPECT_THAT(journal, ElementsAre("A:start", "B:start", "B2:start", "D:start", "A:update", "B:update",
                                     "B2:update", "D:update", "A:lateUpdate", "B:lateUpdate", "B2:lateUpdate",
                                     "D:lateUpdate"));
    journal.clear();

    stepper.Frame();  // 0.02 s: one fixed step, before the updates
    EXPECT_THAT(Only(journal, "start"), IsEmpty());
    // Four awake components with three calls each, fixedUpdate, update and lateUpdate, make 12
    // entries. The fixed updates take places 0 to 3, so place 4 is the first update.
    ASSERT_EQ(journal.size(), 12u);
    EXPECT_EQ(journal.front(), "A:fixedUpdate");
    EXPECT_EQ(journal[4], "A:update");
    journal.clear();

    // The inactive object wakes when it is first activated, and starts at the next update phase.
    SceneObject* c = scene->FindRoot("C");
    c->SetActive(true);
    // Activation wakes and enables inside the SetActive call, without waiting for a frame.
    EXPECT_THAT(journal, ElementsAre("C:awake", "C:onEnable"));
    journal.clear();
    stepper.Frame();
    EXPECT_THAT(Only(journal, "start"), ElementsAre("C:start"));
    // C was created before D but updates after it: the update order follows when components became
    // active, not their place in the scene.
    EXPECT_THAT(Only(journal, "update"), ElementsAre("A:update", "B:update", "B2:update", "D:update", "C:update"));
}

TEST_F(Lifecycle, EnableDisableAndDeactivation) {
    Scene& scene = SceneManager::PersistentScene();
    SceneObject& parent = scene.CreateObject("P");
    SceneObject& child = parent.CreateChild("Q");
    // Turned off before the components are added, because adding one to an active object wakes it
    // at once.
    parent.SetActive(false);
    Recorder& p = parent.AddComponent<Recorder>(journal, "P");
    Recorder& q = child.AddComponent<Recorder>(journal, "Q");
    q.setEnabled(false);
    EXPECT_THAT(journal, IsEmpty());  // nothing wakes under an inactive object
    // The child's own flag was not touched; the inactive parent is enough to make it inactive in
    // the hierarchy.
    EXPECT_FALSE(child.activeInHierarchy());

    parent.SetActive(true);
    // A disabled component still wakes, but does not enable or start.
    EXPECT_THAT(journal, ElementsAre("P:awake", "P:onEnable", "Q:awake"));
    journal.clear();
    stepper.Frame();
    EXPECT_THAT(Only(journal, "start"), ElementsAre("P:start"));
    EXPECT_THAT(Only(journal, "update"), ElementsAre("P:update"));
    journal.clear();

    q.setEnabled(true);
    // onEnable comes straight from setEnabled. The start that was held back follows in the next
    // frame, ahead of the first update.
    EXPECT_THAT(journal, ElementsAre("Q:onEnable"));
    journal.clear();
    stepper.Frame();
    EXPECT_THAT(Only(journal, "start"), ElementsAre("Q:start"));
    EXPECT_THAT(Only(journal, "update"), ElementsAre("P:update", "Q:update"));
    journal.clear();

    // Deactivating the parent disables both; reactivating enables again without a second wake or start.
    parent.SetActive(false);
    EXPECT_THAT(journal, ElementsAre("P:onDisable", "Q:onDisable"));
    // The component's own enabled flag is still set, but the query also takes the object's state
    // in the hierarchy into account.
    EXPECT_FALSE(q.isActiveAndEnabled());
    journal.clear();
    stepper.Frames(2);
    EXPECT_THAT(journal, IsEmpty());
    parent.SetActive(true);
    stepper.Frame();
    // The journal now holds the reactivation and one frame. Awake and start happen once in a
    // component's life, while onEnable comes again with each reactivation.
    EXPECT_THAT(Only(journal, "awake"), IsEmpty());
    EXPECT_THAT(Only(journal, "start"), IsEmpty());
    EXPECT_THAT(Only(journal, "onEnable"), ElementsAre("P:onEnable", "Q:onEnable"));
    EXPECT_THAT(Only(journal, "update"), ElementsAre("P:update", "Q:update"));
    journal.clear();

    // Disabling a component before its first start keeps the start until it is enabled again.
    Recorder& late = child.AddComponent<Recorder>(journal, "L");
    // The component woke and was enabled when it was added, but no frame has run, so its start is
    // still due. Disabling it now must postpone that start, not lose it.
    late.setEnabled(false);
    stepper.Frame();
    EXPECT_THAT(Only(journal, "start"), IsEmpty());
    late.setEnabled(true);
    stepper.Frame();
    EXPECT_THAT(Only(journal, "start"), ElementsAre("L:start"));
    (void)p;
}

TEST_F(Lifecycle, ComponentAddedAtRunTimeWakesAtOnceAndStartsBeforeItsFirstUpdate) {
    SceneObject& o = SceneManager::PersistentScene().CreateObject("O");
    Hook& adder = o.AddComponent<Hook>();
    adder.onUpdate = [&] {
        // The hook runs each frame, so the count keeps it from adding twice: it is 1 while the
        // hook is alone and 2 once the recorder is there.
        if (o.componentCount() == 1) {
            journal.push_back("adding");
            o.AddComponent<Recorder>(journal, "R");
            journal.push_back("added");
        }
    };
    stepper.Frame();
    // Added during this frame's update: awake and onEnable at once, no other call this frame.
    EXPECT_THAT(journal, ElementsAre("adding", "R:awake", "R:onEnable", "added"));
    journal.clear();
    stepper.Frame();
    // This second frame brings a fixed step too, but that step runs ahead of the start phase, so
    // R, not yet started, gets no fixedUpdate from it.
    EXPECT_THAT(journal, ElementsAre("R:start", "R:update", "R:lateUpdate"));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    Scene& scene = SceneManager::PersistentScene();
    SceneObject& killer = scene.CreateObject("Killer");
    SceneObject& victim = scene.CreateObject("Victim");
    SceneObject& child = victim.CreateChild("Child");
    Hook& hook = killer.AddComponent<Hook>();
    Recorder& v = victim.AddComponent<Recorder>(journal, "V");
    child.AddComponent<Recorder>(journal, "C");
    stepper.Frame();
    journal.clear();

    // Weak references, taken while both targets are alive. They do not keep the targets alive and
    // are used below to see when they are gone.
    Ref<SceneObject> victimRef(&victim);
    Ref<Recorder> recorderRef(&v);
    bool fired = false;
    hook.onUpdate = [&] {
        // The hook goes on running in the later frames, when victim is a dangling reference, so
        // the body must run just once.
        if (fired) return;
        fired = true;
        Destroy(&victim);
        journal.push_back("destroy called");
        EXPECT_TRUE(victimRef);  // still there until the end of the frame
        EXPECT_TRUE(victim.isDestroyed());
    };
    // The phases are driven by hand here instead of by the stepper, so that the test can look at
    // the state between the update and the end of the frame.
    engine::Time::BeginFrame(0.01);
    Runtime::Update();
    // The victim gets no update or lateUpdate after the call, and no destroy calls yet.
    EXPECT_THAT(journal, ElementsAre("destroy called"));
    EXPECT_TRUE(recorderRef);
    EXPECT_EQ(victim.GetComponent<Recorder>(), nullptr);  // queries skip what is being destroyed
    Runtime::EndFrame();
    // The calls go over the whole subtree in two passes: onDisable for parent and child, then
    // onDestroy for both. A component's onDestroy therefore finds the rest of the subtree already
    // disabled.
    EXPECT_THAT(journal, ElementsAre("destroy called", "V:onDisable", "C:onDisable", "V:onDestroy", "C:onDestroy"));
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(recorderRef);
    // A reference whose target is gone reads as null in each form: as a condition, through get()
    // and when compared with nullptr.
    EXPECT_EQ(recorderRef.get(), nullptr);
    EXPECT_TRUE(recorderRef == nullptr);
    // The remaining root is the killer. The child went with its parent and needed no call of its
    // own.
    EXPECT_EQ(scene.rootCount(), 1u);
    journal.clear();
    stepper.Frames(2);
    EXPECT_THAT(journal, IsEmpty());
}

TEST_F(Lifecycle, DestroyingAComponentLeavesTheObject) {
    SceneObject& o = SceneManager::PersistentScene().CreateObject("O");
    Recorder& a = o.AddComponent<Recorder>(journal, "A");
    o.AddComponent<Recorder>(journal, "B");
    stepper.Frame();
    journal.clear();
    Destroy(&a);
    stepper.Frame();
    // Destroy was called before the frame, so A gets no update in it, while B runs as usual. A's
    // two destroy calls come after B's lateUpdate, at the end of the frame.
    EXPECT_THAT(Without(journal, "fixedUpdate"), ElementsAre("B:update", "B:lateUpdate", "A:onDisable", "A:onDestroy"));
    ASSERT_EQ(o.componentCount(), 1u);
    // B has moved up to index 0. The cast holds because the object carries nothing but recorders.
    EXPECT_EQ(static_cast<Recorder*>(o.component(0))->label(), "B");
}

TEST_F(Lifecycle, DestroyInAwakeMeansNoStart) {
    // The pattern of a service that finds it is a second copy of itself.
    SceneObject& o = SceneManager::PersistentScene().CreateObject("Copy");
    // The object must be inactive while it is put together: on an active one the hook would wake
    // inside AddComponent, before onAwake is set.
    o.SetActive(false);
    Hook& h = o.AddComponent<Hook>();
    h.onAwake = [&] { Destroy(&o); };
    // Added after the hook, so its turn to wake comes once the hook has already called Destroy.
    o.AddComponent<Recorder>(journal, "R");
    o.SetActive(true);
    EXPECT_THAT(journal, IsEmpty());  // nothing else on the object wakes after the Destroy call
    stepper.Frames(2);
    // The recorder never woke, so it gets no onDisable or onDestroy either when the object is
    // removed.
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_EQ(SceneManager::PersistentScene().rootCount(), 0u);
}

TEST_F(Lifecycle, DestroyImmediateDuringTheUpdateLoopIsSafe) {
    Scene& scene = SceneManager::PersistentScene();
    SceneObject& first = scene.CreateObject("First");
    SceneObject& second = scene.CreateObject("Second");
    Hook& hook = first.AddComponent<Hook>();
    second.AddComponent<Recorder>(journal, "S");
    stepper.Frame();
    journal.clear();
    hook.onUpdate = [&] {
        // Second is destroyed before its turn in this update phase, so the loop has to cope with
        // an entry that disappears ahead of it as well as with the one it is running.
        DestroyImmediate(&second);
        DestroyImmediate(&first);  // itself, from inside its own update
    };
    stepper.Frame();
    // There is no "S:update". Both destroy calls come from within DestroyImmediate, without
    // waiting for the end of the frame.
    EXPECT_THAT(Without(journal, "fixedUpdate"), ElementsAre("S:onDisable", "S:onDestroy"));
    EXPECT_EQ(scene.rootCount(), 0u);
}

TEST_F(Lifecycle, ExceptionsInCallsAreLoggedAndTheFrameGoesOn) {
    SceneObject& o = SceneManager::PersistentScene().CreateObject("Thrower");
    Hook& hook = o.AddComponent<Hook>();
    hook.onUpdate = [] { throw std::runtime_error("broken update"); };
    SceneManager::PersistentScene().CreateObject("Other").AddComponent<Recorder>(journal, "R");
    LogCapture log;
    stepper.Frame();
    // The message names the phase and the object along with the exception's text.
    EXPECT_TRUE(log.contains("Exception in update of 'Thrower': broken update"));
    // The thrower was created first and runs first, so this entry shows that the loop went on
    // after the exception.
    EXPECT_THAT(Only(journal, "update"), ElementsAre("R:update"));
}

TEST_F(Lifecycle, PauseAndQuitReachActiveEnabledComponents) {
    Scene& scene = SceneManager::PersistentScene();
    scene.CreateObject("On").AddComponent<Recorder>(journal, "On");
    Recorder& disabled = scene.CreateObject("Off").AddComponent<Recorder>(journal, "Off");
    // It was enabled for a moment when it was added, and the inactive object's component was too.
    // The journal is cleared after the first frame to drop those entries.
    disabled.setEnabled(false);
    SceneObject& inactive = scene.CreateObject("Inactive");
    inactive.AddComponent<Recorder>(journal, "In");
    inactive.SetActive(false);
    stepper.Frame();
    journal.clear();
    Runtime::ApplicationPause(true);
    Runtime::ApplicationPause(false);
    Runtime::ApplicationQuit();
    // One call serves both directions: true is recorded as "pause" and false as "resume". Quitting
    // is a broadcast that also sets the flag read below, and it destroys nothing here.
    EXPECT_THAT(journal, ElementsAre("On:pause", "On:resume", "On:quit"));
    EXPECT_TRUE(Runtime::isQuitting());
}

TEST_F(Lifecycle, ShutdownDestroysEverythingWithTheDestroyCalls) {
    SceneManager::Register(4, "City", [this](Scene& s) { s.CreateObject("M").AddComponent<Recorder>(journal, "M"); });
    SceneManager::LoadScene(4, LoadMode::Single);
    SceneManager::PersistentScene().CreateObject("P").AddComponent<Recorder>(journal, "P");
    stepper.Frame();
    journal.clear();
    Runtime::Shutdown();
    // Loaded scenes are taken down before the persistent one, each with both of its destroy calls,
    // so long-lived objects outlast those in ordinary scenes.
    EXPECT_THAT(journal, ElementsAre("M:onDisable", "M:onDestroy", "P:onDisable", "P:onDestroy"));
    // Shutdown drops the registrations as well, so a scene has to be registered again before it
    // can be loaded afterwards.
    EXPECT_FALSE(SceneManager::IsRegistered(4));
    EXPECT_EQ(SceneManager::sceneCount(), 0u);
}

TEST(Ref, ComparesByTargetAndReadsNullWhenGone) {
    testing_support::FrameStepper stepper;
    SceneObject& a = SceneManager::PersistentScene().CreateObject("A");
    SceneObject& b = SceneManager::PersistentScene().CreateObject("B");
    Ref<SceneObject> ra(&a), ra2(&a), rb(&b), none;
    EXPECT_TRUE(ra == ra2);
    EXPECT_FALSE(ra == rb);
    EXPECT_TRUE(none == nullptr);
    EXPECT_EQ(ra->name(), "A");
    DestroyImmediate(&a);
    EXPECT_FALSE(ra);
    // Equality looks at whether the target still exists, not at the address once stored, so a dead
    // reference equals one that was never set.
    EXPECT_TRUE(ra == none);  // a destroyed target compares like null
    EXPECT_TRUE(rb);
}

}  // namespace
