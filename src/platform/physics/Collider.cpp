/*
 * Passes a collider's changes on to the scene's PhysicsSystem while m_Slot says it is in the
 * world; otherwise the setters just store the value.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsSystem.h"

namespace engine {

PhysicsSystem* Collider::System() const { return GetScene().GetSystem<PhysicsSystem>(); }

void Collider::SetIsTrigger(bool isTrigger) {
  if (m_IsTrigger == isTrigger) return;
  m_IsTrigger = isTrigger;
  if (m_Slot != kNotInWorld) System()->TriggerChanged(*this);
}

void Collider::SetSeenByTriggers(bool seen) {
  if (m_SeenByTriggers == seen) return;
  m_SeenByTriggers = seen;
  if (m_Slot != kNotInWorld) System()->SeenByTriggersChanged(*this);
}

void Collider::SetCenter(Vec3 center) {
  m_Center = center;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (m_Slot != kNotInWorld) System()->Rejoin(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
  const PhysicsSystem* system = m_Slot != kNotInWorld ? System() : nullptr;
  return system ? system->BodyOf(*this) : nullptr;
}

// With no PhysicsSystem, m_Slot stays kNotInWorld, which keeps the other methods from using a null
// System().
void Collider::OnEnable() {
  if (PhysicsSystem* system = System()) system->Join(*this);
}

// An enabled collider can already be out of the world, as when its scale leaves no volume.
void Collider::OnDisable() {
  if (m_Slot != kNotInWorld) System()->Leave(*this);
}

}  // namespace engine
