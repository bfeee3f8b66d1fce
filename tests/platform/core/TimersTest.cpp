/*
 * Checks when calls tied to a component fire and what drops them. Each test puts an Owner on an
 * object, starts calls that raise a counter, and advances the application frame by frame before
 * reading it. Calls started with Invoke outlast a deactivation of the object, while those started
 * with StartDelayedCall are lost; destroying the object drops both.
 */
#include <gtest/gtest.h>

#include "support/TestApp.h"

namespace {

using testing_support::TestApp;

class Owner : public engine::Component {};

struct TimerCase {
  const char* name;
  bool survivesDeactivation;  // Invoke-style rather than a delayed call
  bool deactivateMidway;
  bool expectCalled;
};

class TimerKinds : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerKinds, RunOrDropAcrossDeactivation) {
  const TimerCase& c = GetParam();
  TestApp t;
  auto* o = t.Scene().CreateObject("o");
  auto* owner = o->AddComponent<Owner>();
  int calls = 0;
  if (c.survivesDeactivation) {
    owner->Invoke(0.5f, [&] { ++calls; });
  } else {
    owner->StartDelayedCall(0.5f, [&] { ++calls; });
  }
  t.Frames(10, 0.02f);  // 0.2 s
  if (c.deactivateMidway) {
    o->SetActive(false);
    // One frame passes while the object is inactive, with the call still pending: only about 0.2 s
    // of its 0.5 s have gone by.
    t.Frames(1, 0.02f);
    o->SetActive(true);  // reactivation does not bring a dropped call back
  }
  t.Frames(30, 0.02f);  // well past 0.5 s
  EXPECT_EQ(calls, c.expectCalled ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Timers, TimerKinds,
    ::testing::Values(TimerCase{"DelayedCallRuns", false, false, true},
                      TimerCase{"DelayedCallDroppedByDeactivation", false, true, false},
                      TimerCase{"InvokeRuns", true, false, true},
                      TimerCase{"InvokeSurvivesDeactivation", true, true, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Timers, DestroyedOwnerDropsBothKinds) {
  TestApp t;
  auto* o = t.Scene().CreateObject("o");
  auto* owner = o->AddComponent<Owner>();
  int calls = 0;
  owner->Invoke(0.1f, [&] { ++calls; });
  owner->StartDelayedCall(0.1f, [&] { ++calls; });
  // Destroyed before the first frame, so both calls are still pending when their owner goes.
  t.Scene().Destroy(o);
  t.Frames(20);
  EXPECT_EQ(calls, 0);
}

TEST(Timers, FireAfterTheirDelayInGameTimeAndCanBeCancelled) {
  TestApp t;
  auto* owner = t.Scene().CreateObject("o")->AddComponent<Owner>();
  int calls = 0;
  owner->StartDelayedCall(0.1f, [&] { ++calls; });
  // Adding 100 rather than 1 makes a wrongly run call recognisable: the total would be 100 or 101,
  // not 1.
  engine::TimerHandle cancelled = owner->StartDelayedCall(0.1f, [&] { calls += 100; });
  cancelled.Cancel();
  // Four frames make 0.08 s, short of the 0.1 s delay; the fifth frame below reaches it.
  t.Frames(4, 0.02f);
  EXPECT_EQ(calls, 0);
  t.Frames(1, 0.02f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(cancelled.IsPending());
}

TEST(Timers, CallStartedByACallWaitsForTheNextFrame) {
  TestApp t;
  auto* owner = t.Scene().CreateObject("o")->AddComponent<Owner>();
  int inner = 0;
  // Both delays are zero, so only the rule about nested calls separates them: the outer call runs
  // in the first frame, the inner in the second.
  owner->StartDelayedCall(0.0f, [&] { owner->StartDelayedCall(0.0f, [&] { ++inner; }); });
  t.Frames(1);
  EXPECT_EQ(inner, 0);
  t.Frames(1);
  EXPECT_EQ(inner, 1);
}

}  // namespace
