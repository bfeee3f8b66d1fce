/*
 * Checks against the loaded game scene that the result screen's decoration starts hidden, that one
 * switch shows and hides it, and that the manager hands out the same objects a lookup by name
 * finds. The fixture loads the game before a test body runs, so the bodies can use
 * UIManager::Instance() straight away.
 */
#include <gtest/gtest.h>

#include "hud/UIManager.h"
#include "platform/ui/Image.h"
#include "support/GameSceneTest.h"

namespace {

using testing_support::GameSceneTest;
using zurlings::UIManager;

class UIManagerTest : public GameSceneTest {
 protected:
  void SetUp() override { LoadGame(); }
  // True needs all three parts on, so false may mean that just one is off; the test that hides the
  // backdrop therefore checks the parts one by one.
  bool BackdropShown() {
    return ComponentOn<engine::Image>("Backdrop").IsActiveAndEnabled() && ObjectNamed("Glow").ActiveSelf() &&
           ObjectNamed("Star").ActiveSelf();
  }
};

TEST_F(UIManagerTest, ResultBackdropAndTapPromptStartHidden) {
  EXPECT_FALSE(BackdropShown());
  EXPECT_FALSE(ObjectNamed("CoinEarnedGroup").ActiveSelf());
  ASSERT_NE(UIManager::Instance()->TapTap(), nullptr);
  EXPECT_FALSE(UIManager::Instance()->TapTap()->ActiveSelf());
}

TEST_F(UIManagerTest, ShowBGSwitchesTheBackdropAndTheWholeCoinsEarnedGroup) {
  UIManager& ui = *UIManager::Instance();
  ui.SetShowBG(true);
  EXPECT_TRUE(BackdropShown());
  EXPECT_TRUE(ObjectNamed("CoinEarnedGroup").ActiveInHierarchy());

  ui.SetShowBG(false);
  EXPECT_FALSE(ComponentOn<engine::Image>("Backdrop").Enabled());
  EXPECT_FALSE(ObjectNamed("Glow").ActiveSelf());
  EXPECT_FALSE(ObjectNamed("Star").ActiveSelf());
  EXPECT_FALSE(ObjectNamed("CoinEarnedGroup").ActiveSelf()) << "the group, not only the label";
  EXPECT_TRUE(ObjectNamed("CoinEarned").ActiveSelf());
}

TEST_F(UIManagerTest, ReachesTheResultScreensWidgets) {
  const UIManager& ui = *UIManager::Instance();
  EXPECT_EQ(ui.WinObj(), &ObjectNamed("WinObj"));
  EXPECT_EQ(ui.LoseObj(), &ObjectNamed("LoseObj"));
  EXPECT_EQ(ui.Continue(), &ButtonNamed("ContinueButton"));
  EXPECT_EQ(ui.CoinEarned(), &ComponentOn<engine::Text>("CoinEarned"));
  EXPECT_EQ(ui.TapTap(), &ObjectNamed("TapTap"));
  EXPECT_NE(ui.BonusSlider(), nullptr);
}

}  // namespace
