/*
 * Moves trigger volumes and bodies through each other in a small physics world and checks which
 * contact events each step reports. The parameterised test teleports or drives a sphere through a
 * box and collects the event types in order, while the remaining tests build one fixed scene each:
 * a ball falling through a volume, overlapping static shapes, a volume turned solid, and a volume
 * jumping onto a sleeping box. Events are read after a step and describe that step, so every
 * change to a body is followed by a Step before the events are looked at.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/PhysicsTestScene.h"

namespace engine {
namespace {

using physics_test::Box;
using physics_test::EventsOf;
using physics_test::kStep;
using physics_test::Sphere;

// A sphere of radius 0.25 moves along x from -3 to +3 in 0.5 m hops through a
// unit box at the origin (faces at +-1). It overlaps at x = -1 .. 1 (five
// positions) and is clear by 0.25 m at every other position.
struct PassCase {
  std::string name;
  MotionType mover;
  bool moverIsTrigger;
  MotionType standing;
  bool standingIsTrigger;
};

class TriggerPassTest : public testing::TestWithParam<PassCase> {};

TEST_P(TriggerPassTest, ReportsEnterOnceThenStayEachStepThenExitOnce) {
  const PassCase& pass = GetParam();
  PhysicsWorld world;
  ColliderDesc boxDesc = Box(pass.standing, glm::vec3(0.0f), glm::vec3(1.0f), 100);
  boxDesc.isTrigger = pass.standingIsTrigger;
  // Without gravity a dynamic box stays at the origin and a dynamic sphere stays on the x axis
  // between hops, which the count of five overlapping positions relies on.
  boxDesc.useGravity = false;
  ColliderDesc moverDesc = Sphere(pass.mover, glm::vec3(-3.0f, 0.0f, 0.0f), 0.25f, 200);
  moverDesc.isTrigger = pass.moverIsTrigger;
  moverDesc.useGravity = false;
  const ColliderId box = world.AddCollider(boxDesc);
  const ColliderId mover = world.AddCollider(moverDesc);

  std::vector<ContactEventType> seen;
  for (int hop = 0; hop <= 12; ++hop) {
    const glm::vec3 position(-3.0f + 0.5f * static_cast<float>(hop), 0.0f, 0.0f);
    // A kinematic body is moved by asking for a target before the step, any other by setting its
    // pose outright; both happen before Step, so that step already sees the new position.
    if (pass.mover == MotionType::Kinematic) {
      world.MovePosition(mover, position);
    } else {
      world.SetTransform(mover, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    world.Step(kStep);
    const std::vector<ContactEvent> events = EventsOf(world, mover);
    // The world holds just these two colliders, so a step can report one event for the pair at
    // most; a second would mean an enter, stay or exit was doubled up.
    ASSERT_LE(events.size(), 1u) << "hop " << hop;
    if (events.empty()) continue;
    const ContactEvent& event = events.front();
    EXPECT_EQ(event.a, box);  // added first, so the lower index
    EXPECT_EQ(event.b, mover);
    EXPECT_EQ(event.userDataA, 100u);
    EXPECT_EQ(event.userDataB, 200u);
    seen.push_back(event.type);
  }

  using T = ContactEventType;
  // Hop 4 puts the sphere at x = -3 + 0.5 * 4 = -1 and gives the enter, hops 5 to 8 give the four
  // stays, and hop 9 at x = 1.5 gives the exit. The other hops add nothing.
  const std::vector<T> expected{T::TriggerEnter, T::TriggerStay, T::TriggerStay,
                                T::TriggerStay,  T::TriggerStay, T::TriggerExit};
  EXPECT_EQ(seen, expected);
}

// In each pair at least one side is a trigger, and it may be the mover, the standing box or both;
// the expected sequence is the same for all of them.
INSTANTIATE_TEST_SUITE_P(
    MoverAndVolume, TriggerPassTest,
    testing::Values(
        PassCase{"DynamicSphereThroughStaticTrigger", MotionType::Dynamic, false, MotionType::Static, true},
        PassCase{"KinematicSphereThroughStaticTrigger", MotionType::Kinematic, false, MotionType::Static, true},
        PassCase{"KinematicTriggerThroughStaticBox", MotionType::Kinematic, true, MotionType::Static, false},
        PassCase{"DynamicTriggerThroughDynamicBox", MotionType::Dynamic, true, MotionType::Dynamic, false},
        PassCase{"TriggerThroughTrigger", MotionType::Kinematic, true, MotionType::Static, true}),
    [](const testing::TestParamInfo<PassCase>& testInfo) { return testInfo.param.name; });

// The volume fills y = 1 to 3 and the ball starts above it at y = 4. A solid box would hold the
// ball at 3.25, whereas resting on the ground leaves its centre one radius up, at 0.25.
TEST(PhysicsWorldTrigger, NeitherPushesNorIsPushed) {
  PhysicsWorld world;
  world.AddCollider(physics_test::Ground(1));
  ColliderDesc volume = Box(MotionType::Static, glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(1.0f), 2);
  volume.isTrigger = true;
  world.AddCollider(volume);
  const ColliderId ball = world.AddCollider(Sphere(MotionType::Dynamic, glm::vec3(0.0f, 4.0f, 0.0f), 0.25f, 3));

  physics_test::StepMany(world, 120);

  // The ball fell through the volume and came to rest on the ground.
  EXPECT_NEAR(world.GetTransform(ball)->position.y, 0.25f, 0.02f);
}

// The volume reaches from -1 to 1 and overlaps both the ground and a solid box spanning -0.5 to
// 1.5, yet a pair of static colliders gives no events, even when one is a trigger.
TEST(PhysicsWorldTrigger, StaticTriggerOverlappingStaticGroundReportsNothing) {
  PhysicsWorld world;
  world.AddCollider(physics_test::Ground(1));
  ColliderDesc volume = Box(MotionType::Static, glm::vec3(0.0f), glm::vec3(1.0f), 2);
  volume.isTrigger = true;
  world.AddCollider(volume);
  world.AddCollider(Box(MotionType::Static, glm::vec3(0.5f), glm::vec3(1.0f), 3));

  for (int i = 0; i < 5; ++i) {
    world.Step(kStep);
    EXPECT_TRUE(world.Events().empty());
  }
}

TEST(PhysicsWorldTrigger, SwitchingToSolidReportsTriggerExitThenCollisionEnter) {
  PhysicsWorld world;
  ColliderDesc volume = Box(MotionType::Static, glm::vec3(0.0f), glm::vec3(1.0f), 1);
  volume.isTrigger = true;
  const ColliderId trigger = world.AddCollider(volume);
  ColliderDesc inside = Sphere(MotionType::Kinematic, glm::vec3(0.0f), 0.25f, 2);
  world.AddCollider(inside);
  world.Step(kStep);
  ASSERT_EQ(world.Events().size(), 1u);
  ASSERT_EQ(world.Events()[0].type, ContactEventType::TriggerEnter);

  // The pair keeps overlapping while its kind changes, so one step has to close the trigger
  // overlap and open a collision, with the exit listed first.
  ASSERT_TRUE(world.SetIsTrigger(trigger, false));
  world.Step(kStep);

  ASSERT_EQ(world.Events().size(), 2u);
  EXPECT_EQ(world.Events()[0].type, ContactEventType::TriggerExit);
  EXPECT_EQ(world.Events()[1].type, ContactEventType::CollisionEnter);
}

// Sleeping bodies are not re-examined by Bullet, so a trigger teleported onto
// or off a sleeping body must still start or end its overlap.
TEST(PhysicsWorldTrigger, TeleportedTriggerEntersAndLeavesASleepingBody) {
  PhysicsWorld world;
  world.AddCollider(physics_test::Ground(1));
  const ColliderId box = world.AddCollider(Box(MotionType::Dynamic, glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(0.5f), 2));
  ColliderDesc volumeDesc = Box(MotionType::Static, glm::vec3(10.0f, 1.0f, 0.0f), glm::vec3(1.0f), 3);
  volumeDesc.isTrigger = true;
  const ColliderId volume = world.AddCollider(volumeDesc);
  physics_test::StepMany(world, 300);  // the box is asleep
  const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);

  // The volume now covers y = 0 to 2 around the box resting at y = 0 to 1; only the volume was
  // moved, and the box has to be noticed without any motion of its own.
  world.SetTransform(volume, glm::vec3(0.0f, 1.0f, 0.0f), identity);
  world.Step(kStep);
  ASSERT_EQ(EventsOf(world, volume).size(), 1u);
  EXPECT_EQ(EventsOf(world, volume).front().type, ContactEventType::TriggerEnter);

  physics_test::StepMany(world, 300);  // asleep again, still inside
  ASSERT_EQ(EventsOf(world, volume).size(), 1u);
  EXPECT_EQ(EventsOf(world, volume).front().type, ContactEventType::TriggerStay);

  world.SetTransform(volume, glm::vec3(10.0f, 1.0f, 0.0f), identity);
  world.Step(kStep);
  ASSERT_EQ(EventsOf(world, volume).size(), 1u);
  EXPECT_EQ(EventsOf(world, volume).front().type, ContactEventType::TriggerExit);
  EXPECT_EQ(EventsOf(world, volume).front().b, volume);
  EXPECT_EQ(EventsOf(world, volume).front().a, box);
}

}  // namespace
}  // namespace engine
