/*
 * Follows a level from the end of its battle through payment, result screen, bonus offer and
 * reload. StartLevel stores the index, loads the scene and starts the battle; Win or Lose then
 * empties crowds and runs the frame that raises the result. The victory bonus is paid in that
 * frame, while the stored index, the finish report and the panels come only after the result
 * delay. Tests must therefore call WaitForResultScreen before reading those. Wallet, store and log
 * are shared by all steps and outlive the reload.
 */
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/CoinSystem.h"
#include "data/LoadDataAsset.h"
#include "data/PlayerData.h"
#include "data/StoredKeys.h"
#include "hud/BonusSlider.h"
#include "hud/UIManager.h"
#include "level/GlobalParameters.h"
#include "platform/ui/Slider.h"
#include "support/GameSceneTest.h"

namespace {

using testing_support::GameSceneTest;
using zurlings::CoinSystem;
using zurlings::PlayerType;
using zurlings::StoredKeys::kLevelIndex;

// A wallet with nothing stored starts at this amount, so it is the base of the coin sums below.
constexpr int kStartingCoins = 300;
constexpr float kResultScreenDelay = 2.0f;

class LevelResultTest : public GameSceneTest {
 protected:
  // Plays the stored level up to its battle. A boss level's boss trainer is taken out:
  // these tests are about the result of the crowd watch.
  void StartLevel(int stored, int totalLevelCount = 15) {
    // The index must be stored before LoadGame, which picks the level from it.
    Store().SetInt(kLevelIndex, stored);
    LoadGame([totalLevelCount] { zurlings::GlobalParameters::Instance()->TotalLevelCount = totalLevelCount; });
    for (zurlings::Player* trainer : AllInScene<zurlings::Player>())
      if (trainer->PlayerDataInfo()->PlayerType == PlayerType::AI_BOSS) Scene().DestroyImmediate(&trainer->Owner());
    StartBattle();
  }
  // Beats every rival crowd and runs the frame whose crowd watch sees it.
  void Win() {
    DefeatCrowdsOf(PlayerType::AI);
    Frame();
    // Exactly one result may have been raised. The helper therefore fits only levels that are
    // still undecided; callers that may start an already won level check Results() first.
    ASSERT_EQ(Results(), std::vector<bool>{true});
  }
  void Lose() {
    DefeatCrowdsOf(PlayerType::CLIENT);
    Frame();
    ASSERT_EQ(Results(), std::vector<bool>{false});
  }
  // The small extra keeps the frame that ends the delay inside the run, even when frame times do
  // not add up exactly.
  void WaitForResultScreen() { RunFor(kResultScreenDelay + 0.05f); }

  static int Coins() { return CoinSystem::Instance().Coins(); }
  bool Shown(const std::string& name) { return ObjectNamed(name).ActiveInHierarchy(); }
  // Reads the label back as a number, so +50 gives 50. The sign is checked first and then cut off.
  int CoinEarned() {
    const std::string text = TextOf("CoinEarned");
    EXPECT_EQ(text.front(), '+') << text;
    return std::stoi(text.substr(1));
  }
};

// The wrapped index chooses the bonus entry: stored 15 of 15 levels pays entry 0. A total of 0
// means no wrapping.
struct BonusCase {
  int stored;
  int totalLevelCount;
  size_t paidEntry;
};
void PrintTo(const BonusCase& c, std::ostream* os) {
  *os << "stored " << c.stored << " of " << c.totalLevelCount << " levels";
}

class VictoryBonusTest : public LevelResultTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(VictoryBonusTest, VictoryPaysTheBonusEntryOfItsIndexAtOnce) {
  const BonusCase& c = GetParam();
  StartLevel(c.stored, c.totalLevelCount);
  if (Results().empty()) Win();  // levels without rivals are won as soon as the battle starts

