#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/physics/PhysicsTestScene.h"

// Placing colliders: what a teleported collider meets at the next step, and which
// resting bodies its old and new place wake.
namespace engine {
namespace {

using physics_test::Box;
using physics_test::EventsOf;
using physics_test::Ground;
using physics_test::kStep;
using physics_test::StepMany;

const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

struct MoverCase {
  const char* name;
  MotionType motion;
  bool isTrigger;
};

class PlacedManyTimesTest : public ::testing::TestWithParam<MoverCase> {};

// A collider placed several times before a step meets, at that step, exactly what it
// touches where it ends: nothing of a place it only passed through, and a body resting
// asleep at its final place (found although neither side was simulated before).
TEST_P(PlacedManyTimesTest, MeetsOnlyWhatItTouchesWhereItEnds) {
  const MoverCase& mover = GetParam();
  PhysicsWorld world;
  world.AddCollider(Ground(1));
  const ColliderId passed = world.AddCollider(Box(MotionType::Dynamic, glm::vec3(-4.0f, 0.5f, 0.0f), glm::vec3(0.5f), 2));
  const ColliderId reached = world.AddCollider(Box(MotionType::Dynamic, glm::vec3(4.0f, 0.5f, 0.0f), glm::vec3(0.5f), 3));
  ColliderDesc moverDesc = Box(mover.motion, glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(0.5f), 4);
  moverDesc.isTrigger = mover.isTrigger;
  moverDesc.useGravity = false;
  const ColliderId moved = world.AddCollider(moverDesc);
  StepMany(world, 300);  // both boxes asleep on the ground
  ASSERT_TRUE(world.IsAsleep(passed));
  ASSERT_TRUE(world.IsAsleep(reached));
  ASSERT_TRUE(EventsOf(world, moved).empty());

  // Through the first box's place, back up, then beside the second box, touching it.
  world.SetTransform(moved, glm::vec3(-4.0f, 1.2f, 0.0f), kIdentity);
  world.SetTransform(moved, glm::vec3(0.0f, 5.0f, 0.0f), kIdentity);
  world.SetTransform(moved, glm::vec3(4.0f, 1.45f, 0.0f), kIdentity);
  world.Step(kStep);

  const std::vector<ContactEvent> events = EventsOf(world, moved);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events.front().a, reached);
  EXPECT_EQ(events.front().type,
            mover.isTrigger ? ContactEventType::TriggerEnter : ContactEventType::CollisionEnter);
  EXPECT_TRUE(EventsOf(world, passed).size() == 1u && EventsOf(world, passed).front().b != moved)
      << "the passed box hears only its ground";

