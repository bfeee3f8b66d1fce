/*
 * Checks how colliders get their motion: queued moves, teleports, set velocities, gravity, and
 * switching between dynamic and kinematic. Queued moves take effect in the next Step and give a
 * kinematic collider a velocity for that step, whereas teleports and set velocities can be read
 * back at once. Several tests drive two worlds side by side, one through a combined call and one
 * through the separate calls, and require equal results. Others let a body fall asleep first, to
 * show which calls wake it. Refused input returns false and leaves the state as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "platform/physics/PhysicsTestScene.h"

namespace engine {
namespace {

using physics_test::Box;
using physics_test::Ground;
using physics_test::kStep;
using physics_test::Sphere;
using physics_test::StepMany;

// The glm constructor takes w first, so this is no rotation.
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

TEST(PhysicsWorldMotion, KinematicMovePositionArrivesDuringTheNextStep) {
  PhysicsWorld world;
  const ColliderId mover = world.AddCollider(Box(MotionType::Kinematic, glm::vec3(0.0f), glm::vec3(0.5f), 1));

  ASSERT_TRUE(world.MovePosition(mover, glm::vec3(0.5f, 0.0f, 0.0f)));
  EXPECT_FLOAT_EQ(world.GetTransform(mover)->position.x, 0.0f);  // not before the step
  world.Step(kStep);

  EXPECT_NEAR(world.GetTransform(mover)->position.x, 0.5f, 1e-5f);
  // The velocity is the distance over the step time: 0.5 m in 1/60 s is 30 m/s.
  EXPECT_NEAR(world.GetVelocity(mover)->x, 0.5f / kStep, 1e-2f);
  world.Step(kStep);
  EXPECT_NEAR(world.GetVelocity(mover)->x, 0.0f, 1e-4f);  // no move, no velocity
}

// A new world pulls with the default gravity, whether it has pools of its own or shares them.
TEST(PhysicsWorldMotion, ANewWorldPullsWithTheDefaultGravityWithOwnOrSharedPools) {
  PhysicsWorld own;
  PhysicsWorld shared(PhysicsWorld::MakePools());
  // The same checks run on both worlds, so a default set in only one of the constructors would
  // fail for the other.
  for (PhysicsWorld* world : {&own, &shared}) {
    EXPECT_EQ(world->Gravity(), glm::vec3(0.0f, -9.81f, 0.0f));
    const ColliderId ball = world->AddCollider(Sphere(MotionType::Dynamic, glm::vec3(0.0f, 100.0f, 0.0f), 0.5f, 1));
    StepMany(*world, 30);
    // Thirty steps are half a second, so the speed is about -4.9 m/s. The ball starts at a height
    // of 100 with nothing below it, so no contact disturbs the sum.
    EXPECT_NEAR(world->GetVelocity(ball)->y, -9.81f * kStep * 30.0f, 1e-2f);
  }
}

// Resizing and placing a collider in one call leaves it as resizing and then
// teleporting it does, a move queued before overridden in both.
TEST(PhysicsWorldMotion, ResizedAndPlacedInOneCallEndsAsResizedThenTeleported) {
  // Half extents: the z scale of 0.5 turns 2.0 into 1.0. Placed at z = 8, the box has its near
  // face at z = 7, the distance the ray must report.
  const ColliderShape larger = ColliderShape::Box(glm::vec3(1.0f, 1.0f, 2.0f));
  const glm::vec3 scale(1.0f, 1.0f, 0.5f);
  const glm::vec3 position(0.0f, 0.0f, 8.0f);
  // A turn about z, the direction of the ray, leaves the near face where it is.
  const glm::quat turned = glm::angleAxis(glm::radians(30.0f), glm::vec3(0.0f, 0.0f, 1.0f));
  PhysicsWorld together;
  PhysicsWorld apart;
  const ColliderId a = together.AddCollider(Box(MotionType::Kinematic, glm::vec3(0.0f, 0.0f, 4.0f), glm::vec3(0.5f), 1));
  const ColliderId b = apart.AddCollider(Box(MotionType::Kinematic, glm::vec3(0.0f, 0.0f, 4.0f), glm::vec3(0.5f), 1));
  // Queued before the placement, which must cancel it. If it survived, the step would carry the
  // box to z = 30 instead of leaving it at 8.
  together.MovePosition(a, glm::vec3(0.0f, 0.0f, 30.0f));
  apart.MovePosition(b, glm::vec3(0.0f, 0.0f, 30.0f));
  ASSERT_TRUE(together.SetShape(a, larger, scale, position, turned));
  ASSERT_TRUE(apart.SetShape(b, larger, scale));
  ASSERT_TRUE(apart.SetTransform(b, position, turned));
  together.Step(kStep);
  apart.Step(kStep);
  // Compared exactly: both routes have to reach the same values, not merely close ones.
  EXPECT_EQ(together.GetTransform(a)->position, apart.GetTransform(b)->position);
  EXPECT_EQ(together.GetTransform(a)->rotation, apart.GetTransform(b)->rotation);
  const auto hitTogether = together.RayCast(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), 100.0f, true);
  const auto hitApart = apart.RayCast(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), 100.0f, true);
  ASSERT_TRUE(hitTogether && hitApart);
  EXPECT_NEAR(hitTogether->distance, 7.0f, 1e-4f) << "the box is 2 m long along z after the scale";
  EXPECT_FLOAT_EQ(hitTogether->distance, hitApart->distance);
}

TEST(PhysicsWorldMotion, KinematicMoveRotationTurnsAboutTheColliderOrigin) {
  PhysicsWorld world;
  ColliderDesc desc = Box(MotionType::Kinematic, glm::vec3(0.0f), glm::vec3(0.5f), 1);
  // The shape sits 2 m away from the collider's origin, so turning about the origin and turning
  // about the shape's centre give different results.
  desc.shape.centre = glm::vec3(2.0f, 0.0f, 0.0f);
  const ColliderId arm = world.AddCollider(desc);
  const glm::quat quarterTurn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));

  world.MoveRotation(arm, quarterTurn);
  world.Step(kStep);

  EXPECT_NEAR(glm::length(world.GetTransform(arm)->position), 0.0f, 1e-5f);
  // A quaternion and its negative describe the same rotation, so the absolute value of the dot
  // product is what must be 1.
  EXPECT_NEAR(std::abs(glm::dot(world.GetTransform(arm)->rotation, quarterTurn)), 1.0f, 1e-5f);
  // The shape swung from +x to -z.
  const std::optional<RayHit> hit = world.RayCast(glm::vec3(0.0f, 5.0f, -2.0f), glm::vec3(0.0f, -1.0f, 0.0f), 10.0f);
  // The ray falls at x = 0, z = -2 and can hit only if the shape itself has swung round. Unturned,
  // it would still be at x = 2.
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->id, arm);
}

TEST(PhysicsWorldMotion, KinematicMovePushesDynamicBody) {
  PhysicsWorld world;
  world.SetGravity(glm::vec3(0.0f));
  // The pusher's front face starts at -0.5 and the ball's near side at -0.4, so the push begins
  // after a gap of 0.1.
  const ColliderId pusher =
      world.AddCollider(Box(MotionType::Kinematic, glm::vec3(-1.0f, 0.0f, 0.0f), glm::vec3(0.5f), 1));
  const ColliderId ball = world.AddCollider(Sphere(MotionType::Dynamic, glm::vec3(0.0f), 0.4f, 2));

  for (int i = 1; i <= 30; ++i) {
    world.MovePosition(pusher, glm::vec3(-1.0f + 0.05f * static_cast<float>(i), 0.0f, 0.0f));
    world.Step(kStep);
  }

  // The pusher ends at -1.0 + 0.05 * 30 = 0.5 with its face at 1.0, so a pushed ball must have its
  // centre beyond that.
  EXPECT_GT(world.GetTransform(ball)->position.x, 1.0f);
  EXPECT_NEAR(world.GetTransform(pusher)->position.x, 0.5f, 1e-5f);
}

TEST(PhysicsWorldMotion, SetTransformTeleportsAtOnceAndKeepsVelocity) {
  PhysicsWorld world;
  ColliderDesc desc = Sphere(MotionType::Dynamic, glm::vec3(0.0f), 0.5f, 1);
  // Without gravity only the set velocity moves the ball after the teleport.
  desc.useGravity = false;
  const ColliderId ball = world.AddCollider(desc);
  world.SetVelocity(ball, glm::vec3(0.0f, 0.0f, 6.0f));

  ASSERT_TRUE(world.SetTransform(ball, glm::vec3(10.0f, 0.0f, 0.0f), kIdentity));
  EXPECT_FLOAT_EQ(world.GetTransform(ball)->position.x, 10.0f);
  world.Step(kStep);

  EXPECT_NEAR(world.GetTransform(ball)->position.x, 10.0f, 1e-5f);
  // One step at 6 m/s covers 0.1 m along z: the velocity outlived the teleport.
  EXPECT_NEAR(world.GetTransform(ball)->position.z, 6.0f * kStep, 1e-4f);
}

TEST(PhysicsWorldMotion, TeleportRejectsNonFiniteInput) {
  PhysicsWorld world;
  const ColliderId box = world.AddCollider(Box(MotionType::Static, glm::vec3(1.0f), glm::vec3(0.5f), 1));
  const float nan = std::numeric_limits<float>::quiet_NaN();

  EXPECT_FALSE(world.SetTransform(box, glm::vec3(nan), kIdentity));
  // All components are finite here, but a quaternion of length zero cannot be normalised into a
  // rotation and is refused too.
  EXPECT_FALSE(world.SetTransform(box, glm::vec3(0.0f), glm::quat(0.0f, 0.0f, 0.0f, 0.0f)));
  EXPECT_FALSE(world.MovePosition(box, glm::vec3(0.0f, nan, 0.0f)));
  // The exact old position shows that none of the refused calls was applied in part, nor left a
  // change behind.
  EXPECT_EQ(world.GetTransform(box)->position, glm::vec3(1.0f));
}

TEST(PhysicsWorldMotion, DynamicBodyWithoutGravityFloats) {
  PhysicsWorld world;
  ColliderDesc floating = Sphere(MotionType::Dynamic, glm::vec3(0.0f, 5.0f, 0.0f), 0.5f, 1);
  floating.useGravity = false;
  const ColliderId balloon = world.AddCollider(floating);
  const ColliderId stone = world.AddCollider(Sphere(MotionType::Dynamic, glm::vec3(3.0f, 5.0f, 0.0f), 0.5f, 2));

  StepMany(world, 60);

  EXPECT_FLOAT_EQ(world.GetTransform(balloon)->position.y, 5.0f);
  // In one second the stone falls about 4.9 m, from 5.0 to about 0.1, while the balloon beside it
  // must keep its height.
  EXPECT_LT(world.GetTransform(stone)->position.y, 1.0f);
}

TEST(PhysicsWorldMotion, NewGravityReachesSleepingBodies) {
  PhysicsWorld world;
  world.AddCollider(Ground(1));
  const ColliderId box = world.AddCollider(Box(MotionType::Dynamic, glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(0.5f), 2));
  StepMany(world, 300);  // asleep by now

  // The new gravity must wake the box, since a sleeping body would stay at 0.5 whatever the
  // gravity is.
  world.SetGravity(glm::vec3(0.0f, 9.81f, 0.0f));
  StepMany(world, 30);

  // Half a second of upward pull lifts the box by about 1.23 m, to about 1.73.
  EXPECT_GT(world.GetTransform(box)->position.y, 1.5f);
  EXPECT_EQ(world.Gravity(), glm::vec3(0.0f, 9.81f, 0.0f));
}

TEST(PhysicsWorldMotion, SetKinematicHoldsABodyAndReleasesIt) {
  PhysicsWorld world;
  const ColliderId box = world.AddCollider(Box(MotionType::Dynamic, glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(0.5f), 1));
  ASSERT_TRUE(world.SetKinematic(box, true));
  StepMany(world, 30);
  EXPECT_FLOAT_EQ(world.GetTransform(box)->position.y, 5.0f);
  // While the body is held it counts as kinematic and takes no velocity.
  EXPECT_FALSE(world.SetVelocity(box, glm::vec3(1.0f)));

  ASSERT_TRUE(world.SetKinematic(box, false));
  StepMany(world, 30);

  // Released, it falls about 1.23 m in half a second, from 5.0 to about 3.77.
  EXPECT_LT(world.GetTransform(box)->position.y, 4.0f);
}

TEST(PhysicsWorldMotion, SetKinematicKeepsAnOngoingContact) {
  PhysicsWorld world;
  world.AddCollider(Ground(1));
  const ColliderId box = world.AddCollider(Box(MotionType::Dynamic, glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(0.5f), 2));
  StepMany(world, 10);

  // The switch must not break the contact: a body taken out and put back would report an Exit or a
  // new Enter instead of a Stay.
  world.SetKinematic(box, true);
  world.Step(kStep);

  ASSERT_EQ(physics_test::EventsOf(world, box).size(), 1u);
  EXPECT_EQ(physics_test::EventsOf(world, box).front().type, ContactEventType::CollisionStay);
}

TEST(PhysicsWorldMotion, StaticColliderCannotBecomeKinematicOrTakeVelocity) {
  PhysicsWorld world;
  const ColliderId wall = world.AddCollider(Box(MotionType::Static, glm::vec3(0.0f), glm::vec3(0.5f), 1));

  EXPECT_FALSE(world.SetKinematic(wall, true));
  EXPECT_FALSE(world.SetVelocity(wall, glm::vec3(1.0f)));
  // The getter returns an optional, and this comparison holds only if it has a value and that
  // value is zero. A static collider thus has a velocity, unlike a stale id.
  EXPECT_EQ(world.GetVelocity(wall), glm::vec3(0.0f));
}

TEST(PhysicsWorldMotion, AngularVelocityIsTheSetOneTheMovedOneOrZero) {
  PhysicsWorld world;
  world.SetGravity(glm::vec3(0.0f));
  // The three colliders stand 5 m apart, so no contact changes their spin.
  const ColliderId wall = world.AddCollider(Box(MotionType::Static, glm::vec3(5.0f, 0.0f, 0.0f), glm::vec3(0.5f), 1));
  const ColliderId spinner = world.AddCollider(Sphere(MotionType::Dynamic, glm::vec3(0.0f), 0.5f, 2));
  const ColliderId turner = world.AddCollider(Box(MotionType::Kinematic, glm::vec3(-5.0f, 0.0f, 0.0f), glm::vec3(0.5f), 3));
  const glm::vec3 spin(0.0f, 2.0f, 0.0f);
  const float turn = 0.1f;  // radians about y during one step

  ASSERT_TRUE(world.SetAngularVelocity(spinner, spin));
  EXPECT_EQ(world.GetAngularVelocity(spinner), spin);
  world.MoveRotation(turner, glm::angleAxis(turn, glm::vec3(0.0f, 1.0f, 0.0f)));
  world.Step(kStep);

  EXPECT_NEAR(glm::length(*world.GetAngularVelocity(spinner) - spin), 0.0f, 1e-3f);
  // A turn of 0.1 radians in 1/60 s is 6 radians per second about y.
  EXPECT_NEAR(glm::length(*world.GetAngularVelocity(turner) - glm::vec3(0.0f, turn / kStep, 0.0f)), 0.0f, 1e-2f);
  EXPECT_EQ(world.GetAngularVelocity(wall), glm::vec3(0.0f));
  world.RemoveCollider(spinner);
  EXPECT_FALSE(world.GetAngularVelocity(spinner).has_value());
}

TEST(PhysicsWorldMotion, RestingBodyFallsAsleepAndWakesWhenPushed) {
  PhysicsWorld world;
  const ColliderId ground = world.AddCollider(Ground(1));
  const ColliderId ball = world.AddCollider(Sphere(MotionType::Dynamic, glm::vec3(0.0f, 0.5f, 0.0f), 0.5f, 2));
  EXPECT_FALSE(world.IsAsleep(ball));

  StepMany(world, 300);
  ASSERT_TRUE(world.IsAsleep(ball));
  EXPECT_FALSE(world.IsAsleep(ground));  // only dynamic colliders sleep

  world.SetVelocity(ball, glm::vec3(1.0f, 0.0f, 0.0f));
  // Awake straight after the call, with no step in between.
  EXPECT_FALSE(world.IsAsleep(ball));
}

// The combined calls leave a body exactly as the two calls in turn do: the same
// velocities, wake, moves and refusals, on a ball asleep on the ground before them.
TEST(PhysicsWorldMotion, CombinedCallsEndAsTheTwoCallsInTurn) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    glm::vec3 velocity;
    glm::vec3 spin;
    glm::vec3 position;
    glm::quat rotation;
  };
  const glm::quat turned = glm::angleAxis(0.3f, glm::normalize(glm::vec3(1.0f, 2.0f, 0.5f)));
  // The rows are a valid move with zero velocities, valid values with a rotation of length 2, and
  // then bad input in one half of a pair, in the other half, or in both. The mixed rows show
  // whether a refused half affects the valid one.
  const Case cases[] = {
      {glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.4f, 0.5f, -0.2f), turned},
      {glm::vec3(1.0f, 2.0f, 0.0f), glm::vec3(0.0f, 3.0f, 0.0f), glm::vec3(0.0f, 0.6f, 0.0f), turned * 2.0f},
      {glm::vec3(nan), glm::vec3(0.0f, 3.0f, 0.0f), glm::vec3(nan), turned},
      {glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(nan), glm::vec3(0.3f, 0.5f, 0.0f), glm::quat(0.0f, 0.0f, 0.0f, 0.0f)},
      {glm::vec3(nan), glm::vec3(nan), glm::vec3(nan), glm::quat(nan, 0.0f, 0.0f, 0.0f)},
  };
  for (const Case& c : cases) {
    PhysicsWorld apart;
    PhysicsWorld together;
    // Index 0 belongs to the world with separate calls, index 1 to the one with combined calls.
    ColliderId balls[2];
    PhysicsWorld* worlds[2] = {&apart, &together};
    for (int i = 0; i < 2; ++i) {
      worlds[i]->AddCollider(Ground(1));
      balls[i] = worlds[i]->AddCollider(Sphere(MotionType::Dynamic, glm::vec3(0.0f, 0.5f, 0.0f), 0.5f, 2));
      StepMany(*worlds[i], 300);
      // Both balls must start asleep, or a difference in waking could not be seen.
      ASSERT_TRUE(worlds[i]->IsAsleep(balls[i]));
    }
    // The single & is deliberate in effect: unlike &&, it runs the second call even when the first
    // is refused, as the combined call must also handle both halves. The result is true only if
    // both were taken.
    const bool velocitiesTaken = apart.SetVelocity(balls[0], c.velocity) & apart.SetAngularVelocity(balls[0], c.spin);
    EXPECT_EQ(together.SetVelocities(balls[1], c.velocity, c.spin), velocitiesTaken);
    EXPECT_EQ(together.IsAsleep(balls[1]), apart.IsAsleep(balls[0]));
    const bool moveTaken = apart.MovePosition(balls[0], c.position) & apart.MoveRotation(balls[0], c.rotation);
    EXPECT_EQ(together.Move(balls[1], c.position, c.rotation), moveTaken);
    // Queued moves act only once the worlds step, and the further steps let a small difference
    // grow. The comparisons are exact, and a NaN that slipped into the state would fail them too,
    // since NaN is not equal to itself.
    for (int step = 0; step < 20; ++step) {
      apart.Step(kStep);
      together.Step(kStep);
      EXPECT_EQ(together.GetTransform(balls[1])->position, apart.GetTransform(balls[0])->position);
      EXPECT_EQ(together.GetTransform(balls[1])->rotation, apart.GetTransform(balls[0])->rotation);
      EXPECT_EQ(together.GetVelocity(balls[1]), apart.GetVelocity(balls[0]));
      EXPECT_EQ(together.GetAngularVelocity(balls[1]), apart.GetAngularVelocity(balls[0]));
      EXPECT_EQ(together.IsAsleep(balls[1]), apart.IsAsleep(balls[0]));
    }
  }
  // A stale id and a collider that is not dynamic are refused, as by the calls in turn.
  PhysicsWorld world;
  const ColliderId ground = world.AddCollider(Ground(1));
  const ColliderId ball = world.AddCollider(Sphere(MotionType::Dynamic, glm::vec3(0.0f, 0.5f, 0.0f), 0.5f, 2));
  EXPECT_FALSE(world.SetVelocities(ground, glm::vec3(1.0f), glm::vec3(1.0f)));
  // From here on the ball's id is stale, so the refusals below come from the id and not from the
  // values.
  world.RemoveCollider(ball);
  EXPECT_FALSE(world.SetVelocities(ball, glm::vec3(1.0f), glm::vec3(1.0f)));
  EXPECT_FALSE(world.Move(ball, glm::vec3(1.0f), kIdentity));
}

TEST(PhysicsWorldMotion, NonPositiveStepDoesNothing) {
  PhysicsWorld world;
  world.AddCollider(Ground(1));
  const ColliderId ball = world.AddCollider(Sphere(MotionType::Dynamic, glm::vec3(0.0f, 0.5f, 0.0f), 0.5f, 2));
  world.Step(kStep);
  // There must be events to begin with, or the empty lists in the loop would show nothing.
  ASSERT_FALSE(world.Events().empty());

  for (const float dt : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    world.Step(dt);
    // A step that is refused still empties the event list, so old events are not read twice.
    EXPECT_TRUE(world.Events().empty());
    EXPECT_NEAR(world.GetTransform(ball)->position.y, 0.5f, 0.01f);
  }
  world.Step(kStep);
  ASSERT_EQ(world.Events().size(), 1u);
  // Stay rather than Enter: the skipped steps cleared the list but did not forget the contact.
  EXPECT_EQ(world.Events().front().type, ContactEventType::CollisionStay);
}

}  // namespace
}  // namespace engine
