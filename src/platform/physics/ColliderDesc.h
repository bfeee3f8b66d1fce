#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vector_relational.hpp>

namespace engine {

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

// The collider's volume in its own space, before the collider's scale.
struct ColliderShape {
  ShapeKind kind = ShapeKind::Box;
  glm::vec3 halfExtents{0.5f};  // Box: metres from the centre to each face
  float radius = 0.5f;          // Sphere, Capsule: metres
  float height = 2.0f;          // Capsule: tip to tip along local Y, metres; below 2 x radius it is a sphere
  glm::vec3 centre{0.0f};       // offset of the volume from the collider's origin, collider space

  static ColliderShape Box(glm::vec3 halfExtents, glm::vec3 centre = glm::vec3(0.0f)) {
    ColliderShape shape;
    shape.kind = ShapeKind::Box;
    shape.halfExtents = halfExtents;
    shape.centre = centre;
    return shape;
  }
  static ColliderShape Sphere(float radius, glm::vec3 centre = glm::vec3(0.0f)) {
    ColliderShape shape;
    shape.kind = ShapeKind::Sphere;
    shape.radius = radius;
    shape.centre = centre;
    return shape;
  }
  static ColliderShape Capsule(float radius, float height, glm::vec3 centre = glm::vec3(0.0f)) {
    ColliderShape shape;
    shape.kind = ShapeKind::Capsule;
    shape.radius = radius;
    shape.height = height;
    shape.centre = centre;
    return shape;
  }
};

// Static: never moves by itself (walls, ground); may still be teleported.
// Kinematic: moved only by game code, pushes dynamic bodies, is not pushed.
// Dynamic: moved by the simulation.
enum class MotionType : uint8_t { Static, Kinematic, Dynamic };

struct ColliderDesc {
  ColliderShape shape;
  MotionType motion = MotionType::Static;
  float mass = 1.0f;       // kg, > 0; used while the collider is dynamic
  bool isTrigger = false;  // reports overlaps, never pushes or is pushed
  // False: pairs with no trigger at all (a volume no trigger has a use for); its
  // collisions and ray casts are as usual.
  bool seenByTriggers = true;
  bool useGravity = true;  // dynamic only
  // Dynamic only, per world axis: contacts never move it along a frozen axis; it
  // moves there only by teleports and moves (a crowd that game code walks and
  // pushes, which its own members must not shove about).
  glm::bvec3 freezePosition{false};
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  // Box: per axis. Sphere and capsule stay round: they use the largest axis.
  // The centre offset is scaled per axis. Signs are ignored for sizes.
  glm::vec3 scale{1.0f};
  uint64_t userData = 0;  // handed back in events and ray hits, never read by the world
};

}  // namespace engine
