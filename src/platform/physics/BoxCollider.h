#pragma once

#include "platform/physics/Collider.h"
#include "platform/content/NonNegative.h"

namespace engine {

// A box centred on Center. Content field "Size" (metres, edge lengths before the
// object's scale) must not be negative; default 1 x 1 x 1.
class BoxCollider final : public Collider {
 public:
  static void Describe(Fields<BoxCollider>& f);

  Vec3 Size() const { return m_Size; }
  // Edge lengths in metres; negative parts count as their size.
  void SetSize(Vec3 size);
  ColliderShape Shape() const override;

 private:
  NonNegative<Vec3> m_Size{Vec3(1.0f)};
};

}  // namespace engine
