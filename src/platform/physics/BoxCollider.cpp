/*
 * Keeps a box's edge lengths non-negative and halves them for the shape, so an edge of 2 passes 1.
 */
#include "platform/physics/BoxCollider.h"

namespace engine {

void BoxCollider::Describe(Fields<BoxCollider>& f) {
  DescribeCollider(f);
  f.Add("Size", &BoxCollider::m_Size);
}

void BoxCollider::SetSize(Vec3 size) {
  m_Size.value = glm::abs(size);
  ShapeChanged();
}

ColliderShape BoxCollider::Shape() const { return ColliderShape::Box(m_Size.value * 0.5f, Center()); }

}  // namespace engine
