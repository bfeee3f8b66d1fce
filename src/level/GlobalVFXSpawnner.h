#pragma once

#include <vector>

#include "level/SceneInstance.h"
#include "platform/content/Fields.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Component.h"

namespace engine {
class GameObject;
}

namespace zurlings {

// The scene's one place for the enchant effect that marks a Zurling hit by a thrown
// ball. One per scene, published as Instance() while it lives.
class GlobalVFXSpawnner final : public engine::Component, public SceneInstance<GlobalVFXSpawnner> {
 public:
  static void Describe(engine::Fields<GlobalVFXSpawnner>& f);

  void Awake() override { Publish(this); }
  void OnDestroy() override { Withdraw(this); }

  // Places a randomly drawn enchant effect m_EnchantParticleYOffset metres above the
  // target's world position, scaled uniformly by m_EnchantParticleScale, at the scene
  // root; the effect is not removed here (effects remove themselves). Returns it, or
  // nullptr when no effect is authored.
  engine::GameObject* SpawnEnchant(const engine::GameObject& _target);

 private:
  std::vector<engine::TemplateRef> m_EnchantParticles;
  float m_EnchantParticleScale = 1.0f;
  float m_EnchantParticleYOffset = 1.0f;
};

}  // namespace zurlings
