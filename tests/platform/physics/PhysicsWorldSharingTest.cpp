#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/physics/PhysicsTestScene.h"

namespace engine {
namespace {

using physics_test::Box;
using physics_test::Ground;
using physics_test::kStep;
using physics_test::Sphere;

// A heap of boxes and spheres dropped on the ground, jostling as they settle.
class Heap {
 public:
  explicit Heap(std::shared_ptr<PhysicsPools> pools = nullptr) : m_World(std::move(pools)) {
    m_World.AddCollider(Ground(1));
    for (int i = 0; i < 40; ++i) {
      const glm::vec3 at(static_cast<float>(i % 5) * 0.7f, 0.6f + static_cast<float>(i / 5) * 0.9f,
                         static_cast<float>(i % 3) * 0.4f);
      m_Bodies.push_back(m_World.AddCollider(
          i % 2 == 0 ? Box(MotionType::Dynamic, at, glm::vec3(0.3f), 100 + static_cast<uint64_t>(i))
                     : Sphere(MotionType::Dynamic, at, 0.35f, 100 + static_cast<uint64_t>(i))));
    }
  }

  void Step() {
    m_World.Step(kStep);
    m_EventCount += m_World.Events().size();
  }

  // Every body's pose and the number of events so far, to compare runs exactly.
  std::vector<float> Outcome() const {
    std::vector<float> outcome;
    for (ColliderId id : m_Bodies) {
      const ColliderTransform pose = *m_World.GetTransform(id);
      outcome.insert(outcome.end(), {pose.position.x, pose.position.y, pose.position.z, pose.rotation.w,
                                     pose.rotation.x, pose.rotation.y, pose.rotation.z});
    }
    outcome.push_back(static_cast<float>(m_EventCount));
    return outcome;
  }

 private:
  PhysicsWorld m_World;
  std::vector<ColliderId> m_Bodies;
  size_t m_EventCount = 0;
};

std::vector<float> Settle(int steps, std::shared_ptr<PhysicsPools> pools = nullptr) {
  Heap heap(std::move(pools));
  for (int i = 0; i < steps; ++i) heap.Step();
  return heap.Outcome();
}

// Worlds sharing pools (as a scene's world and the next level's do); no world may feel another.
TEST(PhysicsWorldSharing, AWorldStepsExactlyAsAloneBesideAnotherAndAfterOthersWereDestroyed) {
  constexpr int kSteps = 240;
  const std::vector<float> alone = Settle(kSteps);
  const std::shared_ptr<PhysicsPools> pools = PhysicsWorld::MakePools();

  {
    Heap first(pools);
    Heap second(pools);
    for (int i = 0; i < kSteps; ++i) {
      first.Step();
      second.Step();
      if (i % 2 == 0) second.Step();  // the other world runs ahead, taking and giving back pool entries
    }
    EXPECT_EQ(first.Outcome(), alone);
  }

  for (int round = 0; round < 3; ++round) {
    auto earlier = std::make_unique<Heap>(pools);
    for (int i = 0; i < 100; ++i) earlier->Step();
    earlier.reset();
  }
  EXPECT_EQ(Settle(kSteps, pools), alone);
}

}  // namespace
}  // namespace engine
