/*
 * Checks the seenByTriggers flag, which decides whether a collider meets triggers while its solid
 * collisions and ray hits stay as they are. A parameterised test runs the combinations on a box
 * resting on the ground inside a trigger sphere. Two further tests change the flag, or turn a
 * collider into a trigger, on a live world. Setters take effect in the events of the next Step, so
 * each change is followed by a step before the events are read.
 */
#include <gtest/gtest.h>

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

// The radius of 2 matters: centred at y = 1 the sphere reaches from y = -1 to 3, so it overlaps
// both the ground and a box standing on it.
ColliderDesc Trigger(MotionType motion, glm::vec3 at, uint64_t userData) {
  ColliderDesc desc = Sphere(motion, at, 2.0f, userData);
  desc.isTrigger = true;
  desc.useGravity = false;
  return desc;
}

// A box resting on the ground inside a trigger; which of them the trigger sees.
struct SeenCase {
  const char* name;
  MotionType triggerMotion;
  bool boxSeen;
  bool groundSeen;
};

class SeenByTriggersTest : public testing::TestWithParam<SeenCase> {};

TEST_P(SeenByTriggersTest, AnUnseenColliderMeetsNoTriggerButKeepsItsCollisionsAndRayHits) {
  const SeenCase& c = GetParam();
  PhysicsWorld world;
  ColliderDesc groundDesc = Ground(1);
  groundDesc.seenByTriggers = c.groundSeen;
  const ColliderId ground = world.AddCollider(groundDesc);
  ColliderDesc boxDesc = Box(MotionType::Dynamic, glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(0.5f), 2);
  boxDesc.seenByTriggers = c.boxSeen;
  const ColliderId box = world.AddCollider(boxDesc);
  const ColliderId trigger = world.AddCollider(Trigger(c.triggerMotion, glm::vec3(0.0f, 1.0f, 0.0f), 3));
  // Several steps take the contacts past their Enter, so the box's contact with the ground reads
  // as a Stay below.
  StepMany(world, 5);

  // Events() is expected to hold the latest step only: a lasting contact counts once here, not
  // once for each of the five steps.
  int boxTriggerEvents = 0;
  int groundTriggerEvents = 0;
  int boxOnGround = 0;
  for (const ContactEvent& event : world.Events()) {
    const bool withTrigger = event.a == trigger || event.b == trigger;
    if (withTrigger && (event.a == box || event.b == box)) ++boxTriggerEvents;
    if (withTrigger && (event.a == ground || event.b == ground)) ++groundTriggerEvents;
    // The ground was added before the box and is expected as a in their pair; the search for the
    // resting contact below relies on the same order.
    if (event.a == ground && event.b == box) ++boxOnGround;
  }
  EXPECT_EQ(boxTriggerEvents, c.boxSeen ? 1 : 0);
  // A static trigger never pairs with the static ground.
  EXPECT_EQ(groundTriggerEvents, c.groundSeen && c.triggerMotion != MotionType::Static ? 1 : 0);
  EXPECT_EQ(boxOnGround, 1);
  const std::vector<ContactEvent> boxEvents = EventsOf(world, box);
  // Points into boxEvents, so that vector has to stay alive and unchanged until the checks are
  // done.
  const ContactEvent* resting = nullptr;
  for (const ContactEvent& event : boxEvents)
    if (event.a == ground) resting = &event;
  ASSERT_NE(resting, nullptr);
  EXPECT_EQ(resting->type, ContactEventType::CollisionStay);

  // At x = 3 the ray passes beside the box, which ends at x = 0.5, and reaches the ground.
  const std::optional<RayHit> down = world.RayCast(glm::vec3(3.0f, 5.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), 10.0f, false);
  ASSERT_TRUE(down.has_value());
  EXPECT_EQ(down->id, ground);
  // This ray runs through the trigger sphere before it reaches the box, so triggers must be left
  // out.
  const std::optional<RayHit> atBox = world.RayCast(glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), 10.0f, false);
  ASSERT_TRUE(atBox.has_value());
  EXPECT_EQ(atBox->id, box);
}

