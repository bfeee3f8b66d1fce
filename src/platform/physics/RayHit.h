#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/physics/ColliderId.h"

namespace engine {

struct RayHit {
  ColliderId id;
  uint64_t userData = 0;
  glm::vec3 point{0.0f};   // world space
  glm::vec3 normal{0.0f};  // unit surface normal at the point, world space
  float distance = 0.0f;   // metres from the ray origin
};

}  // namespace engine
