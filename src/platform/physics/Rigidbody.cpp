#include "platform/physics/Rigidbody.h"

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsSystem.h"

namespace engine {

void Rigidbody::Describe(Fields<Rigidbody>& f) {
  f.Add("IsKinematic", &Rigidbody::m_IsKinematic)
      .Add("UseGravity", &Rigidbody::m_UseGravity)
      .Add("Mass", &Rigidbody::m_Mass);
}

PhysicsSystem* Rigidbody::System() const { return GetScene().GetSystem<PhysicsSystem>(); }

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (m_IsKinematic == kinematic) return;
  m_IsKinematic = kinematic;
  if (PhysicsSystem* system = m_InWorld ? System() : nullptr) system->World().SetKinematic(system->LeadId(*this), kinematic);
}

Vec3 Rigidbody::Velocity() const {
  const PhysicsSystem* system = m_InWorld ? System() : nullptr;
  if (!system) return Vec3(0.0f);
  return system->World().GetVelocity(system->LeadId(*this)).value_or(Vec3(0.0f));
}

void Rigidbody::SetVelocity(Vec3 velocity) {
  if (PhysicsSystem* system = m_InWorld ? System() : nullptr) system->World().SetVelocity(system->LeadId(*this), velocity);
}

Vec3 Rigidbody::AngularVelocity() const {
  if (m_SetAngularVelocity) return *m_SetAngularVelocity;
  if (m_LastStep <= 0.0f) return Vec3(0.0f);
  // The turn of the last step, as an axis times its angle, per second.
  Quat turn = glm::normalize(m_RotationAfterStep * glm::inverse(m_RotationBeforeStep));
  if (turn.w < 0.0f) turn = -turn;  // the short way round
  const float angle = glm::angle(turn);
  if (angle < 1e-6f) return Vec3(0.0f);
  return glm::axis(turn) * (angle / m_LastStep);
}

void Rigidbody::SetAngularVelocity(Vec3 angularVelocity) {
  PhysicsSystem* system = m_InWorld ? System() : nullptr;
  if (system && system->World().SetAngularVelocity(system->LeadId(*this), angularVelocity))
    m_SetAngularVelocity = angularVelocity;
}

void Rigidbody::MovePosition(Vec3 position) {
  // Without a simulated collider there is nothing to sweep: the object just goes there.
  if (m_LeadSlot == kNoLead) {
    Owner().SetPosition(position);
  } else {
    m_PendingPosition = position;
  }
}

void Rigidbody::MoveRotation(Quat rotation) {
  if (m_LeadSlot == kNoLead) {
    Owner().SetRotation(rotation);
  } else {
    m_PendingRotation = glm::normalize(rotation);
  }
}

void Rigidbody::OnEnable() {
  m_InWorld = true;
  if (PhysicsSystem* system = System()) system->BodiesChangedUnder(Owner());
}

void Rigidbody::OnDisable() {
  m_InWorld = false;
  // When the object goes inactive its colliders leave by themselves.
  if (!Owner().ActiveInHierarchy()) return;
  if (PhysicsSystem* system = System()) system->BodiesChangedUnder(Owner());
}

}  // namespace engine
