#pragma once

#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/content/NonNegative.h"

namespace engine {

// An axis-aligned rectangle in screen pixels (origin at the bottom left).
struct PixelRect {
  Vec2 min{0.0f};
  Vec2 max{0.0f};
  // True when the point lies inside or on the border.
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  Vec2 Size() const { return max - min; }
};

// The rectangle of a user-interface element. Its place is its object's transform:
// on a screen-space canvas the world x and y are the pixel position of the
// element's pivot, and a child's local position is relative to its parent's pivot.
// Size is in the object's local pixels and grows with the object's scale; the
// pivot is a point of the rectangle in shares of its size ((0, 0) bottom left,
// (0.5, 0.5) centre). Rotation is ignored for hit tests.
class RectNode final : public Component {
 public:
  static void Describe(Fields<RectNode>& f);

  Vec2 Size() const { return m_Size; }
  // Negative extents count as 0.
  void SetSize(Vec2 pixels) { m_Size.value = glm::max(pixels, Vec2(0.0f)); }
  Vec2 Pivot() const { return m_Pivot; }
  void SetPivot(Vec2 share) { m_Pivot = share; }

  // World x and y of the pivot: screen pixels on a screen-space canvas.
  Vec2 ScreenPosition() const;
  // The rectangle covered, in the same space as ScreenPosition, scaled by the
  // object's lossy scale.
  PixelRect ScreenRect() const;

 private:
  NonNegative<Vec2> m_Size{Vec2(100.0f, 100.0f)};
  Vec2 m_Pivot{0.5f, 0.5f};
};

}  // namespace engine
