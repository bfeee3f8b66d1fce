/*
 * Gathers window events into a small pointer state and hands it to the engine once a frame. Handle
 * may run many times between frames: it sends keys on directly, while mouse and touch go through
 * Press and Release or move m_Point. Feed then converts the point, reports it with the held state
 * and finishes a release that had to wait.
 */
#include "app/window/WindowInput.h"

#include <SDL.h>

#include "platform/core/Input.h"

namespace zurlings {

namespace {

// Scancodes name a key's place on the keyboard, so the letters follow the US layout whatever
// layout is active.
std::optional<engine::Key> KeyOf(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_Q: return engine::Key::Q;
    case SDL_SCANCODE_E: return engine::Key::E;
    case SDL_SCANCODE_B: return engine::Key::B;
    case SDL_SCANCODE_SPACE: return engine::Key::Space;
    case SDL_SCANCODE_ESCAPE: return engine::Key::Escape;
    default: return std::nullopt;
  }
}

}  // namespace

void WindowInput::Press(engine::Vec2 point) {
  m_Point = point;
  if (m_Held) return;
  m_Held = true;
  m_PressedSinceFeed = true;
  m_ReleasePending = false;
}

void WindowInput::Release(engine::Vec2 point) {
  m_Point = point;
  if (!m_Held) return;
  if (m_PressedSinceFeed)
    m_ReleasePending = true;  // let the game see the press first
  else
    m_Held = false;
}

void WindowInput::Handle(const SDL_Event& event, engine::Vec2 windowPoints, engine::Input& input) {
  switch (event.type) {
    case SDL_QUIT:
      m_Quit = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) m_Focused = false;
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) m_Focused = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_ESCAPE) m_Quit = true;
      // Auto-repeat of a key held down is dropped; the engine gets one press and one release.
      if (event.key.repeat == 0)
        if (const auto key = KeyOf(event.key.keysym.scancode)) input.FeedKey(*key, event.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL also reports touches as mouse events under this id; taking them would handle each
      // touch twice.
      if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
        Press(engine::Vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
        Release(engine::Vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which != SDL_TOUCH_MOUSEID && !m_Finger)
        m_Point = engine::Vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
      break;
    case SDL_FINGERDOWN:
      // Further fingers are ignored until the first one lifts.
      if (!m_Finger) {
        m_Finger = static_cast<long long>(event.tfinger.fingerId);
        // Finger positions run from 0 to 1 across the window: 0.5 in a window 800 points wide is
        // 400.
        Press(engine::Vec2(event.tfinger.x, event.tfinger.y) * windowPoints);
      }
      break;
    case SDL_FINGERMOTION:
      // An empty m_Finger equals no id, so this also skips fingers when none is followed.
      if (m_Finger == static_cast<long long>(event.tfinger.fingerId))
        m_Point = engine::Vec2(event.tfinger.x, event.tfinger.y) * windowPoints;
      break;
    case SDL_FINGERUP:
      if (m_Finger == static_cast<long long>(event.tfinger.fingerId)) {
        m_Finger.reset();
        Release(engine::Vec2(event.tfinger.x, event.tfinger.y) * windowPoints);
      }
      break;
    default:
      break;
  }
}

void WindowInput::Feed(engine::Input& input, const render::PixelViewport& view, engine::Vec2 drawable,
                       engine::Vec2 windowPoints, engine::Vec2 gameSize) {
  // Points become pixels, which differ on high-density displays: point 400 of 800 with 1600 pixels
  // gives 800. The lower bound of 1 avoids dividing by zero for a window without size.
  const engine::Vec2 pixels = m_Point * drawable / glm::max(windowPoints, engine::Vec2(1.0f));
  input.FeedPointer(render::WindowToGameScreen(pixels, static_cast<int>(drawable.y), view, gameSize), m_Held);
  // Must follow FeedPointer: for a press and release before one Feed, this call reports held and
  // the next reports released.
  if (m_ReleasePending) {
    m_Held = false;  // reaches the game next frame
    m_ReleasePending = false;
  }
  // The game has now been given the press, so a later release takes effect at once.
  m_PressedSinceFeed = false;
}

}  // namespace zurlings
