// Scene loading: held additive loads and their activation order, single-mode loads, unloads, and
// objects that survive loads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "recorder.h"
#include "support/frame_stepper.h"

using namespace engine;
using scene_test::Journal;
using scene_test::Only;
using scene_test::Recorder;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Marks its object to survive loads when it wakes, as the game's long-lived services do.
class Survivor : public Recorder {
public:
    using Recorder::Recorder;

protected:
    // The base call keeps the "awake" entry in the journal. The object has to be a root, since
    // DontDestroyOnLoad refuses children.
    void awake() override {
        Recorder::awake();
        DontDestroyOnLoad(object());
    }
};

// "S" + the index, built by appending: GCC 12 warns falsely on "S" + std::to_string(n).
std::string Label(const char* prefix, int n) {
    std::string out = prefix;
    out += std::to_string(n);
    return out;
}

// The journal without the per-frame calls.
Journal Events(const Journal& j) {
    using scene_test::Without;
    // Three passes are needed because each one matches the whole word after the colon: removing
    // "update" leaves "lateUpdate" and "fixedUpdate" in place. Entries without a colon, such as
    // "loaded S1 single", pass through.
    return Without(Without(Without(j, "update"), "lateUpdate"), "fixedUpdate");
}

class Scenes : public testing::Test {
protected:
    void SetUp() override {
        for (int index : {0, 1, 2, 3, 4}) {
            // The index is captured by value because the builder runs later, when the loop
            // variable is gone. Scene 2, for example, is named "S2" and holds object "O2" with a
            // recorder labelled "S2".
            SceneManager::Register(index, Label("S", index), [this, index](Scene& s) {
                s.CreateObject(Label("O", index)).AddComponent<Recorder>(journal, Label("S", index));
            });
        }
        subscriptions.push_back(SceneManager::sceneLoaded.SubscribeScoped([this](Scene& s, LoadMode mode) {
            journal.push_back("loaded " + s.name() + (mode == LoadMode::Single ? " single" : " additive"));
        }));
        subscriptions.push_back(SceneManager::sceneUnloaded.SubscribeScoped(
            [this](Scene& s) { journal.push_back("unloaded " + s.name()); }));
    }

    // Lists activated scenes in the order of their activation. A scene that is built but held does
    // not appear.
    std::vector<std::string> LoadedNames() const {
        std::vector<std::string> out;
        for (Scene* s : SceneManager::LoadedScenes()) out.push_back(s->name());
        return out;
    }

    // Members are destroyed in reverse order: the stepper goes first, while the journal and the
    // subscriptions still exist for whatever its shutdown records.
    Journal journal;
    std::vector<ScopedSubscription> subscriptions;
    testing_support::FrameStepper stepper;
};

TEST_F(Scenes, HeldAdditiveLoadsWaitAtNinetyPercentAndActivateInAllowOrder) {
    // Four slots let the array index equal the build index for scenes 1 to 3; slot 0 stays null.
    std::shared_ptr<AsyncOperation> ops[4];
    for (int i = 1; i <= 3; ++i) {
        ops[i] = SceneManager::LoadSceneAsync(i, LoadMode::Additive);
        ops[i]->setAllowSceneActivation(false);
        EXPECT_FLOAT_EQ(ops[i]->progress(), 0.0f);
    }
    stepper.Frame();
    // Progress goes from 0 at the request to 0.5 after one frame, stops at 0.9 while held, and
    // reaches 1 on activation.
    EXPECT_FLOAT_EQ(ops[1]->progress(), 0.5f);
    EXPECT_THAT(journal, IsEmpty());  // built, but nothing wakes before activation
    ASSERT_NE(SceneManager::GetSceneByBuildIndex(1), nullptr);
    // Looking a scene up by build index finds it as soon as it is built, so a result that is not
    // null does not mean the scene is active. isLoaded() tells the two apart.
    EXPECT_FALSE(SceneManager::GetSceneByBuildIndex(1)->isLoaded());
    stepper.Frames(10);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FLOAT_EQ(ops[i]->progress(), 0.9f);
        EXPECT_FALSE(ops[i]->isDone());
    }
    // Held scenes are not counted, although all three are built by now.
    EXPECT_EQ(SceneManager::sceneCount(), 0u);

    // Allowed in the order 3, 1, 2: they activate in that order, each woken before its notification.
    ops[3]->setAllowSceneActivation(true);
    ops[1]->setAllowSceneActivation(true);
    ops[2]->setAllowSceneActivation(true);
    stepper.Frame();
    // One frame activates all three. Each scene is woken and announced before the next begins, so
    // a handler for S3 runs while S1 and S2 are still asleep.
    EXPECT_THAT(journal, ElementsAre("S3:awake", "S3:onEnable", "loaded S3 additive", "S1:awake", "S1:onEnable",
                                     "loaded S1 additive", "S2:awake", "S2:onEnable", "loaded S2 additive"));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(ops[i]->isDone());
        EXPECT_FLOAT_EQ(ops[i]->progress(), 1.0f);
        EXPECT_FALSE(ops[i]->failed());
    }
    EXPECT_THAT(LoadedNames(), ElementsAre("S3", "S1", "S2"));
    journal.clear();
    stepper.Frame();
    // The starts come one frame after the activation and follow the activation order too.
    EXPECT_THAT(Only(journal, "start"), ElementsAre("S3:start", "S1:start", "S2:start"));
}

