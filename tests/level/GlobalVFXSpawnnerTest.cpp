/*
 * Exercises the enchant effect spawner in a small test scene. MakeSpawner writes a template around
 * the effect list a test passes in, instantiates it and returns the published instance;
 * SpawnEnchant then puts one effect above a target object. The tests follow an effect from the
 * random choice through its placement to its removal, and cover the empty list too.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "characters/CharacterContent.h"
#include "characters/GameContentApp.h"
#include "level/GlobalVFXSpawnner.h"
#include "platform/content/AssetLoader.h"

namespace {

using testing_support::TestApp;
using zurlings::GlobalVFXSpawnner;

// The scene's effect spawner as test content, with the given effect list.
GlobalVFXSpawnner& MakeSpawner(TestApp& t, const std::string& effects) {
  testing_support::InstallWholeGame(t);
  testing_support::CopyZurlingAssets(t);
  // The effects argument is pasted in as raw JSON, so it must be a whole array, with [] for a
  // spawner without effects.
  t.WriteAsset("level/Vfx", R"({"root": {"name": "Vfx", "components": [{"type": "GlobalVFXSpawnner",
      "m_EnchantParticles": )" + effects + R"(, "m_EnchantParticleScale": 0.5, "m_EnchantParticleYOffset": 2.0}]}})");
  t.Scene().Instantiate(t.App().Assets().LoadTemplate("level/Vfx"));
  // Relies on the spawner having published itself during Instantiate.
  return *GlobalVFXSpawnner::Instance();
}

TEST(GlobalVFXSpawnner, PublishesItselfWhileItLives) {
  TestApp t;
  GlobalVFXSpawnner& spawner = MakeSpawner(t, "[]");
  EXPECT_EQ(GlobalVFXSpawnner::Instance(), &spawner);
  t.Scene().DestroyImmediate(&spawner.Owner());
  EXPECT_EQ(GlobalVFXSpawnner::Instance(), nullptr);
}

TEST(GlobalVFXSpawnner, PlacesTheEffectAboveTheTargetAtItsScale) {
  TestApp t;
  GlobalVFXSpawnner& spawner = MakeSpawner(t, R"([{"template": "effects/Enchant1"}])");
  engine::GameObject* target = t.Scene().CreateObject("Target");
  target->SetPosition({3, 1, -2});
  engine::GameObject* effect = spawner.SpawnEnchant(*target);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->Name(), "Enchant1");
  // Without a parent the effect does not move with the target, and its local scale is its full
  // scale.
  EXPECT_EQ(effect->Parent(), nullptr);
  // The target stands at height 1 and the authored offset is 2, so the effect appears at height 3
  // with x and z unchanged.
  EXPECT_NEAR(glm::distance(effect->Position(), engine::Vec3(3, 3, -2)), 0.0f, 1e-5f);
  EXPECT_EQ(effect->LocalScale(), engine::Vec3(0.5f));
}

TEST(GlobalVFXSpawnner, DrawsAmongAllItsEffects) {
  TestApp t;
  GlobalVFXSpawnner& spawner =
      MakeSpawner(t, R"([{"template": "effects/Enchant1"}, {"template": "effects/Enchant2"}])");
  engine::GameObject* target = t.Scene().CreateObject("Target");
  std::set<std::string> drawn;
  // With two effects, 32 draws make it very unlikely that one of them never appears.
  for (int i = 0; i < 32; ++i) drawn.insert(spawner.SpawnEnchant(*target)->Name());
  EXPECT_EQ(drawn, (std::set<std::string>{"Enchant1", "Enchant2"}));
}

TEST(GlobalVFXSpawnner, WithNoEffectShowsNothing) {
  TestApp t;
  GlobalVFXSpawnner& spawner = MakeSpawner(t, "[]");
  engine::GameObject* target = t.Scene().CreateObject("Target");
  // Counted after the target is made, so an object left behind by SpawnEnchant would be the only
  // difference.
  const size_t objects = t.Scene().ObjectCount();
  EXPECT_EQ(spawner.SpawnEnchant(*target), nullptr);
  EXPECT_EQ(t.Scene().ObjectCount(), objects);
}

TEST(GlobalVFXSpawnner, TheEffectRemovesItself) {
  TestApp t;
  GlobalVFXSpawnner& spawner = MakeSpawner(t, R"([{"template": "effects/Enchant1"}])");
  engine::GameObject* target = t.Scene().CreateObject("Target");
  spawner.SpawnEnchant(*target);
  // Nothing in the test destroys the effect, so it can only be gone after these frames if it ended
  // by itself.
  t.Frames(100, testing_support::kExactFrame);
  EXPECT_EQ(t.Scene().FindObject("Enchant1"), nullptr);
}

}  // namespace
