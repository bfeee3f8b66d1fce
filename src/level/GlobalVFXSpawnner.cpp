/*
 * Spawns one randomly chosen enchant effect over a given object, using the templates, scale and
 * height that content supplies.
 */
#include "level/GlobalVFXSpawnner.h"

#include "platform/content/FieldCodec.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace zurlings {

void GlobalVFXSpawnner::Describe(engine::Fields<GlobalVFXSpawnner>& f) {
  f.Add("m_EnchantParticles", &GlobalVFXSpawnner::m_EnchantParticles)
      .Add("m_EnchantParticleScale", &GlobalVFXSpawnner::m_EnchantParticleScale)
      .Add("m_EnchantParticleYOffset", &GlobalVFXSpawnner::m_EnchantParticleYOffset);
}

engine::GameObject* GlobalVFXSpawnner::SpawnEnchant(const engine::GameObject& _target) {
  // With nothing authored there is nothing to show; the throw itself goes on.
  if (m_EnchantParticles.empty()) return nullptr;
  const int count = static_cast<int>(m_EnchantParticles.size());
  // The upper bound must be exclusive for pick to be a valid index: three effects give 0, 1 or 2.
  const int pick = engine::Application::Current().Rand().Range(0, count);
  engine::GameObject* effect = GetScene().Instantiate(m_EnchantParticles[static_cast<size_t>(pick)]);
  if (!effect) return nullptr;
  // The target's position is read once, so the effect stays where it was placed if the target
  // moves on.
  effect->SetPosition(_target.Position() + engine::kUp * m_EnchantParticleYOffset);
  effect->SetLocalScale(engine::Vec3(m_EnchantParticleScale));
  return effect;
}

}  // namespace zurlings
