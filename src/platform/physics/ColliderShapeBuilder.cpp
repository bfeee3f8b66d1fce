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

std::unique_ptr<btConvexInternalShape> MakeBox(glm::vec3 halfExtents) {
  auto box = std::make_unique<btBoxShape>(bullet::ToBt(halfExtents));
  // A Bullet box keeps its margin inside its faces; a thin box needs a thin margin.
  const float thinnest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
  box->setMargin(std::min(kBoxMargin, 0.5f * thinnest));
  return box;
}

}  // namespace

BuiltShape BuildColliderShape(const ColliderShape& shape, glm::vec3 scale, uint64_t userData) {
  const ShapeChecker check(userData);
  const glm::vec3 size = glm::abs(check.Finite(scale, "scale"));
  const float roundScale = std::max({size.x, size.y, size.z});

  BuiltShape built;
  built.centre = check.Finite(shape.centre, "shape centre") * scale;
  switch (shape.kind) {
    case ShapeKind::Box: {
      const glm::vec3 halfExtents = check.Finite(shape.halfExtents, "box half extents") * size;
      check.Positive(halfExtents.x, "box half extent x (after scale)");
      check.Positive(halfExtents.y, "box half extent y (after scale)");
      check.Positive(halfExtents.z, "box half extent z (after scale)");
      built.shape = MakeBox(halfExtents);
      break;
    }
    case ShapeKind::Sphere:
      built.shape =
          std::make_unique<btSphereShape>(check.Positive(shape.radius * roundScale, "sphere radius (after scale)"));
      break;
    case ShapeKind::Capsule: {
      const float radius = check.Positive(shape.radius * roundScale, "capsule radius (after scale)");
      const float height = check.Finite(shape.height, "capsule height") * roundScale;
      // Bullet measures only the straight part between the two caps.
      built.shape = std::make_unique<btCapsuleShape>(radius, std::max(0.0f, height - 2.0f * radius));
      break;
    }
    default:
      check.Fail("shape kind", "is unknown: " + std::to_string(static_cast<int>(shape.kind)));
  }
  return built;
}

}  // namespace engine
