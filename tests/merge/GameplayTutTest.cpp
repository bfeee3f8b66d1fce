/*
 * Follows the steering hint on the battle field: it shows at every battle until the player first
 * drags, and that drag stores a flag that keeps it away from then on.
 */
#include <gtest/gtest.h>

#include "crowd/CrowdSceneTest.h"
#include "data/StoredKeys.h"
#include "merge/Tutorials.h"

namespace {

using testing_support::CrowdSceneTest;
namespace keys = zurlings::StoredKeys;

class GameplayTutTest : public CrowdSceneTest {
 protected:
  bool HintShown() { return ObjectNamed("SteeringHintPanel").ActiveInHierarchy(); }
};

TEST_F(GameplayTutTest, TheHintShowsOnTheBattleFieldUntilTheFirstDrag) {
  StartCrowdBattle();
  EXPECT_TRUE(HintShown());
  Steps(5);
  EXPECT_TRUE(HintShown()) << "no drag yet";
  EXPECT_FALSE(Store().HasKey(keys::kGameplayTutorialFinished));

  // Two steps with a drag are enough both to hide the hint and to store the flag.
  Steps(2, engine::Vec2(500.0f, 500.0f));
  EXPECT_FALSE(HintShown());
  EXPECT_EQ(Store().GetInt(keys::kGameplayTutorialFinished), 69);
}

TEST_F(GameplayTutTest, TheHintComesBackOnEveryLevelUntilThePlayerSteers) {
  StartCrowdBattle();
  ASSERT_TRUE(HintShown());
  // Reloaded without a drag, so no flag is stored and the next battle has to show the hint again.
  App().LoadScene(0);
  StartCrowdBattle();
  EXPECT_TRUE(HintShown());
}

TEST_F(GameplayTutTest, OnceSteeredTheHintNeverShowsAgain) {
  zurlings::Tutorials::SetIsGameplayTutorialFinished(true);
  StartCrowdBattle();
  EXPECT_FALSE(HintShown());
  Steps(2, engine::Vec2(500.0f, 500.0f));
  EXPECT_FALSE(HintShown());
}

}  // namespace
