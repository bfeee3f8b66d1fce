/*
 * Checks the Zurlings in the game's own content rather than hand-written test ones.
 * CatalogueZurlings loads the merge board's catalogue and turns it into template paths, and the
 * GameZurling tests run once for each path. The fight tests name their templates directly. Every
 * test builds its own GameContentApp, spawns from a template path and runs frames before it checks
 * anything, since card data, label and animator values are filled in by running frames, not by
 * spawning.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/GameContentApp.h"
#include "characters/Zurling.h"
#include "characters/ZurlingEventTrigger.h"
#include "data/Catalogue.h"
#include "data/LoadDataAsset.h"
#include "platform/animation/AnimatorComponent.h"
#include "platform/content/Template.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/WorldText.h"

namespace {

using testing_support::GameContentApp;
using zurlings::Zurling;

// Every Zurling template the merge board sells, in category and generation order.
std::vector<std::string> CatalogueZurlings() {
  // GoogleTest calls this while it registers the parameterized tests, before any test body runs.
  // The application lives only for this call, so the paths are handed back as strings of their
  // own.
  GameContentApp game;
  const auto catalogue = zurlings::LoadDataAsset<zurlings::Catalogue>(game.App().Assets(),
                                                                      zurlings::Catalogue::kResourcePath);
  std::vector<std::string> paths;
  for (const auto& category : catalogue->ZurlingCategories)
    for (const auto& zurling : category.ListOfZurlings) paths.push_back(zurling.Path());
  return paths;
}

class GameZurling : public testing::TestWithParam<std::string> {};

TEST_P(GameZurling, StandsWithItsLabelItsAnimatedModelAndACollider) {
  GameContentApp game;
  Zurling* z = game.Spawn(GetParam(), {0, 0, 0}).GetComponent<Zurling>();
  ASSERT_NE(z, nullptr);
  game.Frames(2);
  ASSERT_TRUE(z->ZurlingDataInfo());
  const zurlings::CardData& card = z->ZurlingDataInfo()->CardInfo;
  EXPECT_EQ(z->Health(), card.Health);

  const engine::WorldText* label = z->Owner().GetComponentInChildren<engine::WorldText>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetText(),
            "Type:" + std::to_string(card.Catagory) + "\nGen:" + std::to_string(card.Generation));

  const zurlings::ZurlingEventTrigger* trigger = z->AnimEventTrigger();
  ASSERT_NE(trigger, nullptr);
  EXPECT_NE(&trigger->Owner(), &z->Owner()) << "the relay sits on the model child";
  EXPECT_NE(trigger->CastPoint(), nullptr);
  const engine::AnimatorComponent* animator = z->Animator();
  ASSERT_NE(animator, nullptr);
  for (const char* parameter : {"health", "attack", "start_game", "moving"})
    EXPECT_TRUE(animator->HasParameter(parameter)) << parameter;
  // The card's health must have reached the animator as well as Health(), because the animator's
  // copy is what leads into the dying clip.
  EXPECT_EQ(animator->GetInteger("health"), card.Health);
}

TEST_P(GameZurling, IsHitByARayFromAbove) {
  GameContentApp game;
  engine::GameObject& z = game.Spawn(GetParam(), {2, 0, -3});
  game.Frames(1);
  auto* physics = game.Scene().GetSystem<engine::PhysicsSystem>();
  ASSERT_NE(physics, nullptr);
  // The ray starts 20 above the spawn point and is 40 long, so it covers y from 20 down to -20 at
  // the same x and z.
  const auto hit = physics->Raycast({2, 20, -3}, {0, -1, 0}, 40.0f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(&hit->collider->Owner(), &z);
  EXPECT_FALSE(hit->collider->IsTrigger());
}

INSTANTIATE_TEST_SUITE_P(Catalogue, GameZurling, testing::ValuesIn(CatalogueZurlings()),
                         [](const testing::TestParamInfo<std::string>& test) {
                           // Names the test after the last path segment:
                           // characters/zurlings/Sprout becomes Sprout. A path without a slash is
                           // kept whole, since npos + 1 wraps to 0. GoogleTest accepts only unique
                           // names of letters, digits and underscores.
                           return test.param.substr(test.param.rfind('/') + 1);
                         });

TEST(GameZurlingFight, APlayersSproutHitsARivalsCinderForTwiceItsDamage) {
  GameContentApp game;
  Zurling* sprout = game.Spawn("characters/zurlings/Sprout", {0, 0, 0}).GetComponent<Zurling>();
  Zurling* cinder = game.Spawn("characters/zurlings/Cinder", {0, 0, 6}).GetComponent<Zurling>();
  ASSERT_NE(sprout, nullptr);
  ASSERT_NE(cinder, nullptr);
  cinder->playerType = zurlings::PlayerType::AI;
  game.Frames(64);  // both have appeared
  const int sproutDamage = sprout->ZurlingDataInfo()->CardInfo.AttackDamage;
  const int cinderHealth = cinder->Health();
  sprout->Attack(cinder, zurlings::PlayerType::AI);
  cinder->Attack(sprout, zurlings::PlayerType::CLIENT);
  game.Frames(64);
  // Only the hit from the player's side is doubled. The answering hit checked next takes off the
  // plain card damage.
  EXPECT_EQ(cinder->Health(), cinderHealth - 2 * sproutDamage);
  EXPECT_EQ(sprout->Health(),
            sprout->ZurlingDataInfo()->CardInfo.Health - cinder->ZurlingDataInfo()->CardInfo.AttackDamage);
}

TEST(GameZurlingFight, ABeatenZurlingDiesThroughItsClipAndIsHidden) {
  GameContentApp game;
  Zurling* z = game.Spawn("characters/zurlings/Droplet").GetComponent<Zurling>();
  ASSERT_NE(z, nullptr);
  game.Frames(64);
  z->Damage(z->Health());
  // 96 frames are 1.5 s, enough for the dying clip to reach the event that shows the puff and
  // hides the Zurling.
  game.Frames(96);
  EXPECT_FALSE(z->Owner().ActiveSelf());
  EXPECT_NE(game.Scene().FindObject("SpawnPuff"), nullptr);
}

}  // namespace
