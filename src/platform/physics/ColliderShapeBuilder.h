#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <glm/vec3.hpp>

#include "platform/physics/ColliderDesc.h"

class btConvexInternalShape;

namespace engine {

// A Bullet shape sized for one collider, and where its centre sits in the
// collider's (scaled) space.
struct BuiltShape {
  std::unique_ptr<btConvexInternalShape> shape;
  glm::vec3 centre{0.0f};
};

// Builds the scaled Bullet shape for a collider. Throws std::invalid_argument
// naming the field (and the collider's userData) when a size or the scale is
// not finite or not above zero.
BuiltShape BuildColliderShape(const ColliderShape& shape, glm::vec3 scale, uint64_t userData);

// Gives a shape BuildColliderShape made the size a new one for `shape` and `scale` would
// have, to the bit, and returns where its centre sits; nullopt (the shape untouched) when
// it is of another kind than `shape`. Throws as BuildColliderShape, leaving it as it was.
std::optional<glm::vec3> ResizeColliderShape(btConvexInternalShape& existing, const ColliderShape& shape,
                                             glm::vec3 scale, uint64_t userData);

}  // namespace engine
