#pragma once

#include "platform/math/Math.h"

namespace engine {

class Collider;

// The nearest collider a ray met. collider is live when the hit is returned;
// it is not kept alive afterwards.
struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0.0f};     // world space
  float distance = 0.0f;  // metres from the ray origin
  Vec3 normal{0.0f};    // unit surface normal at the point, world space
};

}  // namespace engine
