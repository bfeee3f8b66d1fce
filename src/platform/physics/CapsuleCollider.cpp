/*
 * Keeps a capsule's unscaled sizes and hands them out through Shape(); the setters store the new
 * size before ShapeChanged().
 */
#include "platform/physics/CapsuleCollider.h"

#include <cmath>

namespace engine {

void CapsuleCollider::Describe(Fields<CapsuleCollider>& f) {
  DescribeCollider(f);
  f.Add("Radius", &CapsuleCollider::m_Radius).Add("Height", &CapsuleCollider::m_Height);
}

void CapsuleCollider::SetRadius(float radius) {
  m_Radius.value = std::abs(radius);
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  m_Height.value = std::abs(height);
  ShapeChanged();
}

// A height of 0.6 with radius 0.5 passes unclamped; Size() later makes it a ball.
ColliderShape CapsuleCollider::Shape() const {
  return ColliderShape::Capsule(m_Radius.value, m_Height.value, Center());
}

}  // namespace engine
