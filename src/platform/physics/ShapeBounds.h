#pragma once

#include <btBulletDynamicsCommon.h>

#include <typeinfo>

namespace engine {

// A shape's box at a transform, as its getAabb gives it. Bullet's capsule works its box
// out in inline header code: that is called directly (and inlined), sparing the virtual
// call and its calls to the shape's own getters, with the same arithmetic.
inline void ShapeBounds(const btCollisionShape& shape, const btTransform& transform, btVector3& low, btVector3& high) {
  if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE && typeid(shape) == typeid(btCapsuleShape)) {
    static_cast<const btCapsuleShape&>(shape).btCapsuleShape::getAabb(transform, low, high);
  } else {
    shape.getAabb(transform, low, high);
  }
}

}  // namespace engine
