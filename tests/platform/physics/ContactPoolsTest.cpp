#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/PhysicsTestScene.h"

// Worlds share pools of room for contacts sized for a level, not for every case:
// more touching pairs than they hold still all touch, and the room comes back.
namespace engine {
namespace {

using physics_test::kStep;
using physics_test::Sphere;

// Sixty kinematic balls in one heap (nothing pushes them apart): 1770 touching pairs,
// more than the pools' 1024.
constexpr int kBalls = 60;
constexpr size_t kPairs = kBalls * (kBalls - 1) / 2;

std::vector<ColliderId> Heap(PhysicsWorld& world) {
  std::vector<ColliderId> balls;
  for (int i = 0; i < kBalls; ++i) {
    const glm::vec3 at(0.01f * static_cast<float>(i), 0.0f, 0.0f);
    balls.push_back(world.AddCollider(Sphere(MotionType::Kinematic, at, 1.0f, static_cast<uint64_t>(i + 1))));
  }
  return balls;
}

size_t Count(const PhysicsWorld& world, ContactEventType type) {
  size_t count = 0;
  for (const ContactEvent& event : world.Events()) count += event.type == type ? 1 : 0;
  return count;
}

TEST(ContactPools, MorePairsThanThePoolsHoldAllTouchAndTheirRoomComesBack) {
  const auto pools = PhysicsWorld::MakePools();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first world" : "a second world on the same pools");
    PhysicsWorld world(pools);
    std::vector<ColliderId> balls = Heap(world);
    world.Step(kStep);
    EXPECT_EQ(Count(world, ContactEventType::CollisionEnter), kPairs);
    world.Step(kStep);
    EXPECT_EQ(Count(world, ContactEventType::CollisionStay), kPairs);
    for (const ColliderId ball : balls) EXPECT_TRUE(world.RemoveCollider(ball));
    world.Step(kStep);
    EXPECT_EQ(Count(world, ContactEventType::CollisionExit), kPairs);
  }
}

}  // namespace
}  // namespace engine
