#pragma once

#include "platform/physics/Collider.h"
#include "platform/content/NonNegative.h"

namespace engine {

// A ball centred on Center. Content field "Radius" (metres, before the object's
// largest scale axis) must not be negative; default 0.5.
class SphereCollider final : public Collider {
 public:
  static void Describe(Fields<SphereCollider>& f);

  float Radius() const { return m_Radius; }
  // Metres; a negative radius counts as its size.
  void SetRadius(float radius);
  ColliderShape Shape() const override;

 private:
  NonNegative<float> m_Radius{0.5f};
};

}  // namespace engine
