#include "characters/ZurlingEventTrigger.h"

#include "platform/animation/AnimatorComponent.h"
#include "platform/content/FieldCodec.h"

namespace zurlings {

void ZurlingEventTrigger::Describe(engine::Fields<ZurlingEventTrigger>& f) {
  f.Add("m_CastPoint", &ZurlingEventTrigger::m_CastPoint)
      .Add("m_Animator", &ZurlingEventTrigger::m_Animator)
      .Method("SpawnedAnimEvent", &ZurlingEventTrigger::SpawnedAnimEvent)
      .Method("CastSpellAnimEvent", &ZurlingEventTrigger::CastSpellAnimEvent)
      .Method("DiedAnimEvent", &ZurlingEventTrigger::DiedAnimEvent);
}

engine::AnimatorComponent* ZurlingEventTrigger::Animator() {
  if (!m_Animator) m_Animator = Owner().GetComponent<engine::AnimatorComponent>();
  return m_Animator.Get();
}

}  // namespace zurlings
