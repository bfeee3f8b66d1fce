#pragma once

// The field both physics benchmarks step: 500 dynamic spheres in a 25 x 20 grid
// resting on a ground box, and 20 static trigger boxes over parts of the field.

#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace physics_bench {

inline constexpr int kColumns = 25;
inline constexpr int kRows = 20;  // 500 spheres
inline constexpr float kSpacing = 2.0f;
inline constexpr float kRadius = 0.5f;
inline constexpr int kTriggers = 20;
inline constexpr glm::vec3 kTriggerSize{5.0f, 2.0f, 5.0f};
inline constexpr glm::vec3 kGroundSize{120.0f, 1.0f, 120.0f};
inline constexpr float kStep = 1.0f / 60.0f;
inline constexpr int kSettleSteps = 300;

inline glm::vec3 SpherePosition(int column, int row) {
  return {kSpacing * static_cast<float>(column), kRadius, kSpacing * static_cast<float>(row)};
}

// Spread over the field in a 5 x 4 grid; each box covers a few spheres.
inline glm::vec3 TriggerPosition(int trigger) {
  return {10.0f * static_cast<float>(trigger % 5) + 3.0f, 0.5f, 10.0f * static_cast<float>(trigger / 5) + 3.0f};
}

// Adds the ground, the triggers and the spheres (userData = sphere index) to world.
inline void AddField(engine::PhysicsWorld& world, std::vector<engine::ColliderId>& spheres) {
  engine::ColliderDesc ground;
  ground.shape = engine::ColliderShape::Box(kGroundSize * 0.5f);
  ground.position = glm::vec3(0.0f, -kGroundSize.y * 0.5f, 0.0f);
  world.AddCollider(ground);
  for (int trigger = 0; trigger < kTriggers; ++trigger) {
    engine::ColliderDesc volume;
    volume.shape = engine::ColliderShape::Box(kTriggerSize * 0.5f);
    volume.isTrigger = true;
    volume.position = TriggerPosition(trigger);
    world.AddCollider(volume);
  }
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      engine::ColliderDesc sphere;
      sphere.shape = engine::ColliderShape::Sphere(kRadius);
      sphere.motion = engine::MotionType::Dynamic;
      sphere.position = SpherePosition(column, row);
      sphere.userData = spheres.size();
      spheres.push_back(world.AddCollider(sphere));
    }
  }
}

}  // namespace physics_bench
