/*
 * Binds the trigger's two references and three animation-event receivers to content by name, and
 * resolves the animator lazily.
 */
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
  engine::AnimatorComponent* animator = m_Animator.Get();
  if (!animator) {
    // Without an authored animator, the one on this object is searched for and kept; while none is
    // found, every call searches again.
    animator = Owner().GetComponent<engine::AnimatorComponent>();
    m_Animator = animator;
  }
  return animator;
}

}  // namespace zurlings
