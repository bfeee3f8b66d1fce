#pragma once

#include <algorithm>

#include "platform/math/Math.h"

namespace engine {

// The size of the screen (or window) the game is drawn on, in pixels. A
// per-application service (Application::Service<Screen>()), set by the front end
// whenever the window changes; phones are portrait, hence the default.
class Screen {
 public:
  static constexpr Vec2 kDefaultSize{1080.0f, 1920.0f};

  // Width and height in pixels, each at least 1.
  Vec2 Size() const { return m_Size; }
  float Width() const { return m_Size.x; }
  float Height() const { return m_Size.y; }
  // Sets the size in pixels; values below 1 count as 1, so projections never divide by zero.
  void SetSize(Vec2 pixels) { m_Size = Vec2(std::max(pixels.x, 1.0f), std::max(pixels.y, 1.0f)); }

 private:
  Vec2 m_Size = kDefaultSize;
};

}  // namespace engine
