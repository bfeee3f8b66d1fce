/*
 * Feeds hand-made touches to ContactTracker and checks the enter, stay and exit events it derives
 * by comparing one step's pairs with those of the step before. RunStep wraps the order the tracker
 * needs: BeginStep, the touches, then FinishStep, after which Events() holds the result. The
 * tracker carries pairs from step to step, so each test makes its own and the order of its steps
 * matters. The resting-pair test drives the tracker by hand, because it needs calls that RunStep
 * does not make.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/ContactTracker.h"

namespace engine {
namespace {

using T = ContactEventType;

// A touch as the world hands it over: the lower index first.
struct TouchCase {
  // The fields after the two ids have defaults, so a test can write {k1, k2} and spell out the
  // rest only when it matters.
  ColliderId a;
  ColliderId b;
  bool trigger = false;
  float distance = -0.01f;
  glm::vec3 point{0.0f};
};

// Add returns a reference to the stored touch, which is filled in here before the next Add. The
// user data is 100 plus the index, so k2 is expected to show up as 102 in an event.
void RunStep(ContactTracker& tracker, const std::vector<TouchCase>& touches) {
  tracker.BeginStep();
  for (const TouchCase& touchCase : touches) {
    ContactTracker::Touch& touch = tracker.Add(touchCase.a, touchCase.b, touchCase.trigger);
    touch.contact.userDataA = 100 + touchCase.a.index;
    touch.contact.userDataB = 100 + touchCase.b.index;
    touch.contact.point = touchCase.point;
    touch.contact.normal = glm::vec3(0.0f, 1.0f, 0.0f);
    touch.distance = touchCase.distance;
  }
  tracker.FinishStep();
}

std::vector<T> Types(const ContactTracker& tracker) {
  std::vector<T> types;
  for (const ContactEvent& event : tracker.Events()) types.push_back(event.type);
  return types;
}

// The first number is the slot index; the second tells apart colliders that use the same slot at
// different times, as ReusedSlotIsANewPair shows.
const ColliderId k1{1, 1};
const ColliderId k2{2, 1};
const ColliderId k3{3, 1};

TEST(ContactTracker, OrdersEventsByPairWhateverTheArrivalOrder) {
  ContactTracker tracker;
  // Arrives as (2,3), (1,3), (1,2) and must come out as (1,2), (1,3), (2,3), with the trigger pair
  // sorted among the collisions.
  RunStep(tracker, {{k2, k3}, {k1, k3, true}, {k1, k2}});

  ASSERT_EQ(tracker.Events().size(), 3u);
  EXPECT_EQ(tracker.Events()[0].a, k1);
  EXPECT_EQ(tracker.Events()[0].b, k2);
  EXPECT_EQ(tracker.Events()[0].userDataB, 102u);
  EXPECT_EQ(tracker.Events()[1].a, k1);
  EXPECT_EQ(tracker.Events()[1].b, k3);
  EXPECT_EQ(tracker.Events()[2].a, k2);
  EXPECT_EQ(tracker.Events()[2].b, k3);
  EXPECT_EQ(Types(tracker), (std::vector<T>{T::CollisionEnter, T::TriggerEnter, T::CollisionEnter}));
}

// However many pairs arrive (a few are sorted one way, many another), events come
// out by pair, and of a pair seen twice as deep the first seen is kept.
TEST(ContactTracker, OrdersFewAndManyPairsAlikeKeepingTheFirstOfEquallyDeepTwins) {
  for (const uint32_t count : {3u, 31u, 32u, 33u, 300u}) {
    std::vector<TouchCase> touches;
    // Pairs (i, i + 1 + i % 3) in a scrambled order (7919 is prime to every count here).
    for (uint32_t k = 0; k < count; ++k) {
      // Being prime to count, the factor makes i take each value from 0 to count - 1 exactly once:
      // for count 3 the order is 0, 2, 1.
      const uint32_t i = (k * 7919u) % count;
      const ColliderId a{i, 1};
      // The offset runs from 1 to 3, so b stays above a as the tracker's input requires; i = 4
      // pairs with 6.
      const ColliderId b{i + 1 + i % 3, 1};
      touches.push_back({a, b, false, -0.01f, glm::vec3(static_cast<float>(i), 0.0f, 0.0f)});
      // Every fifth pair again, as deep: the first one stays.
      if (i % 5 == 0) touches.push_back({a, b, false, -0.01f, glm::vec3(-1.0f)});
    }
    ContactTracker tracker;
    RunStep(tracker, touches);

    // Twins must merge into one event: for count 3 four touches go in, since i = 0 is added twice,
    // and three events come out.
    ASSERT_EQ(tracker.Events().size(), count) << count << " pairs";
    for (uint32_t i = 0; i < count; ++i) {
      const ContactEvent& event = tracker.Events()[i];
      EXPECT_EQ(event.a.index, i) << count << " pairs";
      EXPECT_EQ(event.b.index, i + 1 + i % 3) << count << " pairs";
      // The first touch carries x = i and its twin x = -1, so this fails if the later one replaced
      // it.
      EXPECT_EQ(event.point.x, static_cast<float>(i)) << count << " pairs";
      EXPECT_EQ(event.type, T::CollisionEnter);
    }
  }
}

TEST(ContactTracker, DerivesEnterStayExitAcrossSteps) {
  ContactTracker tracker;
  RunStep(tracker, {{k1, k2}});
  EXPECT_EQ(Types(tracker), (std::vector<T>{T::CollisionEnter}));
  RunStep(tracker, {{k2, k3, true}, {k1, k2}});
  EXPECT_EQ(Types(tracker), (std::vector<T>{T::CollisionStay, T::TriggerEnter}));
  // The pair (1,2) is absent now, so it exits, and its exit still takes its place by pair, ahead
  // of the stay of (2,3).
  RunStep(tracker, {{k2, k3, true}});
  EXPECT_EQ(Types(tracker), (std::vector<T>{T::CollisionExit, T::TriggerStay}));
  RunStep(tracker, {});
  EXPECT_EQ(Types(tracker), (std::vector<T>{T::TriggerExit}));
  // An exit is reported for one step only; after it the pair is forgotten.
  RunStep(tracker, {});
  EXPECT_TRUE(tracker.Events().empty());
}

TEST(ContactTracker, SamePairsInAnotherArrivalOrderStillStay) {
  ContactTracker tracker;
  RunStep(tracker, {{k1, k2}, {k2, k3}, {k1, k3}});
  RunStep(tracker, {{k1, k3}, {k1, k2}, {k2, k3}});

  EXPECT_EQ(Types(tracker), (std::vector<T>{T::CollisionStay, T::CollisionStay, T::CollisionStay}));
  // Stays alone would not show the order, so this also checks that (1,3) comes second although it
  // arrived first.
  EXPECT_EQ(tracker.Events()[1].b, k3);
}

// A trigger and a collision between the same two colliders count as different contacts, so the
// change gives two events in one step, the exit first.
TEST(ContactTracker, PairChangingKindExitsOldKindThenEntersNew) {
  ContactTracker tracker;
  RunStep(tracker, {{k1, k2, true}});
  RunStep(tracker, {{k1, k2, false}});

  EXPECT_EQ(Types(tracker), (std::vector<T>{T::TriggerExit, T::CollisionEnter}));
}

TEST(ContactTracker, ReusedSlotIsANewPair) {
  ContactTracker tracker;
  // Same index as k2 but a different second number, so it must not inherit k2's contact as a stay.
  const ColliderId reused{2, 2};
  RunStep(tracker, {{k1, k2}});
  RunStep(tracker, {{k1, reused}});

  ASSERT_EQ(Types(tracker), (std::vector<T>{T::CollisionExit, T::CollisionEnter}));
  EXPECT_EQ(tracker.Events()[0].b, k2);
  EXPECT_EQ(tracker.Events()[1].b, reused);
}

TEST(ContactTracker, PairSeenTwiceInAStepKeepsTheDeepestContact) {
  ContactTracker tracker;
  // Distance is negative when the shapes overlap, so -0.05 is deeper than -0.01 and the second
  // touch wins, unlike the equal twins above, where the first stays.
  RunStep(tracker, {{k1, k2, false, -0.01f, glm::vec3(1.0f)}, {k1, k2, false, -0.05f, glm::vec3(2.0f)}});

  ASSERT_EQ(tracker.Events().size(), 1u);
  EXPECT_EQ(tracker.Events()[0].point, glm::vec3(2.0f));
}

TEST(ContactTracker, ExitRepeatsTheLastContact) {
  ContactTracker tracker;
  RunStep(tracker, {{k1, k2, false, -0.01f, glm::vec3(3.0f)}});
  RunStep(tracker, {});

  ASSERT_EQ(Types(tracker), (std::vector<T>{T::CollisionExit}));
  // No touch arrived in the exit step, so the point and normal must come from the step before.
  EXPECT_EQ(tracker.Events()[0].point, glm::vec3(3.0f));
  EXPECT_EQ(tracker.Events()[0].normal, glm::vec3(0.0f, 1.0f, 0.0f));
}

TEST(ContactTracker, RestingPairIsRepeatedOnlyWhereItArrivedBefore) {
  ContactTracker tracker;
  tracker.BeginStep();
  ContactTracker::Touch& first = tracker.Add(k1, k2, false);
  first.contact.point = glm::vec3(5.0f);
  // Marks the touch as one that may be repeated in the next step without its contact being filled
  // in again.
  first.resting = true;
  tracker.FinishStep();

  tracker.BeginStep();
  // The tracker compares with last step's touch at the current position. The two refusals leave
  // that position at the first touch, so the third call still matches (1,2); that match moves on
  // to the second position, where last step had nothing.
  EXPECT_FALSE(tracker.AddRestingAgain(k1, k3, false));  // another pair at that position
  EXPECT_FALSE(tracker.AddRestingAgain(k1, k2, true));   // changed kind
  EXPECT_TRUE(tracker.AddRestingAgain(k1, k2, false));
  EXPECT_FALSE(tracker.AddRestingAgain(k2, k3, false));  // nothing arrived there last step
  tracker.FinishStep();

  // The refused calls add no pair, and the accepted one brings back last step's contact point.
  ASSERT_EQ(Types(tracker), (std::vector<T>{T::CollisionStay}));
  EXPECT_EQ(tracker.Events()[0].point, glm::vec3(5.0f));
}

TEST(ContactTracker, ClearedEventsKeepThePairs) {
  ContactTracker tracker;
  RunStep(tracker, {{k1, k2}});
  // Drops only the event list. The pair is still remembered as touching, so the next step gives a
  // stay and not a second enter.
  tracker.ClearEvents();
  EXPECT_TRUE(tracker.Events().empty());

  RunStep(tracker, {{k1, k2}});
  EXPECT_EQ(Types(tracker), (std::vector<T>{T::CollisionStay}));
}

}  // namespace
}  // namespace engine
