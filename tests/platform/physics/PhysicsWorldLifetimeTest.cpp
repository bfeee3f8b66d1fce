/*
 * Checks what happens to contacts and ids when colliders are disabled, removed, replaced or
 * carried along with a moved world. A collider that leaves ends its contacts at the next Step,
 * which reports one Exit per pair, still with the old id and user data. Ids pair a slot index with
 * a generation, so a reused slot gives a new id and the old one is refused. The tests therefore
 * change the world first, step it, and only then read the events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/PhysicsTestScene.h"

namespace engine {
namespace {

using physics_test::Box;
using physics_test::EventsOf;
using physics_test::Ground;
using physics_test::kStep;
using physics_test::Sphere;
using physics_test::StepMany;

// How a collider leaves its contacts.
enum class Leave { Disable, Remove };

// One way for one collider to leave the shared scene.
struct LeaveCase {
  // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  std::string name;
  Leave leave;
  bool leaverIsGround;  // else the resting box leaves
};

class ContactEndTest : public testing::TestWithParam<LeaveCase> {};

// A box rests on the ground and sits in a trigger; one of them leaves the world.
TEST_P(ContactEndTest, ReportsOneExitPerPairOnTheNextStepAndNothingAfter) {
  const LeaveCase& leaveCase = GetParam();
  PhysicsWorld world;
  const ColliderId ground = world.AddCollider(Ground(10));
  // The volume spans y from -1.5 to 2.5 and overlaps both the ground and the box. Being static
  // like the ground, it forms no pair with it.
  ColliderDesc volumeDesc = Box(MotionType::Static, glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(2.0f), 20);
  volumeDesc.isTrigger = true;
  const ColliderId volume = world.AddCollider(volumeDesc);
  const ColliderId box = world.AddCollider(Box(MotionType::Dynamic, glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(0.5f), 30));
  StepMany(world, 30);
  // One event with the ground and one with the trigger: both contacts must exist before one can be
  // seen to end.
  ASSERT_EQ(EventsOf(world, box).size(), 2u);

  const ColliderId leaver = leaveCase.leaverIsGround ? ground : box;
  if (leaveCase.leave == Leave::Disable) {
    ASSERT_TRUE(world.SetEnabled(leaver, false));
  } else {
    ASSERT_TRUE(world.RemoveCollider(leaver));
  }
  world.Step(kStep);

  // Looked up by the id of a collider that may already be removed, so the Exit has to carry that
  // old id.
  const std::vector<ContactEvent> ended = EventsOf(world, leaver);
  if (leaveCase.leaverIsGround) {
    // The ground touched only the box. The box's contact with the trigger does not involve the
    // ground and is not counted here.
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].type, ContactEventType::CollisionExit);
    EXPECT_EQ(ended[0].a, ground);
    EXPECT_EQ(ended[0].userDataA, 10u);
  } else {
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[0].type, ContactEventType::CollisionExit);  // with the ground, the lower index
    EXPECT_EQ(ended[0].a, ground);
    EXPECT_EQ(ended[1].type, ContactEventType::TriggerExit);
    EXPECT_EQ(ended[1].a, volume);
    // The user data must come through even when the box has been removed from the world.
    EXPECT_EQ(ended[1].userDataB, 30u);
  }

  for (int i = 0; i < 60; ++i) {
    world.Step(kStep);
    EXPECT_TRUE(EventsOf(world, leaver).empty()) << "step " << i;
  }
}

// Crosses both ways of leaving with both leavers, since disabling and removing must look the same
// to whoever reads the events.
INSTANTIATE_TEST_SUITE_P(
    DisableOrRemove, ContactEndTest,
    testing::Values(LeaveCase{"DisableRestingBox", Leave::Disable, false},
                    LeaveCase{"RemoveRestingBox", Leave::Remove, false},
                    LeaveCase{"DisableGround", Leave::Disable, true},
                    LeaveCase{"RemoveGround", Leave::Remove, true}),
    [](const testing::TestParamInfo<LeaveCase>& testInfo) { return testInfo.param.name; });

TEST(PhysicsWorldLifetime, BodyAsleepOnRemovedGroundFalls) {
  PhysicsWorld world;
  const ColliderId ground = world.AddCollider(Ground(1));
  const ColliderId box = world.AddCollider(Box(MotionType::Dynamic, glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(0.5f), 2));
  StepMany(world, 300);  // five seconds: the box is asleep

  // The removal itself must wake the box, or it would go on sleeping in mid-air at y = 0.5.
  world.RemoveCollider(ground);
  StepMany(world, 30);

  // Half a second of free fall covers about 0.5 * 9.81 * 0.25 = 1.23 m, which takes the box from
  // 0.5 to about -0.73.
  EXPECT_LT(world.GetTransform(box)->position.y, -0.5f);
}

TEST(PhysicsWorldLifetime, ReEnabledColliderReportsEnterAgain) {
  PhysicsWorld world;
  const ColliderId ground = world.AddCollider(Ground(1));
  // Kinematic, so the box stays at the same touching place while it is disabled and no fall
  // disturbs the second Enter.
  const ColliderId box = world.AddCollider(Box(MotionType::Kinematic, glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(0.5f), 2));
  world.Step(kStep);
  world.SetEnabled(box, false);
  world.Step(kStep);
  ASSERT_EQ(EventsOf(world, box).size(), 1u);
  ASSERT_EQ(EventsOf(world, box).front().type, ContactEventType::CollisionExit);

  world.SetEnabled(box, true);
  world.Step(kStep);

  ASSERT_EQ(EventsOf(world, box).size(), 1u);
  EXPECT_EQ(EventsOf(world, box).front().type, ContactEventType::CollisionEnter);
  EXPECT_EQ(EventsOf(world, box).front().a, ground);
}

TEST(PhysicsWorldLifetime, StaleIdIsHarmless) {
  PhysicsWorld world;
  world.AddCollider(Ground(1));
  const ColliderId stale = world.AddCollider(Sphere(MotionType::Dynamic, glm::vec3(0.0f, 0.5f, 0.0f), 0.5f, 2));
  ASSERT_TRUE(world.RemoveCollider(stale));
  // The freed slot is reused, under a new generation.
  const ColliderId fresh = world.AddCollider(Sphere(MotionType::Dynamic, glm::vec3(0.0f, 0.5f, 0.0f), 0.5f, 3));
  // The stale id is a real test only if its index now belongs to a live collider. The ids must
  // still differ, by generation.
  ASSERT_EQ(fresh.index, stale.index);
  ASSERT_NE(fresh, stale);

  const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
  // Three kinds of invalid id: an outdated generation, a default-constructed id and an index far
  // beyond the slots in use.
  for (const ColliderId id : {stale, ColliderId{}, ColliderId{999, 1}}) {
    EXPECT_FALSE(world.Contains(id));
    EXPECT_FALSE(world.RemoveCollider(id));
    EXPECT_FALSE(world.SetEnabled(id, false));
    EXPECT_FALSE(world.SetIsTrigger(id, true));
    EXPECT_FALSE(world.SetKinematic(id, true));
    // Had the call looked at the index alone, it would have moved the fresh sphere to x = 9, which
    // the check after the step would catch.
    EXPECT_FALSE(world.SetTransform(id, glm::vec3(9.0f), identity));
    EXPECT_FALSE(world.MovePosition(id, glm::vec3(9.0f)));
    EXPECT_FALSE(world.MoveRotation(id, identity));
    EXPECT_FALSE(world.SetVelocity(id, glm::vec3(9.0f)));
    EXPECT_FALSE(world.SetAngularVelocity(id, glm::vec3(9.0f)));
    EXPECT_FALSE(world.GetTransform(id).has_value());
    EXPECT_FALSE(world.GetVelocity(id).has_value());
  }
  world.Step(kStep);

  ASSERT_TRUE(world.Contains(fresh));
  EXPECT_NEAR(world.GetTransform(fresh)->position.x, 0.0f, 1e-4f);
  // A plain CollisionEnter also shows that the refused calls neither disabled the fresh sphere nor
  // turned it into a trigger.
  ASSERT_EQ(EventsOf(world, fresh).size(), 1u);
  EXPECT_EQ(EventsOf(world, fresh).front().type, ContactEventType::CollisionEnter);
  EXPECT_EQ(EventsOf(world, fresh).front().userDataB, 3u);
  EXPECT_TRUE(EventsOf(world, stale).empty());
}

TEST(PhysicsWorldLifetime, SlotReusedBeforeTheStepReportsExitForOldAndEnterForNew) {
  PhysicsWorld world;
  world.AddCollider(Ground(1));
  const ColliderId old = world.AddCollider(Box(MotionType::Kinematic, glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(0.5f), 2));
  world.Step(kStep);

  // No step runs between the removal and the new collider, so both share one index at the same
  // place. Contacts matched by index alone would show a Stay here.
  world.RemoveCollider(old);
  const ColliderId fresh =
      world.AddCollider(Box(MotionType::Kinematic, glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(0.5f), 3));
  ASSERT_EQ(fresh.index, old.index);
  world.Step(kStep);

  // The Exit of the old pair comes before the Enter of the new one, each with its own user data.
  ASSERT_EQ(world.Events().size(), 2u);
  EXPECT_EQ(world.Events()[0].type, ContactEventType::CollisionExit);
  EXPECT_EQ(world.Events()[0].b, old);
  EXPECT_EQ(world.Events()[0].userDataB, 2u);
  EXPECT_EQ(world.Events()[1].type, ContactEventType::CollisionEnter);
  EXPECT_EQ(world.Events()[1].b, fresh);
  EXPECT_EQ(world.Events()[1].userDataB, 3u);
}

TEST(PhysicsWorldLifetime, MovedWorldKeepsItsColliders) {
  PhysicsWorld first;
  const ColliderId ground = first.AddCollider(Ground(1));
  // Ids handed out by the first world must stay valid in the second, which now holds the
  // colliders. The step then shows that the moved state still simulates.
  PhysicsWorld second = std::move(first);

  EXPECT_TRUE(second.Contains(ground));
  second.Step(kStep);
}

}  // namespace
}  // namespace engine
