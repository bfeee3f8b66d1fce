/*
 * Passes a body's motion calls to the physics world through its lead collider. Velocities are read
 * from and written to the world directly with no copy kept here, so one set while there is no lead
 * is dropped. Moves are held as pending values instead, and the system is asked for a sweep when
 * the first of them arrives. Enabling and disabling flip m_InWorld, which gates LeadSystem(), and
 * then notify the system.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsSystem.h"

namespace engine {

void Rigidbody::Describe(Fields<Rigidbody>& f) {
  f.Add("IsKinematic", &Rigidbody::m_IsKinematic)
      .Add("UseGravity", &Rigidbody::m_UseGravity)
      .Add("FreezePositionX", &Rigidbody::m_FreezePositionX)
      .Add("FreezePositionY", &Rigidbody::m_FreezePositionY)
      .Add("FreezePositionZ", &Rigidbody::m_FreezePositionZ)
      .Add("Mass", &Rigidbody::m_Mass);
}

PhysicsSystem* Rigidbody::System() const { return GetScene().GetSystem<PhysicsSystem>(); }

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (m_IsKinematic == kinematic) return;
  // Stored before the lead is looked up, so the setting holds even when there is no collider to
  // switch yet.
  m_IsKinematic = kinematic;
  if (PhysicsSystem* system = LeadSystem()) system->World().SetKinematic(system->LeadId(*this), kinematic);
}

Vec3 Rigidbody::Velocity() const {
  const PhysicsSystem* system = LeadSystem();
  if (!system) return Vec3(0.0f);
  // A stale id gives an empty optional, which reads as zero just as having no lead does.
  return system->World().GetVelocity(system->LeadId(*this)).value_or(Vec3(0.0f));
}

void Rigidbody::SetVelocity(Vec3 velocity) {
  if (PhysicsSystem* system = LeadSystem()) system->World().SetVelocity(system->LeadId(*this), velocity);
}

Vec3 Rigidbody::AngularVelocity() const {
  const PhysicsSystem* system = LeadSystem();
  if (!system) return Vec3(0.0f);
  return system->World().GetAngularVelocity(system->LeadId(*this)).value_or(Vec3(0.0f));
}

void Rigidbody::SetAngularVelocity(Vec3 angularVelocity) {
  if (PhysicsSystem* system = LeadSystem())
    system->World().SetAngularVelocity(system->LeadId(*this), angularVelocity);
}

void Rigidbody::Stop() {
  if (PhysicsSystem* system = LeadSystem()) system->World().SetVelocities(system->LeadId(*this), Vec3(0.0f), Vec3(0.0f));
}

void Rigidbody::MovePosition(Vec3 position) {
  // Without a simulated collider there is nothing to sweep: the object just goes there.
  if (m_LeadSlot == kNoLead) {
    Owner().SetPosition(position);
  } else {
    if (!m_PendingPosition && !m_PendingRotation) m_LeadSystem->SweepRequested(*this);
    m_PendingPosition = position;
  }
}

void Rigidbody::MoveRotation(Quat rotation) {
  if (m_LeadSlot == kNoLead) {
    Owner().SetRotation(rotation);
  } else {
    // One request covers both values: in Move the position has already queued it, so the rotation
    // finds m_PendingPosition set and does not queue the body twice.
    if (!m_PendingPosition && !m_PendingRotation) m_LeadSystem->SweepRequested(*this);
    m_PendingRotation = glm::normalize(rotation);
  }
}

void Rigidbody::Move(Vec3 position, Quat rotation) {
  MovePosition(position);
  MoveRotation(rotation);
}

void Rigidbody::OnEnable() {
  m_InWorld = true;
  if (PhysicsSystem* system = System()) system->BodiesChangedUnder(Owner());
}

void Rigidbody::OnDisable() {
  // Cleared before the early return, so LeadSystem() gives null from here on even while m_LeadSlot
  // is still set.
  m_InWorld = false;
  // When the object goes inactive its colliders leave by themselves.
  if (!Owner().ActiveInHierarchy()) return;
  if (PhysicsSystem* system = System()) system->BodiesChangedUnder(Owner());
}

}  // namespace engine
