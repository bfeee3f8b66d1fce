#pragma once

#include <stdexcept>

namespace render {

// The window or drawing could not be set up (no display, no OpenGL 3.3 context, a
// shader the driver refuses). The message is one line a player can read.
class RenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace render
