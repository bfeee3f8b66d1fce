#pragma once

#include <cstdint>
#include <vector>

#include <epoxy/gl.h>

#include "render/ViewMath.h"

namespace render {

// An off-screen picture of the game's view (colour and depth) that frames are drawn
// into; it is then copied into the window with bars around it, or read back for a
// screenshot. Needs a current context for its whole life.
class FrameTarget {
 public:
  FrameTarget() = default;
  ~FrameTarget();
  FrameTarget(const FrameTarget&) = delete;
  FrameTarget& operator=(const FrameTarget&) = delete;

  // Makes the picture width x height pixels (kept when already so) and binds it for drawing.
  void Bind(int width, int height);
  int Width() const { return m_Width; }
  int Height() const { return m_Height; }
  // Copies the picture into the window's framebuffer at view, bars black around it.
  void Present(int windowWidth, int windowHeight, const PixelViewport& view) const;
  // RGBA bytes, rows from the top down (as image files store them).
  std::vector<uint8_t> ReadPixels() const;

 private:
  void Release();

  GLuint m_Framebuffer = 0;
  GLuint m_Color = 0;
  GLuint m_Depth = 0;
  int m_Width = 0;
  int m_Height = 0;
};

}  // namespace render
