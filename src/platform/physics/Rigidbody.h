#pragma once

#include <cstdint>
#include <optional>

#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "platform/content/NonNegative.h"

namespace engine {

class PhysicsSystem;

// Makes the colliders of its object and of the children below it (down to the
// next Rigidbody) move as one body. A dynamic body is simulated: the physics
// step moves its object. A kinematic body is moved only by game code (set its
// transform, or MovePosition / MoveRotation to sweep it during the next step)
// and pushes dynamic bodies without being pushed.
//
// The simulated volume is the first collider on the body's own object; further
// colliders of the body follow the object as kinematic volumes one step behind.
// UseGravity, FreezePositionX/Y/Z (contacts never move a dynamic body along that
// world axis; moves and teleports still do) and Mass are read when the body's
// colliders join the world.
class Rigidbody final : public Component {
 public:
  static void Describe(Fields<Rigidbody>& f);

  bool IsKinematic() const { return m_IsKinematic; }
  // Switches at once; a body made dynamic keeps falling from where it is.
  void SetIsKinematic(bool kinematic);
  bool UseGravity() const { return m_UseGravity; }
  glm::bvec3 FreezePosition() const { return {m_FreezePositionX, m_FreezePositionY, m_FreezePositionZ}; }
  float Mass() const { return m_Mass; }  // kg

  // Linear velocity in m/s (zero while the body has no collider in the world).
  Vec3 Velocity() const;
  // Dynamic bodies only; ignored while kinematic or without a collider.
  void SetVelocity(Vec3 velocity);
  // Angular velocity in rad/s about the world axes (zero while the body has no
  // collider in the world); for a kinematic body, the turn its last step made.
  Vec3 AngularVelocity() const;
  // Dynamic bodies only; ignored while kinematic or without a collider.
  void SetAngularVelocity(Vec3 angularVelocity);
  // Stops the body moving and turning: as SetVelocity(0) then SetAngularVelocity(0).
  void Stop();

  // World position (metres) the body reaches during the next physics step. A
  // kinematic body sweeps there, pushing dynamic bodies; a dynamic one is set there.
  void MovePosition(Vec3 position);
  // World rotation the body reaches during the next physics step.
  void MoveRotation(Quat rotation);
  // As MovePosition(position) then MoveRotation(rotation).
  void Move(Vec3 position, Quat rotation);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;
  static constexpr uint32_t kNoLead = UINT32_MAX;

  PhysicsSystem* System() const;
  // The system that simulates the body's lead collider, or nullptr while it has none
  // in the world (asked of the body itself, not looked up in the scene).
  PhysicsSystem* LeadSystem() const { return m_InWorld && m_LeadSlot != kNoLead ? m_LeadSystem : nullptr; }

  bool m_IsKinematic = false;
  bool m_UseGravity = true;
  bool m_FreezePositionX = false;
  bool m_FreezePositionY = false;
  bool m_FreezePositionZ = false;
  NonNegative<float> m_Mass{1.0f};

  bool m_InWorld = false;  // between OnEnable and OnDisable: colliders below may attach
  uint32_t m_LeadSlot = kNoLead;  // the system's record of the simulated collider
  PhysicsSystem* m_LeadSystem = nullptr;  // the system m_LeadSlot belongs to, while there is one
  std::optional<Vec3> m_PendingPosition;
  std::optional<Quat> m_PendingRotation;
  // Its own Ref, made at its first sweep request and kept: making a Ref looks the body
  // up in the registry, and the system queues one per request.
  Ref<Rigidbody> m_Self;
};

}  // namespace engine