TEST_F(Scenes, AnEarlierAllowedLoadHoldsLaterOnesThatAreReady) {
    auto ready = SceneManager::LoadSceneAsync(1, LoadMode::Additive);
    ready->setAllowSceneActivation(false);
    stepper.Frames(2);
    ASSERT_FLOAT_EQ(ready->progress(), 0.9f);
    // Places in the queue go by the moment a load is allowed, not requested. This one is allowed
    // from its creation and so gets ahead of scene 1, which has been ready for longer.
    auto first = SceneManager::LoadSceneAsync(2, LoadMode::Additive);  // allowed from the start
    ready->setAllowSceneActivation(true);                                // allowed after it
    stepper.Frame();
    EXPECT_FALSE(ready->isDone());  // waits for scene 2, still building
    // The first frame builds scene 2. The second activates it and then scene 1, which was waiting
    // behind it.
    stepper.Frame();
    EXPECT_TRUE(first->isDone());
    EXPECT_TRUE(ready->isDone());
    EXPECT_THAT(LoadedNames(), ElementsAre("S2", "S1"));
}

TEST_F(Scenes, SingleLoadReplacesLoadedScenesButNotSurvivors) {
    SceneManager::Register(10, "Loading", [this](Scene& s) {
        s.CreateObject("Clock").AddComponent<Survivor>(journal, "Clock");
        s.CreateObject("Temp").AddComponent<Recorder>(journal, "Temp");
    });
    Scene* loading = SceneManager::LoadScene(10, LoadMode::Single);
    ASSERT_NE(loading, nullptr);
    SceneManager::LoadScene(1, LoadMode::Additive);
    // Clock woke during LoadScene and moved to the persistent scene at that point. Temp stayed in
    // its own scene and will go with it.
    EXPECT_EQ(SceneManager::PersistentScene().rootCount(), 1u);
    EXPECT_EQ(SceneManager::PersistentScene().root(0)->name(), "Clock");
    stepper.Frame();
    journal.clear();

    // An asynchronous single load: the old scenes stay until the new one activates.
    auto op = SceneManager::LoadSceneAsync(2, LoadMode::Single);
    // The first frame just builds scene 2; the swap follows in the second.
    stepper.Frame();
    EXPECT_THAT(LoadedNames(), ElementsAre("Loading", "S1"));
    journal.clear();
    stepper.Frame();
    EXPECT_TRUE(op->isDone());
    // The old scenes go one by one in load order, each destroyed and then announced, before
    // anything in the new scene wakes. Clock has no entry, since it left "Loading" long before.
    EXPECT_THAT(Events(journal), ElementsAre("Temp:onDisable", "Temp:onDestroy", "unloaded Loading",
                                                        "S1:onDisable", "S1:onDestroy", "unloaded S1", "S2:awake",
                                                        "S2:onEnable", "loaded S2 single"));
    EXPECT_THAT(LoadedNames(), ElementsAre("S2"));
    // A single load also makes the new scene the active one.
    EXPECT_EQ(&SceneManager::ActiveScene(), SceneManager::GetSceneByBuildIndex(2));

    // The survivor kept running through it all, without a second wake.
    journal.clear();
    SceneManager::LoadScene(3, LoadMode::Single);
    stepper.Frame();
    // Clock updates first because it has been active for longer, even though it lives in the
    // persistent scene.
    EXPECT_THAT(Only(journal, "update"), ElementsAre("Clock:update", "S3:update"));
    EXPECT_THAT(Only(journal, "awake"), ElementsAre("S3:awake"));
}

