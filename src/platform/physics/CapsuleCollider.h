#pragma once

#include "platform/physics/Collider.h"
#include "platform/content/NonNegative.h"

namespace engine {

// A capsule along the object's Y axis, centred on Center. Content fields
// "Radius" (default 0.5) and "Height" (tip to tip, default 2; below twice the
// radius it is a ball), metres before the object's scale, must not be negative.
class CapsuleCollider final : public Collider {
 public:
  static void Describe(Fields<CapsuleCollider>& f);

  float Radius() const { return m_Radius; }
  float Height() const { return m_Height; }
  // Metres; negative values count as their size.
  void SetRadius(float radius);
  void SetHeight(float height);
  ColliderShape Shape() const override;

 private:
  NonNegative<float> m_Radius{0.5f};
  NonNegative<float> m_Height{2.0f};
};

}  // namespace engine
