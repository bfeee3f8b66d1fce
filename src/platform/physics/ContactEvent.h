#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/physics/ColliderId.h"

namespace engine {

// Trigger events: at least one side is a trigger. Collision events: both are
// solid. Enter on the first step two colliders touch, Stay on every following
// step they still touch (never on the step of Enter), Exit on the first step
// they no longer do or after one of them was disabled or removed. A pair that
// changes kind exits as the old kind and enters as the new one.
enum class ContactEventType : uint8_t {
  TriggerEnter,
  TriggerStay,
  TriggerExit,
  CollisionEnter,
  CollisionStay,
  CollisionExit,
};

struct ContactEvent {
  ContactEventType type = ContactEventType::CollisionEnter;
  ColliderId a;  // always the collider with the lower index
  ColliderId b;
  uint64_t userDataA = 0;
  uint64_t userDataB = 0;
  // Deepest contact, world space. The normal is a unit vector on b's surface
  // pointing towards a. Exit events repeat the last values seen.
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
};

}  // namespace engine
