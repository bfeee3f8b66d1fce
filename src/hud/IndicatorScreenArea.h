#pragma once

#include <algorithm>

#include "platform/math/Math.h"

namespace zurlings {

// The part of the screen inside the world indicators' margins, in pixels with the
// origin at the bottom left. Indicators are pinned to it; ball and stray indicators
// tell on-screen subjects from off-screen ones by it.
struct IndicatorScreenArea {
  float left = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
  float top = 0.0f;

  // The area of a screen of size pixels with margins of spacingX of its width on
  // the left and right and spacingY of its height at the bottom and top.
  static IndicatorScreenArea Of(engine::Vec2 size, float spacingX, float spacingY) {
    return {spacingX * size.x, size.x - spacingX * size.x, spacingY * size.y, size.y - spacingY * size.y};
  }

  // Strictly inside: a point on the margin counts as off screen.
  bool Contains(engine::Vec2 p) const { return p.x > left && p.x < right && p.y > bottom && p.y < top; }

  // p limited to the area, edges included; margins wider than half the screen pin
  // every point to the left and bottom edges.
  engine::Vec2 Clamp(engine::Vec2 p) const {
    return {std::max(left, std::min(p.x, right)), std::max(bottom, std::min(p.y, top))};
  }
};

}  // namespace zurlings