TEST_F(Scenes, UnloadDestroysTheSceneAtTheEndOfTheFrame) {
    SceneManager::LoadScene(1, LoadMode::Additive);
    SceneManager::LoadScene(2, LoadMode::Additive);
    stepper.Frame();
    journal.clear();
    auto op = SceneManager::UnloadSceneAsync(1);
    // The call just files the request: the scene is still there until the frame has run.
    EXPECT_FALSE(op->isDone());
    stepper.Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_THAT(Events(journal), ElementsAre("S1:onDisable", "S1:onDestroy", "unloaded S1"));
    EXPECT_EQ(SceneManager::GetSceneByBuildIndex(1), nullptr);
    EXPECT_THAT(LoadedNames(), ElementsAre("S2"));

    LogCapture log;
    // Even for a scene that is not loaded the call returns an operation, which ends as done and
    // failed, so callers can wait on it without a null check.
    auto missing = SceneManager::UnloadSceneAsync(1);
    stepper.Frame();
    EXPECT_TRUE(missing->isDone());
    EXPECT_TRUE(missing->failed());
    EXPECT_TRUE(log.contains("scene 1 is not loaded"));
}

TEST_F(Scenes, UnregisteredScenesFailQuietly) {
    LogCapture log;
    auto op = SceneManager::LoadSceneAsync(99, LoadMode::Additive);
    // An unknown index fails inside the call: the operation is done at once, with no frame in
    // between. The synchronous form reports the same failure as a null scene.
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(SceneManager::LoadScene(99, LoadMode::Single), nullptr);
    EXPECT_TRUE(log.contains("scene 99 is not registered"));
}

TEST_F(Scenes, MarkedWhileBuildingMovesWhenTheSceneActivates) {
    SceneManager::Register(11, "Boot", [this](Scene& s) {
        s.CreateObject("First").AddComponent<Recorder>(journal, "First");
        SceneObject& kept = s.CreateObject("Kept");
        kept.AddComponent<Recorder>(journal, "Kept");
        // Called while the scene is still being built, so the mark is kept and the move waits for
        // the activation.
        DontDestroyOnLoad(kept);
        s.CreateObject("Last").AddComponent<Recorder>(journal, "Last");
    });
    auto op = SceneManager::LoadSceneAsync(11, LoadMode::Single);
    stepper.Frame();
    EXPECT_THAT(journal, IsEmpty());  // nothing wakes while the scene is held
    EXPECT_EQ(SceneManager::PersistentScene().rootCount(), 0u);
    stepper.Frame();
    // Kept wakes in its own place between First and Last: being marked does not change the wake
    // order.
    EXPECT_THAT(Only(journal, "awake"), ElementsAre("First:awake", "Kept:awake", "Last:awake"));
    ASSERT_EQ(SceneManager::PersistentScene().rootCount(), 1u);
    EXPECT_EQ(SceneManager::PersistentScene().root(0)->name(), "Kept");
    journal.clear();
    SceneManager::LoadScene(1, LoadMode::Single);
    // Kept is missing here because it had already moved when the scene was replaced.
    EXPECT_THAT(Only(journal, "onDestroy"), ElementsAre("First:onDestroy", "Last:onDestroy"));
}

TEST_F(Scenes, DontDestroyOnLoadRefusesChildren) {
    SceneObject& root = SceneManager::LoadScene(1, LoadMode::Single)->CreateObject("Root");
    SceneObject& child = root.CreateChild("Child");
    LogCapture log;
    DontDestroyOnLoad(child);
    EXPECT_TRUE(log.contains("only works for root objects"));
    // The refused call leaves the child where it was, under its parent in scene 1.
    EXPECT_EQ(child.scene(), SceneManager::GetSceneByBuildIndex(1));
    DontDestroyOnLoad(root);
    // Moving the root takes its whole subtree along, so the child changes scene without being
    // marked itself, and it stays active.
    EXPECT_TRUE(child.scene()->isPersistent());
    EXPECT_TRUE(child.activeInHierarchy());
}

}  // namespace
