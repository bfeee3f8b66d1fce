/*
 * Derives a node's rectangle from its object's world position and scale.
 */
#include "platform/ui/RectNode.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace engine {

void RectNode::Describe(Fields<RectNode>& f) { f.Add("Size", &RectNode::m_Size).Add("Pivot", &RectNode::m_Pivot); }

Vec2 RectNode::ScreenPosition() const {
  const Vec3 p = Owner().Position();
  return {p.x, p.y};
}

PixelRect RectNode::ScreenRect() const {
  const Vec3 scale = Owner().LossyScale();
  // A mirrored object has a negative scale; the absolute value keeps min below max, as
  // PixelRect::Contains needs.
  const Vec2 size = m_Size.value * Vec2(std::abs(scale.x), std::abs(scale.y));
  const Vec2 min = ScreenPosition() - m_Pivot * size;
  return PixelRect{min, min + size};
}

}  // namespace engine
