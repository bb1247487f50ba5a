// What a component ties outside itself and the engine unties: its published static slot and the static
// events it listens to, for its whole life or while it is enabled.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_manager.h"
#include "support/frame_stepper.h"

using namespace engine;

namespace {

Event<int> Ping;  // static, as the game's manager events are: it outlives every scene

// A manager publishing itself, listening to Ping for its whole life and to nothing else.
class Manager : public Component {
public:
    static inline Manager* Instance = nullptr;
    std::vector<int> heard;
    std::vector<int>* sink = &heard;  // where it writes what it hears

protected:
    void awake() override {
        Publish(Instance);
        Listen(Ping, [this](int v) { sink->push_back(v); });
    }
};

// A manager whose component part is not its first base: its pointer differs from its component's.
struct Interface {
    virtual ~Interface() = default;
    int figure = 0;
};
class LateManager : public Interface, public Component {
public:
    static inline LateManager* Instance = nullptr;

protected:
    void awake() override { Publish(Instance); }
};

// A view published and listening while it is enabled; `onDestroyed` runs in its onDestroy.
class View : public Component {
public:
    static inline View* Current = nullptr;
    std::vector<int> heard;
    std::vector<int>* sink = &heard;  // where it writes what it hears
    std::function<void()> onDestroyed;

protected:
    void onEnable() override {
        PublishWhileEnabled(Current);
        ListenWhileEnabled(Ping, [this](int v) { sink->push_back(v); });
    }
    void onDestroy() override {
        if (onDestroyed) onDestroyed();
    }
};

class ComponentTies : public testing::Test {
protected:
    void TearDown() override {
        Manager::Instance = nullptr;
        LateManager::Instance = nullptr;
        View::Current = nullptr;
    }
    testing_support::FrameStepper stepper{0.01};
    Scene& scene = SceneManager::PersistentScene();
};

TEST_F(ComponentTies, PublishedFromWakeUntilRightAfterItsDestroy) {
    SceneObject& o = scene.CreateObject("Managers");
    o.SetActive(false);
    Manager& m = o.AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance, nullptr);  // not awake yet
    o.SetActive(true);
    EXPECT_EQ(Manager::Instance, &m);

    // A later object's destroy call already finds the slot empty: no one reaches a torn-down manager.
    Manager* seenInTeardown = &m;
    View& later = scene.CreateObject("Later").AddComponent<View>();
    later.onDestroyed = [&] { seenInTeardown = Manager::Instance; };
    DestroyImmediate(&o);
    DestroyImmediate(&later.object());
    EXPECT_EQ(Manager::Instance, nullptr);
    EXPECT_EQ(seenInTeardown, nullptr);
}

TEST_F(ComponentTies, ASecondCopyKeepsTheSlotWhenTheFirstGoes) {
    Manager& first = scene.CreateObject("First").AddComponent<Manager>();
    Manager& second = scene.CreateObject("Second").AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance, &second);
    DestroyImmediate(&first.object());
    EXPECT_EQ(Manager::Instance, &second);
    DestroyImmediate(&second.object());
    EXPECT_EQ(Manager::Instance, nullptr);
}

TEST_F(ComponentTies, TheSlotIsClearedWhateverTheOrderOfTheBases) {
    LateManager& m = scene.CreateObject("Late").AddComponent<LateManager>();
    ASSERT_EQ(LateManager::Instance, &m);
    ASSERT_NE(static_cast<void*>(&m), static_cast<void*>(static_cast<Component*>(&m)));
    DestroyImmediate(&m.object());
    EXPECT_EQ(LateManager::Instance, nullptr);
}

TEST_F(ComponentTies, ListensForItsWholeLifeAndNotAMomentLonger) {
    std::vector<int> heard;
    Manager& m = scene.CreateObject("Managers").AddComponent<Manager>();
    m.sink = &heard;
    Ping(1);
    m.setEnabled(false);  // a whole-life subscription does not follow the enable flag
    Ping(2);
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));

    // Destroyed at the end of the frame; another component's destroy call fires the event after the
    // manager's own destroy call, before any memory is freed: the manager no longer hears it.
    View& v = scene.CreateObject("View").AddComponent<View>();
    v.onDestroyed = [] { Ping(3); };
    Destroy(&m.object());
    Destroy(&v.object());
    const size_t before = Ping.listenerCount();
    Runtime::EndFrame();
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
    EXPECT_EQ(Ping.listenerCount(), before - 2);  // both left
}

TEST_F(ComponentTies, PublishedAndListeningWhileEnabledOnlyAndOnceAfterEveryEnable) {
    SceneObject& o = scene.CreateObject("View");
    View& v = o.AddComponent<View>();
    EXPECT_EQ(View::Current, &v);
    Ping(1);
    v.setEnabled(false);
    EXPECT_EQ(View::Current, nullptr);
    Ping(2);
    o.SetActive(true);  // already active: nothing changes
    v.setEnabled(true);
    Ping(3);
    o.SetActive(false);
    Ping(4);
    o.SetActive(true);
    v.setEnabled(true);
    EXPECT_EQ(View::Current, &v);
    Ping(5);
    EXPECT_EQ(v.heard, (std::vector<int>{1, 3, 5}));  // once each: no subscription piles up
    DestroyImmediate(&o);
    EXPECT_EQ(Ping.listenerCount(), 0u);
}

TEST_F(ComponentTies, AListenerDestroyedWhileTheEventFiresIsSkipped) {
    // Snapshot dispatch: the view, destroyed by an earlier handler of the same dispatch, is not called.
    SceneObject& o = scene.CreateObject("View");
    o.SetActive(false);
    std::vector<int> outside;
    View& v = o.AddComponent<View>();
    v.sink = &outside;
    ScopedSubscription killer = Ping.SubscribeScoped([&](int) { DestroyImmediate(&o); });
    o.SetActive(true);  // subscribes after the killer
    Ping(7);
    EXPECT_TRUE(outside.empty());
    EXPECT_EQ(Ping.listenerCount(), 1u);  // only the killer
}

}  // namespace
