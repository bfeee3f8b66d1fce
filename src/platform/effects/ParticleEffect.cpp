/*
 * Times one play at a time on the application's clock. Play records the start and sets a timer
 * that calls Finish, Stop cancels that timer, and PlayedShare derives progress from the recorded
 * start.
 */
#include "platform/effects/ParticleEffect.h"

#include <algorithm>

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace engine {

void ParticleEffect::Describe(Fields<ParticleEffect>& f) {
  f.Add("Duration", &ParticleEffect::m_Duration).Add("DestroyWhenDone", &ParticleEffect::m_DestroyWhenDone);
}

void ParticleEffect::Play() {
  if (!IsActiveAndEnabled()) return;
  // Without this, the timer of an earlier play would end the new one early.
  m_End.Cancel();
  m_Playing = true;
  m_StartedAt = GetScene().App().Clock().TimeSinceStart();
  // The timer belongs to this component, so it never outlives it.
  m_End = StartDelayedCall(m_Duration, [this] { Finish(); });
}

float ParticleEffect::PlayedShare() const {
  if (!m_Playing || m_Duration <= 0.0f) return 1.0f;
  const double elapsed = GetScene().App().Clock().TimeSinceStart() - m_StartedAt;
  // Started at 10 with a duration of 2, a clock at 10.5 gives 0.25.
  return std::clamp(static_cast<float>(elapsed / static_cast<double>(m_Duration.value)), 0.0f, 1.0f);
}

void ParticleEffect::Stop() {
  m_End.Cancel();
  m_Playing = false;
}

void ParticleEffect::Finish() {
  m_Playing = false;
  if (m_DestroyWhenDone) GetScene().Destroy(&Owner());
}

}  // namespace engine
