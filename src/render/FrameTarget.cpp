/*
 * Keeps a framebuffer object with a colour and a depth renderbuffer, and makes them anew when the
 * requested size changes. A frame starts with Bind, which leaves the target bound for drawing;
 * Present and ReadPixels then read the colour that was drawn. Present ends with the window's
 * framebuffer bound, so the next frame has to call Bind again.
 */
#include "render/FrameTarget.h"

#include <algorithm>
#include <cstring>

#include "render/RenderError.h"

namespace render {

FrameTarget::~FrameTarget() { Release(); }

void FrameTarget::Release() {
  if (m_Framebuffer) glDeleteFramebuffers(1, &m_Framebuffer);
  if (m_Color) glDeleteRenderbuffers(1, &m_Color);
  if (m_Depth) glDeleteRenderbuffers(1, &m_Depth);
  // Size 0 x 0 marks the released state: Bind asks for at least 1 x 1, so its next call finds a
  // difference and allocates.
  m_Framebuffer = m_Color = m_Depth = 0;
  m_Width = m_Height = 0;
}

void FrameTarget::Bind(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width != m_Width || height != m_Height) {
    Release();
    glGenFramebuffers(1, &m_Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glGenRenderbuffers(1, &m_Color);
    glBindRenderbuffer(GL_RENDERBUFFER, m_Color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Color);
    glGenRenderbuffers(1, &m_Depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_Depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_Depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      throw RenderError("the graphics driver refuses an off-screen picture of " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels");
    // Recorded only after the completeness check. If that throws, the size stays 0 x 0 and the
    // next Bind releases the leftovers and tries again.
    m_Width = width;
    m_Height = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
}

void FrameTarget::Present(int windowWidth, int windowHeight, const PixelViewport& view) const {
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, windowWidth, windowHeight);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  // Clears the whole window, so what the copy below does not cover stays black.
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Framebuffer);
  // The target is given by its corners, and linear filtering scales the picture when view has
  // another size.
  glBlitFramebuffer(0, 0, m_Width, m_Height, view.x, view.y, view.x + view.width, view.y + view.height,
                    GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<uint8_t> FrameTarget::ReadPixels() const {
  const size_t row = static_cast<size_t>(m_Width) * 4;
  std::vector<uint8_t> bottomUp(row * static_cast<size_t>(m_Height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<uint8_t> topDown(bottomUp.size());
  // OpenGL delivers the bottom row first. With a height of 3, row 0 of the result comes from row 2
  // and row 2 from row 0.
  for (size_t y = 0; y < static_cast<size_t>(m_Height); ++y)
    std::memcpy(&topDown[y * row], &bottomUp[(static_cast<size_t>(m_Height) - 1 - y) * row], row);
  return topDown;
}

}  // namespace render