// With a static trigger the ground's flag makes no difference to the expected count, so those two
// rows really test the box.
INSTANTIATE_TEST_SUITE_P(
    Cases, SeenByTriggersTest,
    testing::Values(SeenCase{"AllSeenKinematicTrigger", MotionType::Kinematic, true, true},
                    SeenCase{"BoxUnseen", MotionType::Kinematic, false, true},
                    SeenCase{"GroundUnseen", MotionType::Kinematic, true, false},
                    SeenCase{"NoneSeen", MotionType::Kinematic, false, false},
                    SeenCase{"BoxUnseenStaticTrigger", MotionType::Static, false, true},
                    SeenCase{"BoxSeenStaticTrigger", MotionType::Static, true, false}),
    [](const testing::TestParamInfo<SeenCase>& param) { return param.param.name; });

// Follows one box and trigger pair through Stay, Exit, silence, Enter and Stay again. The box is
// asleep when first hidden, so the change must reach a body that is not moving.
TEST(PhysicsWorldSeenByTriggers, HidingEndsTheTriggerContactNextStepAndShowingStartsItAgain) {
  PhysicsWorld world;
  world.AddCollider(Ground(1));
  const ColliderId box = world.AddCollider(Box(MotionType::Dynamic, glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(0.5f), 2));
  const ColliderId trigger = world.AddCollider(Trigger(MotionType::Kinematic, glm::vec3(0.0f, 1.0f, 0.0f), 3));
  StepMany(world, 240);  // the box falls asleep on the ground
  ASSERT_TRUE(world.IsAsleep(box));

  // Reads the world anew at each call, so it reports the step just taken. The ground is seen by
  // the kinematic trigger as well, and its events are filtered out.
  auto triggerEvents = [&] {
    std::vector<ContactEventType> types;
    for (const ContactEvent& event : EventsOf(world, trigger))
      if (event.a == box || event.b == box) types.push_back(event.type);
    return types;
  };
  // A sleeping box still gets its Stay at every step.
  ASSERT_EQ(triggerEvents(), std::vector<ContactEventType>{ContactEventType::TriggerStay});

  ASSERT_TRUE(world.SetSeenByTriggers(box, false));
  world.Step(kStep);
  EXPECT_EQ(triggerEvents(), std::vector<ContactEventType>{ContactEventType::TriggerExit});
  // Exit comes once; from the second step on the hidden box gives no trigger event at all.
  world.Step(kStep);
  EXPECT_TRUE(triggerEvents().empty());

  ASSERT_TRUE(world.SetSeenByTriggers(box, true));
  world.Step(kStep);
  EXPECT_EQ(triggerEvents(), std::vector<ContactEventType>{ContactEventType::TriggerEnter});
  world.Step(kStep);
  EXPECT_EQ(triggerEvents(), std::vector<ContactEventType>{ContactEventType::TriggerStay});

  // An id that belongs to none of the colliders added here is refused with false.
  EXPECT_FALSE(world.SetSeenByTriggers(ColliderId{99, 1}, false));
}

TEST(PhysicsWorldSeenByTriggers, AnUnseenColliderThatBecomesATriggerMeetsNoOtherTrigger) {
  PhysicsWorld world;
  const ColliderId first = world.AddCollider(Trigger(MotionType::Kinematic, glm::vec3(0.0f), 3));
  // Lies wholly inside the first sphere (0.5 + 1.0 is less than 2.0), so a lack of events comes
  // from the flag and not from distance.
  ColliderDesc otherDesc = Sphere(MotionType::Kinematic, glm::vec3(0.5f, 0.0f, 0.0f), 1.0f, 4);
  otherDesc.seenByTriggers = false;
  const ColliderId other = world.AddCollider(otherDesc);
  world.Step(kStep);
  EXPECT_TRUE(EventsOf(world, other).empty());

  // Turning into a trigger does not lift the flag. One unseen member is enough to silence a pair
  // of triggers, even though the first one may be seen.
  ASSERT_TRUE(world.SetIsTrigger(other, true));
  world.Step(kStep);
  EXPECT_TRUE(EventsOf(world, other).empty());
  ASSERT_TRUE(world.SetSeenByTriggers(other, true));
  world.Step(kStep);
  const std::vector<ContactEvent> met = EventsOf(world, other);
  // Two triggers that meet give one event for the pair, not one for each, with the collider added
  // first as a.
  ASSERT_EQ(met.size(), 1u);
  EXPECT_EQ(met[0].type, ContactEventType::TriggerEnter);
  EXPECT_EQ(met[0].a, first);
}

}  // namespace
}  // namespace engine
