#pragma once

#include <optional>

#include "platform/math/Math.h"
#include "render/ViewMath.h"

union SDL_Event;

namespace engine {
class Input;
}

namespace zurlings {

// Turns the window's mouse, touch and key events into the engine's input: the left
// mouse button (or a touch screen's first finger) is the primary pointer, its
// position in the game's screen pixels (origin at the bottom left) through the
// letterboxed view; Q, E, B, Space and Escape reach the engine's keys. A press and
// release between two frames still reach the game as a press in one frame and a
// release in the next, so a quick click is never lost. Also follows the window's
// focus and the player's wish to quit.
class WindowInput {
 public:
  // Takes one event (call after Input::BeginFrame); keys reach input at once, the
  // pointer at Feed. windowPoints is the window's size in the points events use.
  void Handle(const SDL_Event& event, engine::Vec2 windowPoints, engine::Input& input);
  // True once the player asked to quit (Escape, or closing the window).
  bool QuitAsked() const { return m_Quit; }
  // False after the window lost the focus, until it regains it; game time stands still meanwhile.
  bool Focused() const { return m_Focused; }

  // Feeds this frame's pointer into input (before the frame); drawable is the
  // window's size in pixels, view the game's letterboxed part of it.
  void Feed(engine::Input& input, const render::PixelViewport& view, engine::Vec2 drawable, engine::Vec2 windowPoints,
            engine::Vec2 gameSize);

 private:
  void Press(engine::Vec2 point);
  void Release(engine::Vec2 point);

  engine::Vec2 m_Point{0.0f};  // window points, origin at the top left
  bool m_Held = false;
  bool m_PressedSinceFeed = false;
  bool m_ReleasePending = false;  // released in the same frame it was pressed
  std::optional<long long> m_Finger;  // the touch that acts as the pointer
  bool m_Quit = false;
  bool m_Focused = true;  // a window manager may never say; assume focus until told otherwise
};

}  // namespace zurlings
