/*
 * Opens an SDL window with an OpenGL 3.3 core context in fixed steps: display check, video
 * subsystem, context attributes, window, context, version check, swap interval. Each step relies
 * on the ones before it, and a failure after the subsystem has started undoes the finished steps
 * before throwing. The destructor takes the same things down in reverse order.
 */
#include "render/RenderWindow.h"

#include <cstdlib>

#include <SDL.h>
#include <epoxy/gl.h>

#include "render/RenderError.h"

namespace render {

namespace {
constexpr int kNeededGlVersion = 33;  // OpenGL 3.3, as epoxy counts it

// SDL reports an empty string when it has no error, hence the fallback words.
std::string SdlError() {
  const char* e = SDL_GetError();
  return e && *e ? e : "no reason given";
}
}  // namespace

// A variable that is set but empty counts as missing. SDL_VIDEODRIVER alone is enough, since it
// can name a driver that needs no display server.
bool DisplayAvailable() {
  const auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

RenderWindow::RenderWindow(const WindowOptions& options) {
  if (!DisplayAvailable()) throw RenderError("no display to open the window on (DISPLAY is not set)");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw RenderError("no display to open the window on: " + SdlError());
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                       (options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
  m_Window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height, flags);
  if (!m_Window) {
    // Copied first, because the clean-up calls may replace SDL's error text.
    const std::string why = SdlError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw RenderError("cannot open a window with OpenGL 3.3: " + why);
  }
  m_Context = SDL_GL_CreateContext(m_Window);
  if (!m_Context) {
    const std::string why = SdlError();
    SDL_DestroyWindow(m_Window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw RenderError("cannot make an OpenGL 3.3 core context: " + why);
  }
  // Needs the current context that SDL_GL_CreateContext has just made.
  const int version = epoxy_gl_version();
  // An OpenGL ES context is refused whatever its version. The number splits into digits for the
  // message: 31 reads as 3.1.
  if (version < kNeededGlVersion || epoxy_is_desktop_gl() == 0) {
    SDL_GL_DeleteContext(m_Context);
    SDL_DestroyWindow(m_Window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw RenderError("the display offers OpenGL " + std::to_string(version / 10) + "." + std::to_string(version % 10) +
                      ", the game needs 3.3 or later");
  }
  // Adaptive sync where offered, else plain sync, else none (the loop then paces itself).
  m_Vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  const auto text = [](GLenum name) {
    // glGetString may return null, from which a std::string must not be built.
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return std::string(s ? s : "?");
  };
  m_Description = text(GL_VERSION) + ", " + text(GL_RENDERER);
}

RenderWindow::~RenderWindow() {
  // The context goes before its window, and the window before the subsystem.
  SDL_GL_DeleteContext(m_Context);
  SDL_DestroyWindow(m_Window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void RenderWindow::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(m_Window, &width, &height); }

void RenderWindow::PointSize(int& width, int& height) const { SDL_GetWindowSize(m_Window, &width, &height); }

void RenderWindow::Swap() { SDL_GL_SwapWindow(m_Window); }

}  // namespace render
