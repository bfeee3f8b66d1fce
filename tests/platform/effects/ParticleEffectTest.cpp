/*
 * Steps frames of a quarter second and watches when an effect stops playing and whether its object
 * goes with it. Activating the object starts the play, deactivating cuts it, and a later
 * activation starts again from zero. Effects are built in code through AddEffect or loaded from
 * JSON, the latter only after the component type is registered.
 */
#include <gtest/gtest.h>

#include "platform/content/AssetLoader.h"
#include "platform/content/ContentError.h"
#include "platform/content/TypeRegistry.h"
#include "platform/effects/EffectsSetup.h"
#include "platform/effects/ParticleEffect.h"
#include "support/TestApp.h"

namespace {

using testing_support::TestApp;

// The object is inactive while the component is added and set up, so the play starts at the last
// SetActive with the duration and destroy flag already in place.
engine::ParticleEffect* AddEffect(TestApp& t, float duration, bool destroyWhenDone = true) {
  engine::GameObject* o = t.Scene().CreateObject("Blast");
  o->SetActive(false);
  auto* effect = o->AddComponent<engine::ParticleEffect>();
  effect->SetDuration(duration);
  effect->SetDestroyWhenDone(destroyWhenDone);
  o->SetActive(true);
  return effect;
}

TEST(ParticleEffect, RemovesItsObjectOnceItsDurationHasPassed) {
  TestApp t;
  engine::ParticleEffect* effect = AddEffect(t, 1.0f);
  // The reference turns false once the component is destroyed; the raw pointer must not be used
  // after that.
  const engine::Ref<engine::ParticleEffect> alive = effect;
  EXPECT_TRUE(effect->IsPlaying());
  // Three frames make 0.75 s of 1 s, and the fourth reaches exactly 1.0. Quarters add up without
  // rounding, so the end falls on a known frame.
  t.Frames(3, 0.25f);
  ASSERT_TRUE(alive);
  EXPECT_TRUE(effect->IsPlaying());
  t.Frames(1, 0.25f);
  EXPECT_FALSE(alive);
  EXPECT_EQ(t.Scene().FindObject("Blast"), nullptr);
}

TEST(ParticleEffect, KeptEffectStopsAndPlaysAgainWhenReactivated) {
  TestApp t;
  engine::ParticleEffect* effect = AddEffect(t, 0.5f, false);
  t.Frames(2, 0.25f);
  EXPECT_FALSE(effect->IsPlaying());
  ASSERT_NE(t.Scene().FindObject("Blast"), nullptr);
  effect->Owner().SetActive(false);
  effect->Owner().SetActive(true);
  EXPECT_TRUE(effect->IsPlaying());
  t.Frames(2, 0.25f);
  EXPECT_FALSE(effect->IsPlaying());
}

TEST(ParticleEffect, DeactivationCutsThePlayAndReactivationStartsItOver) {
  TestApp t;
  engine::ParticleEffect* effect = AddEffect(t, 1.0f);
  const engine::Ref<engine::ParticleEffect> alive = effect;
  t.Frames(3, 0.25f);
  effect->Owner().SetActive(false);
  EXPECT_FALSE(effect->IsPlaying());
  // These four frames would be a full second, enough to end the effect if time still ran while
  // inactive.
  t.Frames(4, 0.25f);
  ASSERT_TRUE(alive);  // an inactive effect is not destroyed
  effect->Owner().SetActive(true);
  // Had the earlier 0.75 s been kept, the first of these frames would already have ended the
  // effect.
  t.Frames(3, 0.25f);
  ASSERT_TRUE(alive);  // a full second from the new start
  t.Frames(1, 0.25f);
  EXPECT_FALSE(alive);
}

TEST(ParticleEffect, AuthoredEffectPlaysWhenPlaced) {
  TestApp t;
  engine::RegisterEffectsComponents(t.App().Types());
  t.WriteAsset("effects/spawn",
               R"({"root": {"name": "Spawn", "components": [{"type": "ParticleEffect", "Duration": 0.5}]}})");
  engine::GameObject* spawned = t.Scene().Instantiate(t.App().Assets().LoadTemplate("effects/spawn"));
  ASSERT_NE(spawned, nullptr);
  const engine::ParticleEffect* effect = spawned->GetComponent<engine::ParticleEffect>();
  ASSERT_NE(effect, nullptr);
  EXPECT_TRUE(effect->IsPlaying());
  const engine::Ref<engine::GameObject> alive = spawned;
  // The JSON sets only the duration, so the object's removal after 0.5 s comes from the default of
  // the destroy flag.
  t.Frames(2, 0.25f);
  EXPECT_FALSE(alive);
}

TEST(ParticleEffect, NegativeAuthoredDurationIsAContentError) {
  TestApp t;
  engine::RegisterEffectsComponents(t.App().Types());
  t.WriteAsset("effects/bad",
               R"({"root": {"name": "Bad", "components": [{"type": "ParticleEffect", "Duration": -1}]}})");
  try {
    t.App().Assets().LoadTemplate("effects/bad");
    FAIL() << "expected a content error";
  } catch (const engine::ContentError& e) {
    EXPECT_EQ(e.File(), "effects/bad");
    EXPECT_EQ(e.Object(), "Bad");
    EXPECT_EQ(e.Field(), "ParticleEffect.Duration");
  }
}

}  // namespace
