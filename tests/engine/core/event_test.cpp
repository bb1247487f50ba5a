// Multicast events: order, snapshot dispatch while handlers join and leave, re-entrancy, scoped tokens.
#include "engine/core/event.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using engine::Event;
using engine::ScopedSubscription;
using engine::Subscription;
using testing::ElementsAre;

namespace {

// prefix + number (+ suffix), built by appending: GCC 12 warns falsely on "x" + std::to_string(n).
std::string Label(const char* prefix, int n, const std::string& suffix = {}) {
    std::string out = prefix;
    out += std::to_string(n);
    out += suffix;
    return out;
}

TEST(Event, CallsHandlersInSubscriptionOrderWithArguments) {
    Event<int, const std::string&> e;
    std::vector<std::string> calls;
    EXPECT_FALSE(e.hasListeners());
    e.Invoke(1, "nobody");  // no listeners: nothing happens
    Subscription a = e.Subscribe([&](int n, const std::string& s) { calls.push_back(Label("a", n, s)); });
    e.Subscribe([&](int n, const std::string& s) { calls.push_back(Label("b", n, s)); });
    EXPECT_TRUE(e.hasListeners());
    EXPECT_EQ(e.listenerCount(), 2u);
    e(7, "x");
    EXPECT_THAT(calls, ElementsAre("a7x", "b7x"));

    EXPECT_TRUE(e.Unsubscribe(a));
    EXPECT_FALSE(e.Unsubscribe(a));            // twice: nothing to remove
    EXPECT_FALSE(e.Unsubscribe(Subscription{}));
    calls.clear();
    e.Invoke(8, "y");
    EXPECT_THAT(calls, ElementsAre("b8y"));
}

TEST(Event, TokensOfOneEventDoNotRemoveHandlersOfAnother) {
    Event<> first, second;
    int hits = 0;
    Subscription t = first.Subscribe([&] { ++hits; });
    second.Subscribe([&] { ++hits; });
    EXPECT_FALSE(second.Unsubscribe(t));
    second.Invoke();
    EXPECT_EQ(hits, 1);
}

TEST(Event, HandlersAddedDuringDispatchWaitForTheNextOne) {
    Event<> e;
    std::vector<std::string> calls;
    e.Subscribe([&] {
        calls.push_back("a");
        if (calls.size() == 1) e.Subscribe([&] { calls.push_back("late"); });
    });
    e.Invoke();
    EXPECT_THAT(calls, ElementsAre("a"));
    e.Invoke();
    EXPECT_THAT(calls, ElementsAre("a", "a", "late"));
}

TEST(Event, HandlersRemovedDuringDispatchAreNotCalledAfterwards) {
    // The second handler belongs to an object the first one destroys: calling it would touch freed memory.
    Event<> e;
    std::vector<std::string> calls;
    auto victim = std::make_unique<std::string>("victim");
    Subscription victimToken;
    Subscription selfToken;
    selfToken = e.Subscribe([&] {
        calls.push_back("killer");
        e.Unsubscribe(victimToken);
        victim.reset();
        e.Unsubscribe(selfToken);  // a handler may also leave while it runs
    });
    victimToken = e.Subscribe([&] { calls.push_back(*victim); });
    e.Subscribe([&] { calls.push_back("last"); });
    e.Invoke();
    EXPECT_THAT(calls, ElementsAre("killer", "last"));
    EXPECT_EQ(e.listenerCount(), 1u);
    e.Invoke();
    EXPECT_THAT(calls, ElementsAre("killer", "last", "last"));
}

TEST(Event, ReentrantDispatchSeesItsOwnSnapshot) {
    Event<int> e;
    std::vector<std::string> calls;
    Subscription second;
    e.Subscribe([&](int depth) {
        calls.push_back(Label("a", depth));
        if (depth == 0) {
            e.Invoke(1);                 // fires again from inside a handler
            e.Unsubscribe(second);       // leaves after the inner dispatch: the outer one skips it
        }
    });
    second = e.Subscribe([&](int depth) { calls.push_back(Label("b", depth)); });
    e.Invoke(0);
    EXPECT_THAT(calls, ElementsAre("a0", "a1", "b1"));
    calls.clear();
    e.Invoke(2);
    EXPECT_THAT(calls, ElementsAre("a2"));
}

TEST(Event, ScopedSubscriptionLeavesOnDestructionAndMoves) {
    Event<> e;
    int hits = 0;
    {
        ScopedSubscription s = e.SubscribeScoped([&] { ++hits; });
        EXPECT_TRUE(s.active());
        ScopedSubscription moved = std::move(s);
        EXPECT_FALSE(s.active());
        e.Invoke();
        EXPECT_EQ(hits, 1);
    }
    EXPECT_FALSE(e.hasListeners());
    e.Invoke();
    EXPECT_EQ(hits, 1);

    // A scoped subscription that outlives its event (static destruction order) is harmless.
    ScopedSubscription outliving;
    {
        Event<> shortLived;
        outliving = shortLived.SubscribeScoped([&] { ++hits; });
    }
    EXPECT_FALSE(outliving.active());
    outliving.Reset();
}

}  // namespace
