/*
 * Advances a scene's animators through a list in which each animator remembers its own slot, so
 * Remove needs no search.
 */
#include "platform/animation/AnimationSystem.h"

#include <algorithm>

#include "platform/animation/AnimatorComponent.h"

namespace engine {

void AnimationSystem::AfterUpdate(float dt) {
  CloseHoles();
  // Over the count at the start: animators enabled by an event wait for the next frame.
  const std::size_t count = m_Animators.size();
  const double step = Animator::StepOf(dt);
  // Goes by index because Add may reallocate the vector during the pass. With A, B, C, removing B
  // while A advances leaves A, null, C; C is still reached at index 2 and gets slot 1 afterwards.
  for (std::size_t i = 0; i < count; ++i) {
    if (AnimatorComponent* animator = m_Animators[i]) animator->AdvanceBy(step);
  }
  CloseHoles();
}

void AnimationSystem::Add(AnimatorComponent& animator) {
  animator.m_SystemSlot = m_Animators.size();
  m_Animators.push_back(&animator);
}

void AnimationSystem::Remove(AnimatorComponent& animator) {
  m_Animators[animator.m_SystemSlot] = nullptr;
  animator.m_SystemSlot = AnimatorComponent::kNoSlot;
  ++m_Holes;
}

void AnimationSystem::CloseHoles() {
  if (m_Holes == 0) return;
  std::erase(m_Animators, nullptr);
  for (std::size_t i = 0; i < m_Animators.size(); ++i) m_Animators[i]->m_SystemSlot = i;
  m_Holes = 0;
}

}  // namespace engine
