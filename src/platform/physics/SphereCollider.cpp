/*
 * Builds a ball shape from the current radius and centre each time one is asked for.
 */
#include "platform/physics/SphereCollider.h"

#include <cmath>

namespace engine {

void SphereCollider::Describe(Fields<SphereCollider>& f) {
  DescribeCollider(f);
  f.Add("Radius", &SphereCollider::m_Radius);
}

void SphereCollider::SetRadius(float radius) {
  m_Radius.value = std::abs(radius);
  // Must follow the assignment, since Shape() reads m_Radius.
  ShapeChanged();
}

ColliderShape SphereCollider::Shape() const { return ColliderShape::Sphere(m_Radius.value, Center()); }

}  // namespace engine
