#include "platform/effects/ParticleEffect.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace engine {

void ParticleEffect::Describe(Fields<ParticleEffect>& f) {
  f.Add("Duration", &ParticleEffect::m_Duration).Add("DestroyWhenDone", &ParticleEffect::m_DestroyWhenDone);
}

void ParticleEffect::Play() {
  if (!IsActiveAndEnabled()) return;
  m_End.Cancel();
  m_Playing = true;
  // The timer belongs to this component, so it never outlives it.
  m_End = StartDelayedCall(m_Duration, [this] { Finish(); });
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
