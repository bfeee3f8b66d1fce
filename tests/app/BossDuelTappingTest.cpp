/*
 * Lets an automatic tapper play the boss's tap duel through the pointer input. In each frame the
 * input is begun first, then the tapping may feed the pointer, and only then is the result read.
 * The runs cover the takeover from a steering finger, a win, a loss by slow tapping and the upper
 * limit on touches.
 */
#include <gtest/gtest.h>

#include "app/common/BossDuelTapping.h"
#include "support/BossLevelTest.h"

namespace {

using testing_support::BossLevel;
using testing_support::BossLevelTest;
using zurlings::BossDuelTapping;

// A separate fixture without a parameter, because TEST_F cannot run on the parameterised one
// below.
class BossDuelTappingTest : public BossLevelTest {};

class BossDuelTappingRun : public BossLevelTest, public ::testing::WithParamInterface<BossLevel> {
 protected:
  // Frames with the tapping feeding the pointer until a result or seconds pass;
  // counts the frames in which the finger went down.
  void TapThrough(BossDuelTapping& tapping, float seconds) {
    // The presses are read after Act, within the same frame, so a touch fed by Act is counted.
    TimeToResult(seconds, [&] {
      App().GetInput().BeginFrame();
      tapping.Act(App(), kFrame);
      m_Presses += App().GetInput().PointerDown() ? 1 : 0;
    });
  }
  int Presses() const { return m_Presses; }

 private:
  int m_Presses = 0;
};
INSTANTIATE_TEST_SUITE_P(BothDuels, BossDuelTappingRun,
                         ::testing::Values(testing_support::kZurlingDuel, testing_support::kTrainerDuel));

TEST_P(BossDuelTappingRun, LeavesThePointerAloneUntilTheDuelThenLiftsAHeldFingerAndTaps) {
  ReachBossFight(GetParam());
  BossDuelTapping tapping;
  // A steering finger held down until the duel opens.
  ASSERT_TRUE(RunUntil(
      [&] {
        // The held finger is fed before Act, so Act has the last word on the pointer; its first
        // true return ends the wait.
        App().GetInput().BeginFrame();
        App().GetInput().FeedPointer({10, 10}, true);
        return tapping.Act(App(), kFrame);
      },
      30.0f));
  EXPECT_TRUE(BossDuelTapping::DuelOpen());
  EXPECT_FALSE(App().GetInput().PointerHeld()) << "the held finger is lifted first";
  EXPECT_EQ(tapping.Taps(), 0);
  Frame();
  App().GetInput().BeginFrame();
  tapping.Act(App(), kFrame);
  EXPECT_TRUE(App().GetInput().PointerDown());
  EXPECT_EQ(tapping.Taps(), 1);
}

TEST_P(BossDuelTappingRun, TapsItsWayToAVictory) {
  ReachTapDuel(GetParam());
  BossDuelTapping tapping;
  TapThrough(tapping, 20.0f);
  ASSERT_EQ(Results(), std::vector<bool>{true});
  EXPECT_EQ(Presses(), tapping.Taps()) << "every tap is a new touch";
  EXPECT_GT(tapping.Taps(), 1);
  EXPECT_FALSE(BossDuelTapping::DuelOpen());
  App().GetInput().BeginFrame();
  EXPECT_FALSE(tapping.Act(App(), kFrame)) << "nothing is fed once the duel is over";
}

TEST_P(BossDuelTappingRun, LosesWhenItTapsTooSlowly) {
  ReachTapDuel(GetParam());
  BossDuelTapping tapping(1.0f);
  TapThrough(tapping, 20.0f);
  ASSERT_EQ(Results(), std::vector<bool>{false});
  EXPECT_GE(tapping.Taps(), 2) << "it did tap, only too slowly";
}

TEST_F(BossDuelTappingTest, TapsFasterThanEveryOtherFrameStillLiftTheFingerBetweenTouches) {
  ReachTapDuel(testing_support::kTrainerDuel);
  // A new touch needs a frame with the finger up before it, so however high the rate, six frames
  // hold three touches.
  BossDuelTapping tapping(1000.0f);
  int presses = 0;
  for (int frame = 0; frame < 6; ++frame) {
    App().GetInput().BeginFrame();
    tapping.Act(App(), kFrame);
    presses += App().GetInput().PointerDown() ? 1 : 0;
    Frame();
  }
  EXPECT_EQ(presses, 3);
  EXPECT_EQ(tapping.Taps(), 3);
}

}  // namespace