  // There is no wait for the result screen here, which proves that the bonus is paid together with
  // the result.
  EXPECT_EQ(Coins(), kStartingCoins + AuthoredBonus(c.paidEntry));
}

INSTANTIATE_TEST_SUITE_P(EntryByIndexAndLastEntryPastTheList, VictoryBonusTest,
                         ::testing::Values(BonusCase{0, 15, 0}, BonusCase{1, 15, 1}, BonusCase{4, 15, 4},
                                           BonusCase{13, 15, 13}, BonusCase{15, 15, 0},
                                           // No wrap: index 20 is past the 15 entries.
                                           BonusCase{20, 0, 14}));

TEST_F(LevelResultTest, VictoryAdvancesTheStoredIndexOnTheResultScreen) {
  StartLevel(3);
  Win();
  EXPECT_EQ(Store().GetInt(kLevelIndex), 3) << "not before the result screen";
  WaitForResultScreen();

  EXPECT_EQ(Store().GetInt(kLevelIndex), 4);
  EXPECT_TRUE(Shown("WinObj"));
  EXPECT_FALSE(Shown("LoseObj"));
  EXPECT_FALSE(Shown("ContinueButton")) << "the bonus is offered first";
  EXPECT_TRUE(Shown("BonusPanel"));
  EXPECT_TRUE(Shown("Backdrop"));
  // The label shows what the level earned, which here is the bonus alone.
  EXPECT_EQ(CoinEarned(), AuthoredBonus(3));
  EXPECT_TRUE(zurlings::GameController::Instance()->PlayerCult()->IsEngaged());
  // The report is written after the index has moved on, so winning level 3 reports 4. The type is
  // that of level 4 too, the fifth of its group, hence boss.
  EXPECT_TRUE(LoggedStartingWith("levell finish4 name gameplay 4 is Random False result True level type boss time "));
}

TEST_F(LevelResultTest, DefeatKeepsTheIndexAndTheCoinsCollected) {
  StartLevel(3);
  CoinSystem::Instance().SetCoins(Coins() + 50);  // as a chest opened during the battle would
  Lose();
  WaitForResultScreen();

  EXPECT_EQ(Store().GetInt(kLevelIndex), 3);
  // No bonus is paid for a defeat, but coins collected during the battle are kept, and the label
  // shows just those 50.
  EXPECT_EQ(Coins(), kStartingCoins + 50);
  EXPECT_EQ(CoinEarned(), 50);
  EXPECT_TRUE(Shown("LoseObj"));
  EXPECT_FALSE(Shown("WinObj"));
  EXPECT_TRUE(Shown("ContinueButton"));
  EXPECT_FALSE(Shown("BonusPanel"));
  // After a defeat the index has not moved, so the report carries 3 itself, a normal level.
  EXPECT_TRUE(LoggedStartingWith("levell finish3 name gameplay 3 is Random False result False level type normal time "));

  ASSERT_TRUE(ButtonNamed("ContinueButton").Click());
  Frame();
  EXPECT_NE(Scene().FindObject("Gameplay 3 Variant"), nullptr) << "a lost level repeats";
  EXPECT_EQ(Coins(), kStartingCoins + 50);
}

TEST_F(LevelResultTest, DefeatAndVictoryInTheSameFrameRaiseOnlyTheDefeat) {
  StartLevel(2);
  // Both sides are emptied before the frame runs, so the crowd watch sees a win and a loss
  // together and must choose.
  DefeatCrowdsOf(PlayerType::AI);
  DefeatCrowdsOf(PlayerType::CLIENT);
  Frame();
  // Runs past the result delay, so a late second result or a late index change would show up here.
  RunFor(3.0f);

  EXPECT_EQ(Results(), std::vector<bool>{false});
  EXPECT_EQ(Store().GetInt(kLevelIndex), 2);
  EXPECT_EQ(Coins(), kStartingCoins);
  EXPECT_TRUE(Shown("LoseObj"));
}

TEST_F(LevelResultTest, ContinueReloadsTheSceneWithTheNextTemplateKeepingCoinsAndIndex) {
  StartLevel(1);
  Win();
  WaitForResultScreen();
  ASSERT_TRUE(ButtonNamed("ClaimButton").Click());
  // Claiming brings up the continue button; the short run gives the label time to start counting,
  // which must not block the reload.
  RunFor(0.5f);
  ASSERT_TRUE(Shown("ContinueButton"));
  // Taken after the claim, so it includes the multiplied bonus that has to survive the reload.
  const int coinsBeforeReload = Coins();

  ASSERT_TRUE(ButtonNamed("ContinueButton").Click());
  Frame();

  EXPECT_NE(Scene().FindObject("Gameplay 2 Variant"), nullptr);
  EXPECT_EQ(Scene().FindObject("Gameplay 1 Variant"), nullptr);
  // The index went from 1 to 2 with the win, and labels count from one.
  for (const engine::Text* label : AllNamed<engine::Text>("LevelText")) EXPECT_EQ(label->GetText(), "Level 3");
  EXPECT_EQ(Coins(), coinsBeforeReload);
  EXPECT_EQ(Store().GetInt(kLevelIndex), 2);
  EXPECT_FALSE(zurlings::GameController::Instance()->Owner().ActiveSelf()) << "a fresh level opens on the board";
}

TEST_F(LevelResultTest, DecliningTheBonusReloadsAtOnceWithTheBaseBonusPaid) {
  StartLevel(1);
  Win();
  WaitForResultScreen();

  ASSERT_TRUE(ButtonNamed("NoThanksButton").Click());
  Frame();

  EXPECT_NE(Scene().FindObject("Gameplay 2 Variant"), nullptr);
  // The base bonus was already paid with the victory. Declining neither adds to it nor takes it
  // back.
  EXPECT_EQ(Coins(), kStartingCoins + AuthoredBonus(1));
}

TEST_F(LevelResultTest, NoCoinDifferenceShowsContinueAtOnce) {
  StartLevel(1);
  Win();
  CoinSystem::Instance().SetCoins(kStartingCoins);  // the level's earnings spent again: a difference of 0
  WaitForResultScreen();

  EXPECT_EQ(CoinEarned(), 0);
  EXPECT_TRUE(Shown("ContinueButton"));
  // With a difference of 0 there is nothing to multiply, so no bonus is offered and the player can
  // go on directly.
  EXPECT_FALSE(Shown("BonusPanel"));
  EXPECT_EQ(Store().GetInt(kLevelIndex), 2);
}

// The skin depends on the stored index before wrapping, while the reported level is the next index
// after wrapping: stored 15 gives 16 with 20 levels, but 16 - 15 = 1 with 15 levels.
struct RewardCase {
  int stored;
  int totalLevelCount;
  int unlockedSkin;  // -1: none
  const char* skinName;
  int reportedLevel;  // the next level, which the finish report carries
};
void PrintTo(const RewardCase& c, std::ostream* os) { *os << "stored " << c.stored; }

class SkinRewardTest : public LevelResultTest, public ::testing::WithParamInterface<RewardCase> {
 protected:
  // Indexes of the skins whose stored card lock says locked, in the browser's order.
  std::set<int> LockedSkins() {
    std::set<int> locked;
    // The position in this list is the number used as unlockedSkin in the cases, so its order must
    // not change on its own.
    const char* const skins[] = {"Rookie", "Ranger", "Sage", "Champion"};
    for (int i = 0; i < 4; ++i)
      if (zurlings::LoadDataAsset<zurlings::PlayerData>(App().Assets(), std::string("data/trainers/") + skins[i])
              ->CardInfo.IsLocked())
        locked.insert(i);
    return locked;
  }
};

TEST_P(SkinRewardTest, WinningTheRewardLevelsUnlocksTheirSkin) {
  const RewardCase& c = GetParam();
  StartLevel(c.stored, c.totalLevelCount);
  // Taken before the win, so the test can tell a skin unlocked by this level from one that was
  // open already.
  const std::set<int> lockedBefore = LockedSkins();
  if (Results().empty()) Win();
  WaitForResultScreen();

  const std::string next = std::to_string(c.reportedLevel);
  EXPECT_TRUE(LoggedStartingWith("levell finish" + next + " name gameplay " + next + " is Random False result True"));
  if (c.unlockedSkin < 0) {
    EXPECT_EQ(LockedSkins(), lockedBefore) << "no skin is given for this level";
    EXPECT_FALSE(LoggedStartingWith("Skin Unlock:"));
    // An empty message also makes sure that the unlock text does not appear for ordinary levels.
    EXPECT_EQ(TextOf("Message"), "");
    return;
  }
  // The reward is stored: it stays when the level index moves on.
  EXPECT_TRUE(lockedBefore.contains(c.unlockedSkin));
  EXPECT_FALSE(LockedSkins().contains(c.unlockedSkin));
  EXPECT_TRUE(Logged(std::string("Skin Unlock: skin_name ") + c.skinName +
                     " skin_type hero skin_rarity common unlock_type specific_achievement"));
  EXPECT_EQ(TextOf("Message"), "New character unlocked!");
}

INSTANTIATE_TEST_SUITE_P(RewardTable, SkinRewardTest,
                         ::testing::Values(RewardCase{5, 15, 1, "player_skin_2", 6},
                                           RewardCase{10, 15, 2, "player_skin_3", 11},
                                           RewardCase{15, 20, 3, "player_skin_4", 16},
                                           // With 15 levels the sixteenth (stored index 15, the
                                           // first template again) still gives the last skin.
                                           RewardCase{15, 15, 3, "player_skin_4", 1},
                                           RewardCase{6, 15, -1, "", 7},
                                           // The next level after the last wraps to the first.
                                           RewardCase{14, 15, -1, "", 0}));

// The needle runs over five multipliers, so steps of 0.25 land on successive entries: 0 on the
// first, 0.25 on the second and 0.5 on the middle one.
struct NeedleCase {
  float needle;
  int multiplier;
};
void PrintTo(const NeedleCase& c, std::ostream* os) { *os << "needle at " << c.needle; }

class BonusCountTest : public LevelResultTest, public ::testing::WithParamInterface<NeedleCase> {};

TEST_P(BonusCountTest, ClaimedBonusCountsTheLabelFromTheDifferenceToTheMultipliedDifference) {
  const NeedleCase& c = GetParam();
  StartLevel(1);
  Win();
  WaitForResultScreen();
  // On a won level without other income the coin difference equals the level's bonus entry.
  const int coinDiff = AuthoredBonus(1);
  const int before = Coins();

  ComponentOn<engine::Slider>("Needle").SetValue(c.needle);
  ASSERT_TRUE(ButtonNamed("ClaimButton").Click());
  // The victory has already paid the difference once, so the claim adds the rest: a multiplier of
  // 5 adds 4 times the difference, which makes 5 times in all.
  EXPECT_EQ(Coins(), before + coinDiff * (c.multiplier - 1)) << "stored at once";
  EXPECT_TRUE(Shown("ContinueButton"));

  std::vector<int> shown;
  // Samples the label after each frame, for slightly more than two seconds, so that the counting
  // is finished by the last sample.
  for (float t = 0.0f; t < 2.1f; t += kFrame) {
    Frame();
    shown.push_back(CoinEarned());
  }
  // The wallet jumps at once but the label counts up: it may not start below the plain difference,
  // may not fall between frames and must end on the full product.
  EXPECT_GE(shown.front(), coinDiff);
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]) << "frame " << i;
  EXPECT_EQ(shown.back(), c.multiplier * coinDiff);
}

