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
