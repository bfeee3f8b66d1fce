#pragma once

#include "platform/math/Math.h"

namespace engine {

// A half line in world space: origin plus a unit direction.
struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{kForward};
  // The point distance metres along the ray.
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
