#pragma once

#include <cstddef>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

// Small builders shared by the physics tests.
namespace engine::physics_test {

constexpr float kStep = 1.0f / 60.0f;

inline ColliderDesc Box(MotionType motion, glm::vec3 position, glm::vec3 halfExtents, uint64_t userData) {
  ColliderDesc desc;
  desc.shape = ColliderShape::Box(halfExtents);
  desc.motion = motion;
  desc.position = position;
  desc.userData = userData;
  return desc;
}

inline ColliderDesc Sphere(MotionType motion, glm::vec3 position, float radius, uint64_t userData) {
  ColliderDesc desc;
  desc.shape = ColliderShape::Sphere(radius);
  desc.motion = motion;
  desc.position = position;
  desc.userData = userData;
  return desc;
}

// A static slab whose top face is the plane y = 0.
inline ColliderDesc Ground(uint64_t userData) {
  return Box(MotionType::Static, glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(50.0f, 0.5f, 50.0f), userData);
}

// The events of the last step that involve the given collider.
inline std::vector<ContactEvent> EventsOf(const PhysicsWorld& world, ColliderId id) {
  std::vector<ContactEvent> found;
  for (const ContactEvent& event : world.Events()) {
    if (event.a == id || event.b == id) found.push_back(event);
  }
  return found;
}

inline void StepMany(PhysicsWorld& world, int steps) {
  for (int i = 0; i < steps; ++i) world.Step(kStep);
}

}  // namespace engine::physics_test
