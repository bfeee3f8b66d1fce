#pragma once

#include "platform/math/Math.h"

namespace engine {

// Lines drawn by development code to see what it does in an editor. The game has
// no editor view, so they draw nothing; the calls stay cheap enough to leave in.
struct DebugDraw {
  // A line from a to b (world space) in a colour, for seconds (0: this frame).
  static void Line(Vec3 /*from*/, Vec3 /*to*/, Color /*color*/ = Color(1.0f), float /*seconds*/ = 0.0f) {}
};

}  // namespace engine