  world.Step(kStep);
  ASSERT_EQ(EventsOf(world, moved).size(), 1u);
  EXPECT_EQ(EventsOf(world, moved).front().type,
            mover.isTrigger ? ContactEventType::TriggerStay : ContactEventType::CollisionStay);
}

INSTANTIATE_TEST_SUITE_P(Movers, PlacedManyTimesTest,
                         ::testing::Values(MoverCase{"StaticSolid", MotionType::Static, false},
                                           MoverCase{"StaticTrigger", MotionType::Static, true},
                                           MoverCase{"KinematicSolid", MotionType::Kinematic, false},
                                           MoverCase{"KinematicTrigger", MotionType::Kinematic, true},
                                           MoverCase{"DynamicSolid", MotionType::Dynamic, false}),
                         [](const ::testing::TestParamInfo<MoverCase>& c) { return std::string(c.param.name); });

class PlatformTeleportTest : public ::testing::TestWithParam<MotionType> {};

// A platform teleported from under a sleeping box wakes it (it falls), and wakes what
// it lands beside; a sleeping box far from both places stays asleep.
TEST_P(PlatformTeleportTest, WakesWhatItLeavesAndReachesAndNothingElse) {
  PhysicsWorld world;
  world.AddCollider(Ground(1));
  ColliderDesc platformDesc = Box(GetParam(), glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(1.0f, 0.25f, 1.0f), 2);
  platformDesc.useGravity = false;
  const ColliderId platform = world.AddCollider(platformDesc);
  const ColliderId onPlatform = world.AddCollider(Box(MotionType::Dynamic, glm::vec3(0.0f, 1.75f, 0.0f), glm::vec3(0.5f), 3));
  const ColliderId besideLanding = world.AddCollider(Box(MotionType::Dynamic, glm::vec3(10.0f, 0.5f, 0.0f), glm::vec3(0.5f), 4));
  const ColliderId farAway = world.AddCollider(Box(MotionType::Dynamic, glm::vec3(-20.0f, 0.5f, 0.0f), glm::vec3(0.5f), 5));
  StepMany(world, 300);
  ASSERT_TRUE(world.IsAsleep(onPlatform));
  ASSERT_TRUE(world.IsAsleep(besideLanding));
  ASSERT_TRUE(world.IsAsleep(farAway));

  world.SetTransform(platform, glm::vec3(10.0f, 1.0f, 1.52f), kIdentity);
  world.Step(kStep);

  EXPECT_FALSE(world.IsAsleep(onPlatform));
  EXPECT_FALSE(world.IsAsleep(besideLanding));
  EXPECT_TRUE(world.IsAsleep(farAway));
  StepMany(world, 30);
  EXPECT_LT(world.GetTransform(onPlatform)->position.y, 1.0f) << "the box fell once its platform left";
}

INSTANTIATE_TEST_SUITE_P(Platforms, PlatformTeleportTest, ::testing::Values(MotionType::Static, MotionType::Kinematic),
                         [](const ::testing::TestParamInfo<MotionType>& c) {
                           return c.param == MotionType::Static ? std::string("Static") : std::string("Kinematic");
                         });

// A collider placed again and again where it already is (as the scene layer does with a
// carried collider that did not move) still meets what comes to it, keeps touching it,
// leaves it when sent away and meets it again when sent back.
TEST(PhysicsWorldPlacement, AColliderHeldStillMeetsWhatComesAndWhereItGoes) {
  PhysicsWorld world;
  ColliderDesc heldDesc = Box(MotionType::Kinematic, glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(0.5f), 1);
  const ColliderId held = world.AddCollider(heldDesc);
  ColliderDesc visitorDesc = Box(MotionType::Dynamic, glm::vec3(10.0f, 5.0f, 0.0f), glm::vec3(0.5f), 2);
  visitorDesc.useGravity = false;
  const ColliderId visitor = world.AddCollider(visitorDesc);
  auto holdStill = [&] { world.SetTransform(held, glm::vec3(0.0f, 5.0f, 0.0f), kIdentity); };
  for (int i = 0; i < 20; ++i) {
    holdStill();
    world.Step(kStep);
    ASSERT_TRUE(world.Events().empty()) << "step " << i;
  }

  world.SetTransform(visitor, glm::vec3(0.95f, 5.0f, 0.0f), kIdentity);
  holdStill();
  world.Step(kStep);
  ASSERT_EQ(world.Events().size(), 1u);
  EXPECT_EQ(world.Events().front().type, ContactEventType::CollisionEnter);
  for (int i = 0; i < 10; ++i) {
    holdStill();
    world.SetTransform(visitor, glm::vec3(0.95f, 5.0f, 0.0f), kIdentity);
    world.Step(kStep);
    ASSERT_EQ(world.Events().size(), 1u) << "step " << i;
    EXPECT_EQ(world.Events().front().type, ContactEventType::CollisionStay) << "step " << i;
  }

  world.SetTransform(held, glm::vec3(-10.0f, 5.0f, 0.0f), kIdentity);
  world.Step(kStep);
  ASSERT_EQ(world.Events().size(), 1u);
  EXPECT_EQ(world.Events().front().type, ContactEventType::CollisionExit);
  world.SetTransform(held, glm::vec3(0.0f, 5.0f, 0.0f), kIdentity);
  world.SetTransform(visitor, glm::vec3(0.95f, 5.0f, 0.0f), kIdentity);
  world.Step(kStep);
  ASSERT_EQ(world.Events().size(), 1u);
  EXPECT_EQ(world.Events().front().type, ContactEventType::CollisionEnter);
}

// Dynamic bodies moved by MovePosition are placed at the start of the step, one after
// another; what their old and new places meet wakes exactly as if each had been
// teleported in turn just before the step, and a sleeping body far from them all stays
// asleep. One body arrives beside the place another one left in the same step.
TEST(PhysicsWorldPlacement, MovesAtTheStepWakeWhatTeleportsInTurnWould) {
  struct Scene {
    PhysicsWorld world;
    std::vector<ColliderId> movers;
    std::vector<ColliderId> sleepers;
  };
  Scene moved;
  Scene teleported;
  for (Scene* scene : {&moved, &teleported}) {
    PhysicsWorld& world = scene->world;
    world.AddCollider(Ground(1));
    scene->movers = {world.AddCollider(Box(MotionType::Dynamic, glm::vec3(-6.0f, 0.5f, 0.0f), glm::vec3(0.5f), 2)),
                     world.AddCollider(Box(MotionType::Dynamic, glm::vec3(6.0f, 0.5f, 0.0f), glm::vec3(0.5f), 3))};
    scene->sleepers = {
        world.AddCollider(Box(MotionType::Dynamic, glm::vec3(-4.98f, 0.5f, 0.0f), glm::vec3(0.5f), 4)),  // beside the first's old place
        world.AddCollider(Box(MotionType::Dynamic, glm::vec3(1.02f, 0.5f, 3.0f), glm::vec3(0.5f), 5)),   // beside its new place
        world.AddCollider(Box(MotionType::Dynamic, glm::vec3(7.02f, 0.5f, 0.0f), glm::vec3(0.5f), 6)),   // beside the second's old place
        world.AddCollider(Box(MotionType::Dynamic, glm::vec3(20.0f, 0.5f, 20.0f), glm::vec3(0.5f), 7))}; // far from all
    StepMany(world, 300);
    for (const ColliderId id : scene->sleepers) ASSERT_TRUE(world.IsAsleep(id));
  }
  const std::vector<glm::vec3> targets{glm::vec3(0.0f, 0.5f, 3.0f), glm::vec3(-6.0f, 0.5f, 1.04f)};
  for (size_t i = 0; i < targets.size(); ++i) {
    moved.world.MovePosition(moved.movers[i], targets[i]);
    moved.world.MoveRotation(moved.movers[i], kIdentity);
    teleported.world.SetTransform(teleported.movers[i], targets[i], kIdentity);
  }
  moved.world.Step(kStep);
  teleported.world.Step(kStep);

  EXPECT_FALSE(moved.world.IsAsleep(moved.sleepers[0]));
  EXPECT_FALSE(moved.world.IsAsleep(moved.sleepers[1]));
  EXPECT_FALSE(moved.world.IsAsleep(moved.sleepers[2]));
  EXPECT_TRUE(moved.world.IsAsleep(moved.sleepers[3]));
  for (int step = 0; step < 90; ++step) {
    for (size_t i = 0; i < moved.sleepers.size(); ++i) {
      const ColliderId a = moved.sleepers[i];
      const ColliderId b = teleported.sleepers[i];
      EXPECT_EQ(moved.world.IsAsleep(a), teleported.world.IsAsleep(b)) << "sleeper " << i << ", step " << step;
      EXPECT_EQ(moved.world.GetTransform(a)->position, teleported.world.GetTransform(b)->position)
          << "sleeper " << i << ", step " << step;
    }
    ASSERT_EQ(moved.world.Events().size(), teleported.world.Events().size()) << "step " << step;
    moved.world.Step(kStep);
    teleported.world.Step(kStep);
  }
}

struct PlacementCase {
  const char* name;
  bool resized;  // SetShape with a place, else SetTransform
};

class AwakeAtOnceTest : public ::testing::TestWithParam<PlacementCase> {};

// What a placement wakes is awake at once, before any step: the box left without its
// platform and the box the platform lands beside, and also a box taken out of the world
// right after (it is out of the world awake); a box far from both stays asleep.
TEST_P(AwakeAtOnceTest, WhatAPlacementWakesIsAwakeBeforeTheStep) {
  PhysicsWorld world;
  world.AddCollider(Ground(1));
  const ColliderShape slab = ColliderShape::Box(glm::vec3(1.0f, 0.25f, 1.0f));
  ColliderDesc platformDesc = Box(MotionType::Static, glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(1.0f, 0.25f, 1.0f), 2);
  const ColliderId platform = world.AddCollider(platformDesc);
  const ColliderId onPlatform = world.AddCollider(Box(MotionType::Dynamic, glm::vec3(0.0f, 1.75f, 0.0f), glm::vec3(0.5f), 3));
  const ColliderId besideLanding = world.AddCollider(Box(MotionType::Dynamic, glm::vec3(10.0f, 0.5f, 0.0f), glm::vec3(0.5f), 4));
  const ColliderId leaving = world.AddCollider(Box(MotionType::Dynamic, glm::vec3(10.0f, 0.5f, 3.05f), glm::vec3(0.5f), 5));
  const ColliderId farAway = world.AddCollider(Box(MotionType::Dynamic, glm::vec3(-20.0f, 0.5f, 0.0f), glm::vec3(0.5f), 6));
  StepMany(world, 300);
  for (const ColliderId id : {onPlatform, besideLanding, leaving, farAway}) ASSERT_TRUE(world.IsAsleep(id));

  // Landing between the two boxes by (10, 0.5, 0) and (10, 0.5, 3.05), touching both.
  const glm::vec3 landing(10.0f, 1.0f, 1.55f);
  if (GetParam().resized) {
    ASSERT_TRUE(world.SetShape(platform, slab, glm::vec3(1.0f, 1.0f, 1.05f), landing, kIdentity));
  } else {
    ASSERT_TRUE(world.SetTransform(platform, landing, kIdentity));
  }
  ASSERT_TRUE(world.SetEnabled(leaving, false));

  EXPECT_FALSE(world.IsAsleep(onPlatform));
  EXPECT_FALSE(world.IsAsleep(besideLanding));
  EXPECT_FALSE(world.IsAsleep(leaving)) << "woken before it left the world";
  EXPECT_TRUE(world.IsAsleep(farAway));
  world.Step(kStep);
  EXPECT_FALSE(world.IsAsleep(onPlatform));
  EXPECT_TRUE(world.IsAsleep(farAway));
}

INSTANTIATE_TEST_SUITE_P(Placements, AwakeAtOnceTest,
                         ::testing::Values(PlacementCase{"Teleported", false}, PlacementCase{"ResizedAndPlaced", true}),
                         [](const ::testing::TestParamInfo<PlacementCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace engine
