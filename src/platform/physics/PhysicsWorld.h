#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/ColliderDesc.h"
#include "platform/physics/ColliderId.h"
#include "platform/physics/ContactEvent.h"
#include "platform/physics/RayHit.h"

namespace engine {

struct ColliderTransform {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// A rigid-body world of colliders named by ids, stepped at a fixed rate by
// the caller. It knows nothing of scenes: userData is handed back untouched.
//
// Contacts and their events:
// - Static colliders never pair with each other. Every other pair may touch.
// - A pair is a trigger pair when either side is a trigger; otherwise it is a
//   collision pair. A collider not seen by triggers takes part in no trigger
//   pair (its collision pairs are kept). Kinematic and static colliders do not push each other, but
//   their touching is still reported as a collision.
// - "Touching" means Bullet holds a contact point for the pair, found at the
//   start of the step (after teleports and kinematic moves are applied).
//   Two boxes touch only while they meet or overlap; a pair with a sphere or
//   capsule also touches across a gap of up to about 2 % of the smaller
//   shape's bounding radius. Bullet keeps points it has until the shapes part by that
//   much, which stops resting contacts from flickering.
// - Disabling or removing a collider ends its pairs: the next Step reports
//   one Exit for each (unless it was enabled again before that Step and
//   still touches), and nothing about a removed collider after that.
// - Step allocates nothing of its own once its buffers have grown to the
//   scene (what Bullet allocates inside is Bullet's affair).
//
// Calls with a stale or unknown id change nothing and return false or empty.
// Not thread-safe. A moved-from world may only be destroyed or assigned to.
// What worlds made one after another can share: the pools Bullet takes pair
// algorithms and contact manifolds from (a few MB, costly to allocate and thread).
// Sharing changes no world's results. Worlds sharing pools must step on one thread.
class PhysicsPools;

class PhysicsWorld {
 public:
  // A world with pools of its own.
  PhysicsWorld();
  // A world taking its pools from `pools` (kept alive while the world lives);
  // null gives it pools of its own.
  explicit PhysicsWorld(std::shared_ptr<PhysicsPools> pools);
  // Pools for worlds to share, e.g. one set per application for every scene it loads.
  static std::shared_ptr<PhysicsPools> MakePools();
  ~PhysicsWorld();
  PhysicsWorld(PhysicsWorld&&) noexcept;
  PhysicsWorld& operator=(PhysicsWorld&&) noexcept;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Adds an enabled collider. Throws std::invalid_argument (naming the field
  // and the userData) for sizes, scale, mass, position or rotation that are
  // not finite or not above zero where they must be.
  ColliderId AddCollider(const ColliderDesc& desc);
  // Gives the collider a new shape or scale (as AddCollider reads them), keeping
  // its origin, motion and contacts: a pair that still touches stays touching.
  // What the old and the new volume meet wakes. Throws std::invalid_argument as
  // AddCollider does, leaving the collider as it was; false for a stale id.
  bool SetShape(ColliderId id, const ColliderShape& shape, glm::vec3 scale);
  // The same, and the collider's origin goes to the given pose in the same update,
  // as SetTransform would put it (one broadphase update and one wake for both);
  // a pose SetTransform would refuse leaves the origin where it was.
  bool SetShape(ColliderId id, const ColliderShape& shape, glm::vec3 scale, glm::vec3 position, glm::quat rotation);
  // Removes the collider; its id goes stale at once. Bodies resting on it wake.
  bool RemoveCollider(ColliderId id);
  // True while the id names a collider of this world.
  bool Contains(ColliderId id) const;

  // A disabled collider keeps its settings (and may still be moved) but takes
  // no part in contacts or ray casts. Bodies resting on it wake.
  bool SetEnabled(ColliderId id, bool enabled);
  // Switches between trigger and solid; its pairs report Exit of the old kind
  // and Enter of the new one on the next step.
  bool SetIsTrigger(ColliderId id, bool isTrigger);
  // Whether the collider takes part in trigger pairs (as ColliderDesc::seenByTriggers);
  // its trigger pairs report Exit on the next step when it stops, Enter when it starts.
  bool SetSeenByTriggers(ColliderId id, bool seen);
  // Switches a dynamic collider to kinematic and back (mass as given at
  // creation). Returns false for static colliders and stale ids.
  bool SetKinematic(ColliderId id, bool kinematic);

  // Teleports the collider now, any motion type, overriding a move queued
  // this frame. Dynamic bodies keep their velocity; a kinematic one gains
  // none from the jump. Returns false for non-finite input.
  bool SetTransform(ColliderId id, glm::vec3 position, glm::quat rotation);
  // Moves the collider to the position (metres, world) during the next step:
  // a kinematic collider sweeps there and pushes dynamic bodies on its way;
  // other colliders are teleported at the start of the step. Returns false
  // for non-finite input.
  bool MovePosition(ColliderId id, glm::vec3 position);
  // As MovePosition, for the rotation.
  bool MoveRotation(ColliderId id, glm::quat rotation);
  // As MovePosition then MoveRotation, each refused on its own as they are; false
  // for a stale id or when either is refused.
  bool Move(ColliderId id, glm::vec3 position, glm::quat rotation);
  // Position and rotation of the collider's origin (not of its shape centre).
  std::optional<ColliderTransform> GetTransform(ColliderId id) const;

  // Linear velocity in m/s, dynamic colliders only (wakes the body).
  bool SetVelocity(ColliderId id, glm::vec3 velocity);
  // Angular velocity in rad/s about the world axes, dynamic colliders only.
  bool SetAngularVelocity(ColliderId id, glm::vec3 angularVelocity);
  // As SetVelocity then SetAngularVelocity, each refused on its own as they are;
  // false for a stale id, a collider that is not dynamic, or when either is refused.
  bool SetVelocities(ColliderId id, glm::vec3 velocity, glm::vec3 angularVelocity);
  // Linear velocity of the shape centre in m/s; for kinematic colliders the
  // one implied by the last step's move; zero for static colliders.
  std::optional<glm::vec3> GetVelocity(ColliderId id) const;
  // Angular velocity in rad/s about the world axes; for kinematic colliders
  // the one implied by the last step's move; zero for static colliders.
  std::optional<glm::vec3> GetAngularVelocity(ColliderId id) const;
  // True for a dynamic collider that is asleep. One asleep after a Step was
  // not moved by it (Bullet settles which bodies sleep before it moves any).
  bool IsAsleep(ColliderId id) const;

  // World gravity in m/s^2, default (0, -9.81, 0). Wakes every dynamic body;
  // a non-finite gravity is ignored.
  void SetGravity(glm::vec3 gravity);
  glm::vec3 Gravity() const;

  // Advances the simulation by exactly dt seconds (one step; the caller keeps
  // the fixed-rate accumulator) and derives the step's contact events. A dt
  // that is not finite or not above zero steps nothing and leaves no events.
  void Step(float dt);
  // The userData of the dynamic colliders the last Step moved (those awake after
  // it), in no particular order; valid until the next Step.
  const std::vector<uint64_t>& AwakeBodies() const;
  // Events of the last Step, valid until the next one. Ordered by pair (lower
  // collider index, then higher), one event per pair, except that a pair which
  // changed kind reports its Exit followed by its Enter.
  const std::vector<ContactEvent>& Events() const;

  // The nearest collider the ray meets within maxDistance metres of origin.
  // direction need not be unit length. A zero or non-finite direction, or a
  // maxDistance not finite or not above zero, hits nothing. A ray starting
  // inside a collider does not hit that collider.
  std::optional<RayHit> RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                bool hitTriggers = true) const;

 private:
  struct State;
  // SetShape of a current collider, its origin put at `origin`.
  bool Reshape(ColliderId id, const ColliderShape& shape, glm::vec3 scale, ColliderTransform origin);
  std::unique_ptr<State> m_State;
};

}  // namespace engine
