/*
 * Drives the skin browser of the loaded game scene through its own buttons and checks what it
 * shows against the trainers' card data. Load comes first in each test: it may write a level index
 * to the store, then loads the scene and fetches the browser that the other helpers and checks
 * rely on. From there the tests open, page, close and select, or unlock a skin directly. Two paths
 * go further: a worn skin is followed into battle, and a won level is followed into the next
 * scene.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "characters/Player.h"
#include "collection/CharacterSelectionNew.h"
#include "crowd/Cult.h"
#include "level/GameController.h"
#include "data/LoadDataAsset.h"
#include "data/PlayerData.h"
#include "data/StoredKeys.h"
#include "platform/content/AssetLoader.h"
#include "platform/ui/Image.h"
#include "support/GameSceneTest.h"

namespace {

using testing_support::GameSceneTest;
using zurlings::CharacterSelectionNew;

// The scene's skins, in browsing order.
const char* const kSkins[] = {"Rookie", "Ranger", "Sage", "Champion"};
// Has to equal the length of kSkins, which Card indexes without a bounds check; Load also compares
// it with the browser's own count.
constexpr int kSkinCount = 4;

// Shared helpers for the skin browser tests. They find scene objects by name, so renaming a button
// or image in the scene breaks them.
class CharacterSelectionNewTest : public GameSceneTest {
 protected:
  // The default of -1 writes nothing, so the scene starts on a fresh store. An index of 0 or more
  // is written before LoadGame because rewards for passed levels are granted while the scene
  // starts. The helper returns void because gtest's ASSERT macros need that.
  void Load(int storedLevelIdx = -1) {
    if (storedLevelIdx >= 0) Store().SetInt(zurlings::StoredKeys::kLevelIndex, storedLevelIdx);
    LoadGame();
    browser = CharacterSelectionNew::Instance();
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(browser->SkinCount(), kSkinCount);
  }
  const zurlings::CardData& Card(int skin) {
    return zurlings::LoadDataAsset<zurlings::PlayerData>(App().Assets(), std::string("data/trainers/") + kSkins[skin])
        ->CardInfo;
  }
  // Reads the lock state from the trainer data, not from the browser's images, so it works with
  // the browser closed.
  std::set<int> LockedSkins() {
    std::set<int> locked;
    for (int i = 0; i < kSkinCount; ++i)
      if (Card(i).IsLocked()) locked.insert(i);
    return locked;
  }
  // Looks at the whole parent chain, so a part that is switched on still counts as not shown while
  // the browser around it is closed.
  bool Shown(const std::string& name) { return ObjectNamed(name).ActiveInHierarchy(); }
  void Open() { ASSERT_TRUE(ButtonNamed("SkinsButton").Click()); }
  void Right() { ASSERT_TRUE(ButtonNamed("SkinRightButton").Click()); }
  void Left() { ASSERT_TRUE(ButtonNamed("SkinLeftButton").Click()); }
  const engine::Sprite& Picture(const std::string& name) { return ComponentOn<engine::Image>(name).GetSprite(); }
  // Gives an empty string when the model, its Player component or its data is absent, so a
  // comparison with a skin name fails as an ordinary expectation instead of dereferencing null.
  static std::string TrainerName(const engine::GameObject* model) {
    const zurlings::Player* trainer = model ? model->GetComponent<zurlings::Player>() : nullptr;
    return trainer && trainer->PlayerDataInfo() ? trainer->PlayerDataInfo()->CardInfo.Name : "";
  }

  // Belongs to the scene that was current when it was fetched; a test that loads another scene has
  // to fetch it again.
  CharacterSelectionNew* browser = nullptr;
};

TEST_F(CharacterSelectionNewTest, StartsClosedWithOnlyTheFirstSkinUnlockedOnAFreshInstall) {
  Load();
  EXPECT_FALSE(ObjectNamed("SkinBrowser").ActiveSelf());
  EXPECT_EQ(LockedSkins(), (std::set<int>{1, 2, 3}));
}

TEST_F(CharacterSelectionNewTest, BrowsingShowsLockedSkinsAsSilhouettesWithoutASelectButton) {
  Load();
  Open();
  EXPECT_TRUE(Shown("SkinBrowser"));
  EXPECT_EQ(browser->SelectedIdx(), 0);
  EXPECT_TRUE(Shown("SkinDisplay"));
  EXPECT_FALSE(Shown("SkinSilhouette"));
  EXPECT_EQ(Picture("SkinDisplay"), Card(0).Logo);
  EXPECT_FALSE(Shown("SkinLeftButton")) << "no left button at the first skin";
  EXPECT_TRUE(Shown("SkinRightButton"));

  // Each click moves on by one skin, so the loop visits indexes 1 to 3 and ends on the last one,
  // where the right button goes away.
  for (int skin = 1; skin < kSkinCount; ++skin) {
    Right();
    EXPECT_EQ(browser->SelectedIdx(), skin);
    EXPECT_FALSE(Shown("SkinDisplay")) << kSkins[skin];
    EXPECT_TRUE(Shown("SkinSilhouette")) << kSkins[skin];
    EXPECT_EQ(Picture("SkinSilhouette"), Card(skin).Silhouette);
    EXPECT_FALSE(Shown("SkinSelectButton")) << kSkins[skin] << " is locked";
    EXPECT_TRUE(Shown("SkinLeftButton"));
  }
  EXPECT_FALSE(Shown("SkinRightButton")) << "no right button at the last skin";

  // One step back from index 3 gives 2, which brings the right button back.
  Left();
  EXPECT_EQ(browser->SelectedIdx(), kSkinCount - 2);
  EXPECT_TRUE(Shown("SkinRightButton"));
}

TEST_F(CharacterSelectionNewTest, TheBrowsedSkinIsKeptBetweenOpenings) {
  Load();
  Open();
  // Moves off index 0 first, so that a browser resetting to the first skin on opening would be
  // noticed.
  Right();
  ASSERT_TRUE(ButtonNamed("SkinCloseButton").Click());
  EXPECT_FALSE(Shown("SkinBrowser"));
  Open();
  EXPECT_EQ(browser->SelectedIdx(), 1);
  EXPECT_TRUE(Shown("SkinSilhouette"));
}

TEST_F(CharacterSelectionNewTest, ALevelRewardShowsTheSkinInColourWithItsSelectButton) {
  Load();
  browser->UnlockPlayer(1);
  Open();
  Right();
  EXPECT_TRUE(Shown("SkinDisplay"));
  EXPECT_FALSE(Shown("SkinSilhouette"));
  EXPECT_EQ(Picture("SkinDisplay"), Card(1).Logo);
  EXPECT_TRUE(Shown("SkinSelectButton"));
}

TEST_F(CharacterSelectionNewTest, UnlockOutsideTheSkinListChangesNothing) {
  Load();
  // Tries one below the first index, the first index past the end (4) and one well past it (11).
  for (int idx : {-1, kSkinCount, kSkinCount + 7}) browser->UnlockPlayer(idx);
  EXPECT_EQ(LockedSkins(), (std::set<int>{1, 2, 3}));
}

// The worn skin: the scene's own trainer in the board's trainer holder.
TEST_F(CharacterSelectionNewTest, TheWornSkinHasNoSelectButtonEvenWhenUnlocked) {
  Load();
  Open();
  ASSERT_EQ(browser->SelectedIdx(), 0);
  EXPECT_TRUE(Shown("SkinDisplay"));
  EXPECT_FALSE(Shown("SkinSelectButton")) << kSkins[0] << " is worn already";
}

TEST_F(CharacterSelectionNewTest, AWornRewardSkinIsTheTrainerThatGoesIntoBattle) {
  Load();
  browser->UnlockPlayer(1);
  Open();
  Right();
  ASSERT_TRUE(Shown("SkinSelectButton"));
  ASSERT_TRUE(ButtonNamed("SkinSelectButton").Click());
  EXPECT_FALSE(Shown("SkinBrowser")) << "selecting closes the browser";
  engine::GameObject& holder = ObjectNamed("TrainerHolder");
  // Exactly one child means the chosen trainer replaced the previous one instead of standing
  // beside it.
  ASSERT_EQ(holder.ChildCount(), 1u);
  EXPECT_EQ(TrainerName(holder.GetChild(0)), kSkins[1]);

  // The battle starts after the selection, so the crowd's player must come from the newly worn
  // trainer.
  StartBattle();
  const zurlings::Cult* crowd = zurlings::GameController::Instance()->PlayerCult();
  ASSERT_NE(crowd, nullptr);
  ASSERT_NE(crowd->Player(), nullptr);
  EXPECT_EQ(crowd->Player()->PlayerDataInfo()->CardInfo.Name, kSkins[1]);
}

// Winning the level of stored index 5 stores the second skin's unlock; the next
// scene's browser offers it in colour with its select button.
TEST_F(CharacterSelectionNewTest, AfterTheRewardLevelIsWonTheNextLevelOffersItsSkin) {
  Load(5);
  StartBattle();
  DefeatCrowdsOf(zurlings::PlayerType::AI);
  Frame();
  // Comparing the whole vector checks both that the level was won and that the result was reported
  // exactly once.
  ASSERT_EQ(Results(), std::vector<bool>{true});
  RunFor(2.1f);  // the result screen
  ASSERT_EQ(Store().GetInt(zurlings::StoredKeys::kLevelIndex), 6);

  // The store carries over to the new scene but the old browser pointer does not, hence the fresh
  // Instance call after one frame.
  App().LoadScene(0);
  Frame();
  browser = CharacterSelectionNew::Instance();
  ASSERT_NE(browser, nullptr);
  Open();
  Right();
  EXPECT_TRUE(Shown("SkinDisplay"));
  EXPECT_FALSE(Shown("SkinSilhouette"));
  EXPECT_EQ(Picture("SkinDisplay"), Card(1).Logo);
  EXPECT_TRUE(Shown("SkinSelectButton"));
  // Stored index 6 lies past the first reward level, 5, but not past the second, 10, so skin 2
  // keeps its lock.
  Right();
  EXPECT_FALSE(Shown("SkinSelectButton")) << kSkins[2] << " is still locked";
}

// One row of the table below: the level index put in the store before loading, and the skin
// indexes expected to be locked afterwards.
struct PassedLevelCase {
  int storedLevelIdx;
  std::set<int> locked;
};

// Reuses the browser fixture's Load and LockedSkins and adds GetParam for the table rows.
class PassedRewardLevelTest : public CharacterSelectionNewTest, public ::testing::WithParamInterface<PassedLevelCase> {};

// A store whose level index is past a reward level gets that skin at start, so a win
// whose unlock was not stored keeps its reward.
TEST_P(PassedRewardLevelTest, SkinsOfPassedRewardLevelsAreUnlockedAtStart) {
  Load(GetParam().storedLevelIdx);
  EXPECT_EQ(LockedSkins(), GetParam().locked);
}

// The rows sit on both sides of each reward level. At index 5 the level is reached but not yet
// won, so all three skins stay locked; at 6 skin 1 is free. The same step happens from 10 to 11
// for skin 2 and from 15 to 16 for skin 3. Index 40 checks that far higher values keep every skin.
INSTANTIATE_TEST_SUITE_P(RewardLevels, PassedRewardLevelTest,
                         ::testing::Values(PassedLevelCase{0, {1, 2, 3}}, PassedLevelCase{5, {1, 2, 3}},
                                           PassedLevelCase{6, {2, 3}}, PassedLevelCase{10, {2, 3}},
                                           PassedLevelCase{11, {3}}, PassedLevelCase{15, {3}},
                                           PassedLevelCase{16, {}}, PassedLevelCase{40, {}}));

}  // namespace
