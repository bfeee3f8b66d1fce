/*
 * Shows Zurling kinds on the unlock panel of the loaded game scene and checks the texts, the
 * category background, the pop-up animation and the close callback. Each test starts from a
 * freshly loaded scene, passes a kind loaded from the assets to Show, and closes the panel through
 * its Continue button as a player would.
 */
#include <string>

#include <gtest/gtest.h>

#include "data/LoadDataAsset.h"
#include "data/ZurlingData.h"
#include "merge/NewZurlingUnlockedPanel.h"
#include "platform/ui/Image.h"
#include "support/GameSceneTest.h"

namespace {

using testing_support::GameSceneTest;
using zurlings::NewZurlingUnlockedPanel;
using zurlings::ZurlingData;

class NewZurlingUnlockedPanelTest : public GameSceneTest {
 protected:
  void SetUp() override {
    LoadGame();
    panel = NewZurlingUnlockedPanel::Instance();
    ASSERT_NE(panel, nullptr);
  }
  // The loaded asset is kept in a member so that the returned reference stays good after the call.
  // The next call replaces that member, so don't go on using a reference from an earlier one.
  const ZurlingData& Kind(const std::string& name) {
    kind = zurlings::LoadDataAsset<ZurlingData>(App().Assets(), "data/zurlings/" + name);
    return *kind;
  }
  // Looks at the whole chain of parents, so a background that is switched on under a hidden panel
  // counts as not shown.
  bool Shown(const std::string& name) { return ObjectNamed(name).ActiveInHierarchy(); }
  // A failed ASSERT leaves only this helper; the calling test carries on with its own checks.
  void CloseWithContinue() { ASSERT_TRUE(ButtonNamed("UnlockedContinue").Click()); }

  NewZurlingUnlockedPanel* panel = nullptr;
  engine::AssetRef<ZurlingData> kind;
};

TEST_F(NewZurlingUnlockedPanelTest, StartsHidden) { EXPECT_FALSE(ObjectNamed("NewZurlingPanel").GetChild(0)->ActiveSelf()); }

// The category counts from one and picks the background of the same number: Cinder has category 2,
// so background 2 is on and the other two are off.
TEST_F(NewZurlingUnlockedPanelTest, ShowsTheKindOnTheBackgroundOfItsCategory) {
  const ZurlingData& cinder = Kind("Cinder");
  ASSERT_EQ(cinder.CardInfo.Catagory, 2);
  panel->Show(cinder);

  EXPECT_FALSE(Shown("UnlockedBackground1"));
  EXPECT_TRUE(Shown("UnlockedBackground2"));
  EXPECT_FALSE(Shown("UnlockedBackground3"));
  EXPECT_EQ(TextOf("UnlockedName"), cinder.CardInfo.Name);
  EXPECT_EQ(TextOf("UnlockedHealth"), std::to_string(cinder.CardInfo.Health));
  EXPECT_EQ(TextOf("UnlockedAttack"), std::to_string(cinder.CardInfo.AttackDamage));
  EXPECT_EQ(ComponentOn<engine::Image>("UnlockedDisplay").GetSprite(), cinder.CardInfo.Logo);
}

TEST_F(NewZurlingUnlockedPanelTest, BodyPopsUpFromAHundredthToFullSizeInHalfASecond) {
  panel->Show(Kind("Sprout"));
  engine::GameObject& body = ObjectNamed("UnlockedBody");
  // Read before any frame has run, so Show itself must set the small starting scale.
  EXPECT_FLOAT_EQ(body.LocalScale().x, 0.01f);
  RunFor(0.25f);
  EXPECT_GT(body.LocalScale().x, 0.5f);
  // Together with the 0.25 seconds above this makes 0.55, just past the half second, so the scale
  // must have settled at exactly 1.
  RunFor(0.3f);
  EXPECT_FLOAT_EQ(body.LocalScale().x, 1.0f);
  EXPECT_FLOAT_EQ(body.LocalScale().y, 1.0f);
}

TEST_F(NewZurlingUnlockedPanelTest, ShowingAgainRefreshesAndReplaysThePopUp) {
  panel->Show(Kind("Sprout"));
  // Lets the first pop-up finish at full size, so that the 0.01 read next can only come from a
  // restart.
  RunFor(0.6f);
  panel->Show(Kind("Droplet"));
  EXPECT_FLOAT_EQ(ObjectNamed("UnlockedBody").LocalScale().x, 0.01f);
  EXPECT_TRUE(Shown("UnlockedBackground3"));
  EXPECT_FALSE(Shown("UnlockedBackground1"));
  EXPECT_EQ(TextOf("UnlockedName"), "Droplet");
}

TEST_F(NewZurlingUnlockedPanelTest, ContinueHidesThePanelAndRunsTheLastCallbackOnce) {
  int first = 0;
  int last = 0;
  panel->Show(Kind("Sprout"));
  // The observer is a single slot: the second assignment replaces the first, so only the last
  // callback runs. Closing also empties the slot, which is why the second close below adds
  // nothing.
  panel->OnPanelCloseObservers = [&first] { ++first; };
  panel->OnPanelCloseObservers = [&last] { ++last; };
  CloseWithContinue();
  EXPECT_FALSE(Shown("UnlockedPanel"));
  EXPECT_EQ(last, 1);
  EXPECT_EQ(first, 0);

  // A second close (the panel shown again without a new callback) runs nothing.
  panel->Show(Kind("Sprout"));
  CloseWithContinue();
  EXPECT_EQ(last, 1);
}

TEST_F(NewZurlingUnlockedPanelTest, ClosingWithoutACallbackOnlyHides) {
  panel->Show(Kind("Sprout"));
  CloseWithContinue();
  EXPECT_FALSE(Shown("UnlockedPanel"));
  EXPECT_FALSE(panel->OnPanelCloseObservers);
}

}  // namespace
