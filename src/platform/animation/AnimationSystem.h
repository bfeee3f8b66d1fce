#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/SceneSystem.h"

namespace engine {

class AnimatorComponent;

// Advances every active and enabled AnimatorComponent of one scene once per
// frame, after Update, timers and tweens and before LateUpdate, by the frame's
// game time. Animators join when enabled and leave when disabled or destroyed.
// They advance in the order they were enabled; one enabled during the pass
// (by an animation event) first advances next frame, one disabled during the
// pass is skipped at once. A frame allocates nothing.
class AnimationSystem final : public SceneSystem {
 public:
  void AfterUpdate(float dt) override;

  // Animators that the next frame advances.
  std::size_t Count() const { return m_Animators.size() - m_Holes; }

 private:
  friend class AnimatorComponent;

  // Called from AnimatorComponent::OnEnable / OnDisable; each call pairs with the other.
  void Add(AnimatorComponent& animator);
  void Remove(AnimatorComponent& animator);
  // Drops the slots left by Remove, keeping the order of the rest.
  void CloseHoles();

  // Removal leaves nullptr rather than moving others, so that a pass in progress
  // neither skips nor repeats an animator.
  std::vector<AnimatorComponent*> m_Animators;
  std::size_t m_Holes = 0;
};

}  // namespace engine
