#pragma once

#include "platform/math/Math.h"

namespace engine {
class Application;
}

namespace zurlings {

// How the built-in player taps in a boss duel: while the duel takes taps it presses
// the middle of the screen at a steady rate, lifting the finger in between. A tap is
// worth the boss's push of 30 physics steps (0.6 s at the scene's 50 steps a second),
// so more than about 1.7 taps a second wins the duel and fewer loses it.
class BossDuelTapping {
 public:
  static constexpr float kDefaultTapsPerSecond = 4.0f;

  // tapsPerSecond: above 0; smaller values count as the slowest rate (one tap in 100 s).
  // A press and the lift after it take a frame each, so at most every other frame taps.
  explicit BossDuelTapping(float tapsPerSecond = kDefaultTapsPerSecond);

  // True while the scene's boss duel takes taps.
  static bool DuelOpen();
  // While the duel takes taps: feeds this frame's pointer (a press when a tap is due,
  // from the duel's first frame with the finger up, the finger lifted otherwise) and
  // returns true. Outside
  // the duel it feeds nothing and returns false. dt: this frame's seconds. Call after
  // Input::BeginFrame, before Application::Frame.
  bool Act(engine::Application& app, float dt);

  float TapsPerSecond() const { return 1.0f / m_Interval; }
  int Taps() const { return m_Taps; }

 private:
  float m_Interval;       // seconds between taps
  float m_Due = 0.0f;  // seconds until the next tap
  int m_Taps = 0;
};

}  // namespace zurlings
