#pragma once

#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Timers.h"
#include "platform/content/NonNegative.h"

namespace engine {

// A burst of particles that plays for Duration seconds of game time each time it
// is enabled (a deactivation stops it; the next activation plays it from the
// start). When a play ends and DestroyWhenDone is set (the default) its object is
// destroyed at the end of that frame; effects that are shown again and again,
// such as a celebration under the camera, turn it off.
class ParticleEffect : public Component {
 public:
  static void Describe(Fields<ParticleEffect>& f);

  float Duration() const { return m_Duration; }
  // Negative values count as 0; applies from the next play.
  void SetDuration(float seconds) { m_Duration.value = seconds < 0.0f ? 0.0f : seconds; }
  bool DestroyWhenDone() const { return m_DestroyWhenDone; }
  void SetDestroyWhenDone(bool destroy) { m_DestroyWhenDone = destroy; }

  bool IsPlaying() const { return m_Playing; }
  // Share of the current play gone by, 0 at its start to 1 at its end (1 when not
  // playing); drawing fades the particles by it.
  float PlayedShare() const;
  // Plays from the start (the object must be active).
  void Play();
  // Ends the play now, without destroying anything.
  void Stop();

  void OnEnable() override { Play(); }
  void OnDisable() override { Stop(); }

 private:
  void Finish();

  NonNegative<float> m_Duration{1.0f};
  bool m_DestroyWhenDone = true;
  bool m_Playing = false;
  double m_StartedAt = 0.0;  // game seconds since the application started
  TimerHandle m_End;
};

}  // namespace engine
