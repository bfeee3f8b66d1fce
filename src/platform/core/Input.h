#pragma once

#include <bitset>
#include <cstdint>

#include "platform/math/Math.h"

namespace engine {

// Keys the game and its development aids read.
enum class Key : uint8_t { Q, E, B, Escape, Space, Count };

// What the player did this frame. Fed by the front end (window, headless bot or test)
// before each frame; the engine never reads a device itself.
class Input {
 public:
  // ---- read by the game
  bool PointerDown() const { return m_PointerDown; }  // pressed during this frame
  bool PointerHeld() const { return m_PointerHeld; }  // held now
  bool PointerUp() const { return m_PointerUp; }      // released during this frame
  // Pixels, origin at the bottom left of the screen.
  Vec2 PointerPosition() const { return m_PointerPosition; }
  bool MultiTouchEnabled() const { return m_MultiTouch; }
  void SetMultiTouchEnabled(bool enabled) { m_MultiTouch = enabled; }
  bool KeyDown(Key k) const { return m_KeysDown.test(static_cast<size_t>(k)); }
  bool KeyHeld(Key k) const { return m_KeysHeld.test(static_cast<size_t>(k)); }

  // ---- fed by the front end
  // Clears this frame's presses and releases; call once before feeding a new frame.
  void BeginFrame() {
    m_PointerDown = m_PointerUp = false;
    m_KeysDown.reset();
  }
  void FeedPointer(Vec2 positionPixels, bool held) {
    m_PointerPosition = positionPixels;
    if (held && !m_PointerHeld) m_PointerDown = true;
    if (!held && m_PointerHeld) m_PointerUp = true;
    m_PointerHeld = held;
  }
  void FeedKey(Key k, bool held) {
    const auto i = static_cast<size_t>(k);
    if (held && !m_KeysHeld.test(i)) m_KeysDown.set(i);
    m_KeysHeld.set(i, held);
  }

 private:
  bool m_PointerDown = false;
  bool m_PointerHeld = false;
  bool m_PointerUp = false;
  Vec2 m_PointerPosition{0.0f};
  bool m_MultiTouch = true;
  std::bitset<static_cast<size_t>(Key::Count)> m_KeysDown;
  std::bitset<static_cast<size_t>(Key::Count)> m_KeysHeld;
};

}  // namespace engine
