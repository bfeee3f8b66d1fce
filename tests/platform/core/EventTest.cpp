/*
 * Checks how an event calls its listeners: in subscription order, over a list that a listener may
 * change during a raise, and up to the end of a subscription's scope or its owner's life. The
 * listeners write into locals captured by reference, and the assertions compare what was noted.
 */
#include <gtest/gtest.h>

#include "platform/core/Event.h"
#include "support/TestApp.h"

namespace {

TEST(Event, ListenersRunInSubscriptionOrderAndRaiseWithoutListenersIsHarmless) {
  engine::Event<int> e;
  e.Raise(1);
  EXPECT_FALSE(e.HasListeners());
  std::vector<int> order;
  e.Add([&](int v) { order.push_back(v * 10 + 1); });
  e.Add([&](int v) { order.push_back(v * 10 + 2); });
  e.Raise(4);
  EXPECT_EQ(order, (std::vector<int>{41, 42}));
}

TEST(Event, AddingAndRemovingWhileRaisingIsSafe) {
  engine::Event<> e;
  std::vector<std::string> calls;
  engine::ListenerId second = 0;
  // second is still 0 when this lambda is made; captured by reference, it holds the real id by the
  // time of the raise.
  e.Add([&] {
    calls.push_back("first");
    e.Remove(second);                              // not called in this raise
    e.Add([&] { calls.push_back("added"); });      // first called next raise
  });
  second = e.Add([&] { calls.push_back("second"); });
  e.Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  calls.clear();
  e.Raise();
  // This raise adds one more listener, which again waits, so "added" shows once.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(Event, ScopedSubscriptionEndsWithItsScopeAndMayOutliveTheEvent) {
  int calls = 0;
  engine::Subscription outlives;
  {
    engine::Event<> e;
    {
      engine::Subscription s = e.Subscribe([&] { ++calls; });
      e.Raise();
    }
    e.Raise();
    outlives = e.Subscribe([&] { ++calls; });
  }
  outlives.Reset();  // the event is gone: nothing happens
  EXPECT_EQ(calls, 1);
}

class Listener : public engine::Component {};

TEST(Event, OwnedListenerIsNeverCalledAfterItsOwnerIsDestroyed) {
  testing_support::TestApp t;
  engine::Event<int> e;  // outlives the component, like the coin wallet's event
  auto* o = t.Scene().CreateObject("o");
  auto* l = o->AddComponent<Listener>();
  int calls = 0;
  e.Add(*l, [&](int) { ++calls; });
  e.Raise(1);
  t.Scene().DestroyImmediate(o);
  e.Raise(2);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(e.HasListeners());
}

}  // namespace
