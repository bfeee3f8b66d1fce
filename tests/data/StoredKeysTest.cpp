/*
 * Pins the exact texts and values under which progress is stored, because a renamed key would
 * leave existing saves unread, and checks the coin balance in the loaded game on a fresh store and
 * across a scene reload.
 */
#include <gtest/gtest.h>

#include "data/CoinSystem.h"
#include "data/StoredKeys.h"
#include "support/GameSceneTest.h"

namespace {

namespace keys = zurlings::StoredKeys;

TEST(StoredKeys, KeyTextsAreTheStoredOnes) {
  EXPECT_EQ(keys::kLevelIndex, "LevelLoader");
  EXPECT_EQ(keys::kMergeTutorialFinished, "TutorialsMerge");
  EXPECT_EQ(keys::kGameplayTutorialFinished, "TutorialsGameplay");
  EXPECT_EQ(keys::kFlagSetValue, 69);
  EXPECT_EQ(keys::kSessionCount, "SESSION");
  EXPECT_EQ(keys::kFirstTime, "FirstTime");
  EXPECT_STREQ(zurlings::CoinSystem::kKey, "CoinSystem_key");
}

TEST(StoredKeys, BuiltKeysAppendPlainDecimals) {
  EXPECT_EQ(keys::CardLockKey("Fern23"), "Fern23IsLocked");
  EXPECT_EQ(keys::CellCategoryKey(0), "GridCellBackUpZurlingCategoryIdx0");
  EXPECT_EQ(keys::CellZurlingKey(1), "GridCellBackUpZurling_zurlingIdx1");
  EXPECT_EQ(keys::CellCategoryKey(12), "GridCellBackUpZurlingCategoryIdx12");
  // The index goes in with its sign and without padding: 12 ends in Idx12 and -1 in Idx-1.
  EXPECT_EQ(keys::CellZurlingKey(-1), "GridCellBackUpZurling_zurlingIdx-1");
}

using CoinWalletInTheGame = testing_support::GameSceneTest;

TEST_F(CoinWalletInTheGame, FreshStoreReadsThreeHundredWithoutWritingTheKey) {
  LoadGame();
  RunFor(1.0f);
  EXPECT_EQ(zurlings::CoinSystem::Instance().Coins(), 300);
  // Reading the balance must not store it, so the 300 is a fallback and not a saved value.
  EXPECT_FALSE(Store().HasKey(zurlings::CoinSystem::kKey));
}

TEST_F(CoinWalletInTheGame, TheBalanceOutlivesASceneReload) {
  LoadGame();
  zurlings::CoinSystem::Instance().SetCoins(1234);
  App().LoadScene(0);
  Frame();
  EXPECT_EQ(zurlings::CoinSystem::Instance().Coins(), 1234);
}

}  // namespace
