#include <algorithm>

#include <gtest/gtest.h>

#include "hud/ToastNotifier.h"
#include "support/GameSceneTest.h"

namespace {

using testing_support::GameSceneTest;

class ToastNotifierTest : public GameSceneTest {
 protected:
  void SetUp() override { LoadGame(); }
  engine::Vec3 Panel() { return ObjectNamed("ToastPanel").Position(); }
  engine::Vec3 ShownPlace() { return ObjectNamed("ShownPlace").Position(); }
  engine::Vec3 HiddenPlace() { return ObjectNamed("HiddenPlace").Position(); }
  // How far the panel stands from its hidden place, as a share of the way to the shown one.
  float Way() {
    const engine::Vec3 path = ShownPlace() - HiddenPlace();
    return glm::dot(Panel() - HiddenPlace(), path) / glm::dot(path, path);
  }
  size_t RunningTweens() { return Scene().Tweens().ActiveCount(); }
};

TEST_F(ToastNotifierTest, SlidesInHoldsAndSlidesOut) {
  zurlings::ToastNotifier::Instance()->Notify("New character unlocked!", 4.0f);
  EXPECT_EQ(TextOf("Message"), "New character unlocked!");
  EXPECT_EQ(Panel(), HiddenPlace());

  RunFor(0.45f);  // the 0.4 s slide in
  EXPECT_EQ(Panel(), ShownPlace());
  RunFor(3.5f);
  EXPECT_EQ(Panel(), ShownPlace()) << "held for 4 s";
  RunFor(1.0f);  // the rest of the hold and the 0.4 s slide out
  EXPECT_EQ(Panel(), HiddenPlace());
}

TEST_F(ToastNotifierTest, ANewMessageReplacesTheOneOnScreenAtOnce) {
  zurlings::ToastNotifier* toast = zurlings::ToastNotifier::Instance();
  toast->Notify("Not enough coin!", 2.0f);
  RunFor(1.0f);
  toast->Notify("Cooming Soon!!", 2.0f);

  EXPECT_EQ(TextOf("Message"), "Cooming Soon!!");
  EXPECT_EQ(Panel(), HiddenPlace()) << "starts over from hidden";
  RunFor(2.2f);  // past the end of the first message's hold
  EXPECT_EQ(Panel(), ShownPlace()) << "the first message's slide out never runs";
}

TEST_F(ToastNotifierTest, AReplacedToastsChainIsDroppedWholeAndTheNewOneRunsItsOwnTimes) {
  zurlings::ToastNotifier* toast = zurlings::ToastNotifier::Instance();
  RunFor(0.2f);  // the board's own tweens have started
  const size_t atRest = RunningTweens();
  toast->Notify("Not enough coin!", 2.0f);
  RunFor(1.0f);  // holding
  toast->Notify("Cooming Soon!!", 2.0f);

  // B slides in for 0.4 s and holds 2 s; A's hold would have ended 1.4 s in.
  for (float t = 0.0f; t < 2.35f; t += kFrame) {
    Frame();
    ASSERT_EQ(RunningTweens(), atRest + 1) << t << " s after the second message: one stage runs";
    if (t > 0.45f) {
      ASSERT_EQ(Panel(), ShownPlace()) << t << " s after the second message";
    }
  }
  RunFor(0.5f);  // the slide out of B
  EXPECT_EQ(Panel(), HiddenPlace());
  EXPECT_EQ(RunningTweens(), atRest);
}

TEST_F(ToastNotifierTest, SlidesInOvershootingAndOutBackingUpFirst) {
  zurlings::ToastNotifier::Instance()->Notify("New character unlocked!", 1.0f);
  float furthestIn = 0.0f;
  for (int i = 0; i < 24; ++i) {  // the 0.4 s slide in
    Frame();
    furthestIn = std::max(furthestIn, Way());
  }
  EXPECT_GT(furthestIn, 1.05f) << "out-back passes the shown place before settling";

  RunFor(1.0f);  // the hold
  float furthestOut = 0.0f;
  for (int i = 0; i < 10; ++i) {  // the first part of the slide out
    Frame();
    furthestOut = std::max(furthestOut, Way());
  }
  EXPECT_GT(furthestOut, 1.02f) << "in-back first backs away from the hidden place";
}

TEST_F(ToastNotifierTest, AHoldOfZeroSlidesInAndStraightOut) {
  zurlings::ToastNotifier::Instance()->Notify("Cooming Soon!!", 0.0f);
  RunFor(0.4f);
  EXPECT_NE(Panel(), HiddenPlace()) << "sliding in";
  RunFor(0.1f);
  EXPECT_NE(Panel(), ShownPlace()) << "on its way out at once";
  EXPECT_NE(Panel(), HiddenPlace());
  RunFor(0.4f);
  EXPECT_EQ(Panel(), HiddenPlace());
}

}  // namespace
