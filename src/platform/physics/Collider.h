#pragma once

#include <cstdint>

#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/physics/ColliderDesc.h"

namespace engine {

class PhysicsSystem;
class Rigidbody;

// A volume of its object in the scene's physics world. It joins the world when
// it becomes active and enabled and leaves it when it stops being so, which
// ends its contacts at once (see PhysicsSystem). Its body is the Rigidbody on
// its own object or the nearest parent, else it is static. The volume follows
// the object's world scale (a change reaches the world at the next physics step
// or ray cast, keeping the collider's contacts); a scale that leaves no volume
// takes the collider out of the world until it joins again.
class Collider : public Component {
 public:
  bool IsTrigger() const { return m_IsTrigger; }
  // Switches between trigger and solid; contacts of the old kind exit and those
  // of the new kind enter on the next physics step.
  void SetIsTrigger(bool isTrigger);
  // False keeps the collider out of every trigger's contacts (its own, if it is
  // one, included); solid contacts and ray casts are as usual. For volumes no
  // trigger has a use for: the physics step then spares their tests and calls.
  // A change reaches the world at once: trigger contacts it ends exit on the
  // next physics step, those it allows enter.
  bool SeenByTriggers() const { return m_SeenByTriggers; }
  void SetSeenByTriggers(bool seen);
  // Offset of the volume from the object's origin, in the object's space.
  Vec3 Center() const { return m_Center; }
  // Takes effect at once: the collider leaves and joins the world again.
  void SetCenter(Vec3 center);

  // The volume in the object's own space, before its scale.
  virtual ColliderShape Shape() const = 0;
  // The Rigidbody this collider moves with, or nullptr when it is static.
  Rigidbody* AttachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Lists the fields every collider shares ("IsTrigger", "Center", "SeenByTriggers").
  template <class T>
  static void DescribeCollider(Fields<T>& f) {
    f.Add("IsTrigger", &Collider::m_IsTrigger)
        .Add("Center", &Collider::m_Center)
        .Add("SeenByTriggers", &Collider::m_SeenByTriggers);
  }
  // Shape changes made by game code: rejoins the world when the collider is in it.
  void ShapeChanged();

 private:
  friend class PhysicsSystem;
  static constexpr uint32_t kNotInWorld = UINT32_MAX;

  PhysicsSystem* System() const;

  bool m_IsTrigger = false;
  bool m_SeenByTriggers = true;
  Vec3 m_Center{0.0f};
  uint32_t m_Slot = kNotInWorld;  // the system's record of this collider while in the world
};

}  // namespace engine
