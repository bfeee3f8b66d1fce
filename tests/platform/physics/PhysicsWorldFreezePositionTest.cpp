#include <gtest/gtest.h>

#include "platform/physics/PhysicsTestScene.h"

namespace engine {
namespace {

using physics_test::Box;
using physics_test::kStep;
using physics_test::Sphere;

// A pusher rising under a weightless ball shoves it up and sideways: a ball with
// its height frozen moves only sideways; one frozen on every axis still goes where
// a move sends it.
TEST(PhysicsWorldFreezePosition, ContactsNeverMoveABodyAlongAFrozenAxis) {
  for (const bool frozen : {false, true}) {
    SCOPED_TRACE(frozen ? "frozen" : "free");
    PhysicsWorld world;
    ColliderDesc desc = Sphere(MotionType::Dynamic, glm::vec3(0.0f, 1.0f, 0.0f), 0.6f, 1);
    desc.useGravity = false;
    desc.freezePosition.y = frozen;
    const ColliderId ball = world.AddCollider(desc);
    const ColliderId pusher =
        world.AddCollider(Box(MotionType::Kinematic, glm::vec3(-0.6f, -0.2f, 0.0f), glm::vec3(0.5f), 2));
    for (int i = 1; i <= 30; ++i) {
      world.MovePosition(pusher, glm::vec3(-0.6f + 0.03f * static_cast<float>(i), -0.2f + 0.05f * static_cast<float>(i), 0.0f));
      world.Step(kStep);
    }
    const glm::vec3 at = world.GetTransform(ball)->position;
    EXPECT_GT(at.x, 0.2f) << "pushed sideways";
    if (frozen) {
      EXPECT_FLOAT_EQ(at.y, 1.0f);
    } else {
      EXPECT_GT(at.y, 1.2f) << "the pusher lifts a free ball";
    }
  }
  PhysicsWorld world;
  ColliderDesc desc = Sphere(MotionType::Dynamic, glm::vec3(0.0f), 0.5f, 1);
  desc.freezePosition = glm::bvec3(true);
  const ColliderId ball = world.AddCollider(desc);
  world.MovePosition(ball, glm::vec3(1.0f, 3.0f, 0.0f));
  world.Step(kStep);
  EXPECT_NEAR(world.GetTransform(ball)->position.x, 1.0f, 1e-5f);
  EXPECT_NEAR(world.GetTransform(ball)->position.y, 3.0f, 1e-5f) << "a move sets the position, gravity does not pull";
}

}  // namespace
}  // namespace engine