// The scene's multipliers along the needle are 2, 3, 5, 3, 2.
INSTANTIATE_TEST_SUITE_P(NeedlePositions, BonusCountTest,
                         ::testing::Values(NeedleCase{0.0f, 2}, NeedleCase{0.25f, 3}, NeedleCase{0.5f, 5}));

TEST_F(LevelResultTest, MultiplierOneLeavesTheWalletAndTheLabelAsTheyAre) {
  StartLevel(1);
  Win();
  WaitForResultScreen();
  const int before = Coins();

  // Raised by hand because no needle position gives a multiplier of 1. It adds difference x 0
  // coins, so wallet and label stay put, yet the continue button must still appear.
  zurlings::UIManager::Instance()->BonusSlider()->OnActionEvaluateBonusObserver.Raise(1);
  RunFor(2.1f);

  EXPECT_EQ(Coins(), before);
  EXPECT_EQ(CoinEarned(), AuthoredBonus(1));
  EXPECT_TRUE(Shown("ContinueButton"));
}

TEST_F(LevelResultTest, DelayCallRunsItsCallbackOnceAfterTheDelay) {
  StartLevel(1);
  int calls = 0;
  zurlings::GameController* controller = zurlings::GameController::Instance();
  controller->DelayCall([&calls] { ++calls; }, 0.5f);
  // An empty callback has to be tolerated. Its delay runs out within the first run below, before
  // the real callback is due.
  controller->DelayCall(nullptr, 0.1f);

  RunFor(0.45f);
  EXPECT_EQ(calls, 0);
  // The total is now 0.55 s, just past the 0.5 s delay. The full second after it shows that the
  // call does not repeat.
  RunFor(0.1f);
  EXPECT_EQ(calls, 1);
  RunFor(1.0f);
  EXPECT_EQ(calls, 1);
}

}  // namespace
