/*
 * Lays children out with a running left edge.
 */
#include "platform/ui/RowLayout.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectNode.h"

namespace engine {

void RowLayout::Apply() {
  const LocalArea area = OwnArea();
  float x = area.left;
  for (RectNode* child : ChildNodes()) {
    const Vec3 scale = child->Owner().LocalScale();
    const Vec2 covered = child->Size() * Vec2(scale.x, scale.y);
    // The cell is exactly as wide as the scaled child, so centring moves it only vertically.
    PlaceInCell(*child, Vec2(x, area.bottom), Vec2(covered.x, area.top - area.bottom));
    x += covered.x + m_Spacing.value;
  }
}

}  // namespace engine
