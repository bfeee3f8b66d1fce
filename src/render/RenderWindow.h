#pragma once

#include <string>

struct SDL_Window;

namespace render {

struct WindowOptions {
  int width = 540;    // pixels of the window's drawing area
  int height = 960;
  bool visible = true;  // a hidden window still draws (screenshots, tests)
  std::string title = "Zurlings";
};

// The desktop window with its OpenGL 3.3 core context, current on this thread for
// the window's life, and synchronised with the display where the driver allows.
// Throws RenderError with one line a player can read when there is no display, no
// window can be opened, no context can be made or the OpenGL offered is below 3.3.
class RenderWindow {
 public:
  explicit RenderWindow(const WindowOptions& options);
  ~RenderWindow();
  RenderWindow(const RenderWindow&) = delete;
  RenderWindow& operator=(const RenderWindow&) = delete;

  SDL_Window* Handle() const { return m_Window; }
  // The drawing area in pixels (may differ from window points on dense screens).
  void DrawableSize(int& width, int& height) const;
  // The window's size in the points its mouse events use.
  void PointSize(int& width, int& height) const;
  // Shows the frame drawn into the window's framebuffer.
  void Swap();
  // True when swapping waits for the display's refresh.
  bool Vsync() const { return m_Vsync; }
  // "4.5 (Core Profile) Mesa 22.3.6, llvmpipe (LLVM 15.0.6, 256 bits)" and the like.
  const std::string& Description() const { return m_Description; }

 private:
  SDL_Window* m_Window = nullptr;
  void* m_Context = nullptr;
  bool m_Vsync = false;
  std::string m_Description;
};

// True when the environment names a display a window can be opened on.
bool DisplayAvailable();

}  // namespace render
