/*
 * Lets the automatic player go through a boss level frame by frame and checks the outcome it
 * reports. Play prepares the store, loads the scene and runs until the player is done; each test
 * then checks that report and the log. Both tests run once per boss level, four runs in all.
 */
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/common/Autoplay.h"
#include "merge/GridCell.h"
#include "merge/Tutorials.h"
#include "support/BossLevelTest.h"

namespace {

using testing_support::BossLevel;
using zurlings::Autoplay;

class AutoplayBossDuel : public testing_support::BossLevelTest, public ::testing::WithParamInterface<BossLevel> {
 protected:
  // The built-in player plays the boss level from its board. The rival crowds fall
  // as soon as the battle has begun, so the level comes down to the boss duel.
  void Play(Autoplay& player) {
    // Level, tutorial state and board are set before LoadScene, so the scene starts with them in
    // place.
    Store().SetInt(zurlings::StoredKeys::kLevelIndex, GetParam().levelIdx);
    zurlings::Tutorials::SetIsMergeTutorialFinished(true);
    zurlings::GridCell::BackUpZurling(0, 0, 0);
    App().LoadScene(0);
    // 60 * 180 = 10800 frames, three minutes at 60 frames a second, bound a run that never ends.
    for (int frame = 0; frame < 60 * 180 && !player.Done(); ++frame) {
      const zurlings::GameController* controller = zurlings::GameController::Instance();
      if (controller && controller->BossPlayer()) DefeatCrowdsOf(zurlings::PlayerType::AI);
      // Input is reset before the player acts, so its taps belong to the frame run next.
      App().GetInput().BeginFrame();
      player.Act(App(), kFrame);
      Frame();
    }
    ASSERT_TRUE(player.Done()) << "no end of the level within three minutes: " << m_Out.str();
    ASSERT_FALSE(player.Stuck()) << m_Out.str();
    ASSERT_EQ(player.Reports().size(), 1u);
    EXPECT_EQ(player.Reports().front().levelIndex, GetParam().levelIdx);
  }
  std::ostringstream m_Out;
};
INSTANTIATE_TEST_SUITE_P(BothDuels, AutoplayBossDuel,
                         ::testing::Values(testing_support::kZurlingDuel, testing_support::kTrainerDuel));

TEST_P(AutoplayBossDuel, TapsItsWayThroughTheBossLevel) {
  Autoplay player(1, m_Out);
  Play(player);
  EXPECT_TRUE(player.Reports().front().won) << m_Out.str();
  EXPECT_TRUE(Logged("Boss duel won"));
  EXPECT_GT(player.Reports().front().crowdSize, 0) << "the crowd, hidden through the duel, still counts";
}

TEST_P(AutoplayBossDuel, LosesTheDuelWhenItTapsTooSlowly) {
  // Differs from the winning run only in the third argument, which slows the tapping.
  Autoplay player(1, m_Out, 1.0f);
  Play(player);
  EXPECT_FALSE(player.Reports().front().won) << m_Out.str();
  EXPECT_TRUE(Logged("Boss duel lost"));
}

}  // namespace
