#pragma once

#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace engine {
class AnimatorComponent;
}

namespace zurlings {

// Sits on a Zurling's model beside its animator: turns the model's animation events
// into events for the Zurling, and is the Zurling's way to its animator and to the
// point its spells start from.
class ZurlingEventTrigger final : public engine::Component {
 public:
  static void Describe(engine::Fields<ZurlingEventTrigger>& f);

  // Where attack projectiles (and the boss duel's final blast) start; may be none.
  engine::GameObject* CastPoint() const { return m_CastPoint.Get(); }
  // The model's animator: the authored one, else the one on this object (looked up
  // on first use and kept); nullptr when there is none.
  engine::AnimatorComponent* Animator();

  // Animation-event receivers: each raises its event and does nothing else.
  // The appearance clip.
  void SpawnedAnimEvent() { OnActionCharacterSpawnObserver.Raise(); }
  // The attack clip, at the moment the attack is released.
  void CastSpellAnimEvent() { OnActionSpellCastObserver.Raise(); }
  // The end of the dying clip.
  void DiedAnimEvent() { OnActionDiedObserver.Raise(); }

  engine::Event<> OnActionCharacterSpawnObserver;
  engine::Event<> OnActionSpellCastObserver;
  engine::Event<> OnActionDiedObserver;

 private:
  engine::Ref<engine::GameObject> m_CastPoint;
  engine::Ref<engine::AnimatorComponent> m_Animator;
};

}  // namespace zurlings
