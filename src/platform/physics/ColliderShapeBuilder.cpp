#include "platform/physics/ColliderShapeBuilder.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/physics/BulletMath.h"

namespace engine {

namespace {

// Bullet's default box margin, kept for boxes thick enough to hold it.
constexpr float kBoxMargin = 0.04f;

class ShapeChecker {
 public:
  explicit ShapeChecker(uint64_t userData) : m_UserData(userData) {}

  float Positive(float value, const char* field) const {
    if (!std::isfinite(value) || value <= 0.0f) Fail(field, "must be finite and above 0, got " + std::to_string(value));
    return value;
  }
  float Finite(float value, const char* field) const {
    if (!std::isfinite(value)) Fail(field, "must be finite");
    return value;
  }
  glm::vec3 Finite(glm::vec3 value, const char* field) const {
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z)) Fail(field, "must be finite");
    return value;
  }
  [[noreturn]] void Fail(const char* field, const std::string& what) const {
    throw std::invalid_argument("collider with userData " + std::to_string(m_UserData) + ": " + field + " " + what);
  }

 private:
  uint64_t m_UserData;
};

// A Bullet box keeps its margin inside its faces; a thin box needs a thin margin.
void SetBoxMargin(btBoxShape& box, glm::vec3 halfExtents) {
  const float thinnest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
  box.setMargin(std::min(kBoxMargin, 0.5f * thinnest));
}

// The size a new btBoxShape of these half extents holds once SetBoxMargin has given it its
// margin: the dimensions inside the margin and the margin, worked out in the steps Bullet
// takes (its default margin, its safe margin for a thin box, then ours), so that a wall
// resized at every step is not given a box built and torn down for it each time.
struct BoxSize {
  btVector3 dimensions;
  btScalar margin;
};

BoxSize BoxSizeOf(glm::vec3 halfExtents) {
  const btVector3 half = bullet::ToBt(halfExtents);
  btScalar margin = CONVEX_DISTANCE_MARGIN;  // a new shape's
  btVector3 dimensions = half - btVector3(margin, margin, margin);
  // btBoxShape's constructor: setSafeMargin(half extents), which narrows the margin
  // through setMargin, keeping the box's outer size.
  const btScalar thinnest = half[half.minAxis()];
  const auto narrow = [&](btScalar to) {
    dimensions = (dimensions + btVector3(margin, margin, margin)) - btVector3(to, to, to);
    margin = to;
  };
  const btScalar safe = btScalar(0.1f) * thinnest;
  if (safe < margin) narrow(safe);
  // SetBoxMargin.
  narrow(std::min(kBoxMargin, 0.5f * std::min({halfExtents.x, halfExtents.y, halfExtents.z})));
  return BoxSize{dimensions, margin};
}

// A collider's shape checked and sized in metres, ready to be made.
struct SizedShape {
  ShapeKind kind = ShapeKind::Box;
  glm::vec3 halfExtents{0.0f};  // Box
  float radius = 0.0f;          // Sphere, Capsule
  float straight = 0.0f;        // Capsule: the straight part between the caps, as Bullet measures it
  glm::vec3 centre{0.0f};
};

SizedShape Size(const ColliderShape& shape, glm::vec3 scale, uint64_t userData) {
  const ShapeChecker check(userData);
  const glm::vec3 size = glm::abs(check.Finite(scale, "scale"));
  const float roundScale = std::max({size.x, size.y, size.z});

  SizedShape sized;
  sized.kind = shape.kind;
  sized.centre = check.Finite(shape.centre, "shape centre") * scale;
  switch (shape.kind) {
    case ShapeKind::Box:
      sized.halfExtents = check.Finite(shape.halfExtents, "box half extents") * size;
      check.Positive(sized.halfExtents.x, "box half extent x (after scale)");
      check.Positive(sized.halfExtents.y, "box half extent y (after scale)");
      check.Positive(sized.halfExtents.z, "box half extent z (after scale)");
      break;
    case ShapeKind::Sphere:
      sized.radius = check.Positive(shape.radius * roundScale, "sphere radius (after scale)");
      break;
    case ShapeKind::Capsule: {
      sized.radius = check.Positive(shape.radius * roundScale, "capsule radius (after scale)");
      const float height = check.Finite(shape.height, "capsule height") * roundScale;
      sized.straight = std::max(0.0f, height - 2.0f * sized.radius);
      break;
    }
    default:
      check.Fail("shape kind", "is unknown: " + std::to_string(static_cast<int>(shape.kind)));
  }
  return sized;
}

// Gives `to` the size of `from`, a shape of the same kind, as Bullet holds it.
void TakeSize(btConvexInternalShape& to, const btConvexInternalShape& from) {
  to.setImplicitShapeDimensions(from.getImplicitShapeDimensions());
  // Bullet's box adjusts its dimensions to a new margin: the margin alone is taken here.
  to.btConvexInternalShape::setMargin(from.getMargin());
}

}  // namespace

BuiltShape BuildColliderShape(const ColliderShape& shape, glm::vec3 scale, uint64_t userData) {
  const SizedShape sized = Size(shape, scale, userData);
  BuiltShape built;
  built.centre = sized.centre;
  switch (sized.kind) {
    case ShapeKind::Box: {
      auto box = std::make_unique<btBoxShape>(bullet::ToBt(sized.halfExtents));
      SetBoxMargin(*box, sized.halfExtents);
      built.shape = std::move(box);
      break;
    }
    case ShapeKind::Sphere:
      built.shape = std::make_unique<btSphereShape>(sized.radius);
      break;
    case ShapeKind::Capsule:
      built.shape = std::make_unique<btCapsuleShape>(sized.radius, sized.straight);
      break;
  }
  return built;
}

std::optional<glm::vec3> ResizeColliderShape(btConvexInternalShape& existing, const ColliderShape& shape,
                                             glm::vec3 scale, uint64_t userData) {
  const SizedShape sized = Size(shape, scale, userData);
  // Sized as a new shape is (a box in Bullet's steps, the others on the stack), so that the
  // size taken is the new one's to the bit.
  switch (sized.kind) {
    case ShapeKind::Box: {
      if (existing.getShapeType() != BOX_SHAPE_PROXYTYPE) return std::nullopt;
      const BoxSize size = BoxSizeOf(sized.halfExtents);
      existing.setImplicitShapeDimensions(size.dimensions);
      // Bullet's box adjusts its dimensions to a new margin: the margin alone is set here.
      existing.btConvexInternalShape::setMargin(size.margin);
      break;
    }
    case ShapeKind::Sphere: {
      if (existing.getShapeType() != SPHERE_SHAPE_PROXYTYPE) return std::nullopt;
      const btSphereShape sphere(sized.radius);
      TakeSize(existing, sphere);
      break;
    }
    case ShapeKind::Capsule: {
      if (existing.getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return std::nullopt;
      const btCapsuleShape capsule(sized.radius, sized.straight);
      TakeSize(existing, capsule);
      break;
    }
  }
  return sized.centre;
}

}  // namespace engine
