/*
 * Checks the contact events that a stepped world reports for pairs of colliders: Enter when a
 * touch begins, Stay while it lasts and Exit when it ends. Three scenes hand their world to a
 * shared helper that steps it and checks this sequence, then look at where the body came to rest.
 * The other scenes cover static pairs, separation and repeatability. The event list describes the
 * latest step alone, so events must be read or copied before the next Step call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/physics/PhysicsTestScene.h"

namespace engine {
namespace {

using physics_test::Box;
using physics_test::EventsOf;
using physics_test::Ground;
using physics_test::kStep;
using physics_test::Sphere;

// Runs the world for the given steps and checks that the pair (a, b) reports
// Enter once and Stay on every step after it, never anything else.
void ExpectEnterThenStayEveryStep(PhysicsWorld& world, ColliderId a, ColliderId b, int steps) {
  // Both counters run over the whole simulation, not one step, so a second Enter or an early Stay
  // shows up whenever it happens.
  int enters = 0;
  int stays = 0;
  for (int i = 0; i < steps; ++i) {
    world.Step(kStep);
    for (const ContactEvent& event : EventsOf(world, b)) {
      // The order of the ids matters: callers pass as a the collider that events name first, here
      // the static one that was added first. A failed ASSERT leaves only this helper, and the
      // calling test goes on.
      ASSERT_EQ(event.a, a);
      if (event.type == ContactEventType::CollisionEnter) {
        ++enters;
        EXPECT_EQ(stays, 0) << "enter after stay at step " << i;
      } else {
        ASSERT_EQ(event.type, ContactEventType::CollisionStay) << "step " << i;
        ASSERT_EQ(enters, 1) << "stay without enter at step " << i;
        ++stays;
      }
    }
    // Steps before the first touch may be silent, since a body can start with a gap. From the
    // Enter on, each step must bring exactly one event, so a gap or a doubled report fails.
    if (enters == 1) {
      ASSERT_EQ(EventsOf(world, b).size(), 1u) << "step " << i;
    }
  }
  EXPECT_EQ(enters, 1);
  // Guards against a contact that begins very late: with 600 steps more than 300 must be Stay, so
  // the Enter has to come in the first half.
  EXPECT_GT(stays, steps / 2);
}

TEST(PhysicsWorldCollision, BoxRestingOnGroundStaysInContactWhileAwakeAndAsleep) {
  PhysicsWorld world;
  const ColliderId ground = world.AddCollider(Ground(1));
  // The bottom face starts at 0.6 - 0.5 = 0.1, just above the ground's top at y = 0, so the Enter
  // comes from a real landing.
  const ColliderId box = world.AddCollider(Box(MotionType::Dynamic, glm::vec3(0.0f, 0.6f, 0.0f), glm::vec3(0.5f), 2));

  // Ten seconds: long enough for the box to settle and fall asleep.
  ExpectEnterThenStayEveryStep(world, ground, box, 600);

  const ContactEvent stay = EventsOf(world, box).front();  // a copy: the list is a temporary
  EXPECT_EQ(stay.userDataA, 1u);
  EXPECT_EQ(stay.userDataB, 2u);
  // The normal lies on b (the box) and points towards a (the ground).
  EXPECT_NEAR(stay.normal.y, -1.0f, 1e-3f);
  EXPECT_NEAR(stay.point.y, 0.0f, 0.02f);
  // At rest the centre lies one half extent, 0.5, above the ground.
  EXPECT_NEAR(world.GetTransform(box)->position.y, 0.5f, 0.02f);
}

TEST(PhysicsWorldCollision, SphereHeldAgainstWallBySidewaysGravityStaysInContact) {
  PhysicsWorld world;
  world.SetGravity(glm::vec3(9.81f, 0.0f, 0.0f));
  const ColliderId wall =
      world.AddCollider(Box(MotionType::Static, glm::vec3(2.0f, 0.0f, 0.0f), glm::vec3(0.5f, 3.0f, 3.0f), 1));
  const ColliderId ball = world.AddCollider(Sphere(MotionType::Dynamic, glm::vec3(1.0f, 0.0f, 0.0f), 0.4f, 2));

  ExpectEnterThenStayEveryStep(world, wall, ball, 300);

  // The wall's near face is at 2.0 - 0.5 = 1.5, and the ball's radius of 0.4 leaves its centre at
  // 1.1. It started at 1.0, a gap of 0.1.
  EXPECT_NEAR(world.GetTransform(ball)->position.x, 1.1f, 0.02f);
  EXPECT_NEAR(EventsOf(world, ball).front().normal.x, 1.0f, 1e-3f);
}

TEST(PhysicsWorldCollision, KinematicTouchingStaticWallIsReportedButNotPushedBack) {
  PhysicsWorld world;
  const ColliderId wall =
      world.AddCollider(Box(MotionType::Static, glm::vec3(2.0f, 0.0f, 0.0f), glm::vec3(0.5f, 3.0f, 3.0f), 1));
  ColliderDesc walkerDesc;
  walkerDesc.shape = ColliderShape::Capsule(0.3f, 1.8f);
  walkerDesc.motion = MotionType::Kinematic;
  walkerDesc.position = glm::vec3(1.35f, 0.0f, 0.0f);  // 0.15 m into the wall
  walkerDesc.userData = 2;
  const ColliderId walker = world.AddCollider(walkerDesc);

  ExpectEnterThenStayEveryStep(world, wall, walker, 120);

  // Compared without a loose tolerance: even a slight push out of the wall over the 120 steps
  // would fail.
  EXPECT_FLOAT_EQ(world.GetTransform(walker)->position.x, 1.35f);
}

TEST(PhysicsWorldCollision, StaticCollidersNeverReportEachOther) {
  PhysicsWorld world;
  world.AddCollider(Ground(1));
  // This box spans y from -1 to 1 and so cuts into the ground. Without the overlap, silence would
  // prove nothing.
  world.AddCollider(Box(MotionType::Static, glm::vec3(0.0f), glm::vec3(1.0f), 2));

  for (int i = 0; i < 5; ++i) {
    world.Step(kStep);
    EXPECT_TRUE(world.Events().empty());
  }
}

TEST(PhysicsWorldCollision, SeparatingBodiesReportExitOnce) {
  PhysicsWorld world;
  world.SetGravity(glm::vec3(0.0f));
  // The centres are 0.9 apart and the radii add up to 1.0, so the spheres overlap by 0.1 and touch
  // in the very first step.
  const ColliderId left = world.AddCollider(Sphere(MotionType::Dynamic, glm::vec3(-0.45f, 0.0f, 0.0f), 0.5f, 1));
  const ColliderId right = world.AddCollider(Sphere(MotionType::Dynamic, glm::vec3(0.45f, 0.0f, 0.0f), 0.5f, 2));
  world.Step(kStep);
  ASSERT_EQ(EventsOf(world, left).size(), 1u);
  ASSERT_EQ(EventsOf(world, left).front().type, ContactEventType::CollisionEnter);

  world.SetVelocity(left, glm::vec3(-5.0f, 0.0f, 0.0f));
  world.SetVelocity(right, glm::vec3(5.0f, 0.0f, 0.0f));
  std::vector<ContactEventType> after;
  // A Stay may still precede the Exit, so only the last type and the number of Exits are fixed.
  for (int i = 0; i < 10; ++i) {
    world.Step(kStep);
    for (const ContactEvent& event : EventsOf(world, left)) after.push_back(event.type);
  }

  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.back(), ContactEventType::CollisionExit);
  EXPECT_EQ(std::count(after.begin(), after.end(), ContactEventType::CollisionExit), 1);
  EXPECT_TRUE(EventsOf(world, right).empty());
}

// Boxes tumble onto the ground and through a trigger; two worlds fed the same
// calls must report the same events in the same order.
TEST(PhysicsWorldCollision, SameCallsGiveSameEvents) {
  // Builds a new world on every call, so the two runs share no state and differ only if the
  // simulation itself does.
  auto run = [] {
    PhysicsWorld world;
    world.AddCollider(Ground(1));
    ColliderDesc volume = Box(MotionType::Static, glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(2.0f, 1.0f, 2.0f), 2);
    volume.isTrigger = true;
    world.AddCollider(volume);
    for (int i = 0; i < 12; ++i) {
      // Box 5, for example, starts at x = 0.3 * 2 = 0.6, y = 1.0 + 5.5 = 6.5, z = 0.2 and is
      // turned by 1.5 radians. The uneven offsets and turns make the pile tumble and produce many
      // contacts.
      ColliderDesc box = Box(MotionType::Dynamic,
                             glm::vec3(0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i),
                                       0.2f * static_cast<float>(i % 2)),
                             glm::vec3(0.5f), 10 + static_cast<uint64_t>(i));
      box.rotation = glm::angleAxis(0.3f * static_cast<float>(i), glm::vec3(0.0f, 0.0f, 1.0f));
      world.AddCollider(box);
    }
    std::vector<ContactEvent> all;
    for (int step = 0; step < 240; ++step) {
      world.Step(kStep);
      all.insert(all.end(), world.Events().begin(), world.Events().end());
    }
    return all;
  };

  const std::vector<ContactEvent> first = run();
  const std::vector<ContactEvent> second = run();

  // Equal sizes must be asserted first, because the loop indexes both lists by the length of the
  // first. Two empty lists would also match, hence the second assertion.
  ASSERT_EQ(first.size(), second.size());
  ASSERT_FALSE(first.empty());
  for (size_t i = 0; i < first.size(); ++i) {
    ASSERT_EQ(first[i].type, second[i].type) << "event " << i;
    ASSERT_EQ(first[i].a, second[i].a) << "event " << i;
    ASSERT_EQ(first[i].b, second[i].b) << "event " << i;
    ASSERT_EQ(first[i].point, second[i].point) << "event " << i;
  }
}

}  // namespace
}  // namespace engine
