/*
 * Exercises the way into a battle in the loaded game scene: what the first frame shows, what the
 * battle button switches on and off, and when the watch over the crowds may end a level. The level
 * index is stored before LoadGame. Battles start either through the button, with the one-second
 * hold timed step by step, or through StartBattle when only the outcome matters.
 */
#include <vector>

#include <gtest/gtest.h>

#include "data/StoredKeys.h"
#include "level/GameController.h"
#include "support/GameSceneTest.h"

namespace {

using testing_support::GameSceneTest;
using LevelStartTest = GameSceneTest;

TEST_F(LevelStartTest, FirstFrameHidesTheBattleFieldAndTheResultScreen) {
  LoadGame();

  EXPECT_FALSE(ObjectNamed("Gameplay").ActiveSelf());
  EXPECT_TRUE(ObjectNamed("BattleField").ActiveSelf()) << "shown whenever the battle root is";
  EXPECT_FALSE(ObjectNamed("WinObj").ActiveSelf());
  EXPECT_FALSE(ObjectNamed("LoseObj").ActiveSelf());
  EXPECT_FALSE(ObjectNamed("ContinueButton").ActiveSelf());
  EXPECT_FALSE(ObjectNamed("CoinEarnedGroup").ActiveSelf());
  EXPECT_TRUE(ObjectNamed("MergeUI").ActiveInHierarchy());
}

TEST_F(LevelStartTest, BattleButtonShowsTheBattleAndStartsItOneSecondLater) {
  Store().SetInt(zurlings::StoredKeys::kLevelIndex, 2);
  LoadGame();
  ReadyBoard();
  zurlings::GameController* controller = zurlings::GameController::Instance();
  std::vector<bool> results;
  // Collects each reported outcome, so the last comparison also proves that the defeat is reported
  // exactly once.
  controller->OnGameOverObservers.Add([&results](bool victory) { results.push_back(victory); });

  ASSERT_TRUE(ButtonNamed("BattleButton").Click());
  EXPECT_TRUE(ObjectNamed("Gameplay").ActiveSelf());
  EXPECT_TRUE(ObjectNamed("GameplayUI").ActiveSelf());
  EXPECT_FALSE(ObjectNamed("MergeUI").ActiveSelf());
  EXPECT_TRUE(Logged("levell start2 level name gameplay 2  level random False"));

  RunFor(0.1f);  // the crowd's Zurlings take their health from their cards on their first frame
  DefeatCrowdsOf(zurlings::PlayerType::CLIENT);  // while the battle is still held
  // 0.1 + 0.8 = 0.9 s after the click the hold still stands, so the beaten crowd does not count
  // yet; the next 0.2 s reach 1.1 s and pass it.
  RunFor(0.8f);
  EXPECT_TRUE(controller->Engage);
  EXPECT_TRUE(results.empty()) << "the crowd watch waits for the battle to start";
  RunFor(0.2f);
  EXPECT_FALSE(controller->Engage);
  EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(LevelStartTest, LevelWithoutRivalsIsWonOnTheFirstWatchedFrame) {
  LoadGame();
  ClearLevelContent();  // no rival crowd and no boss
  StartBattle();
  EXPECT_EQ(Results(), std::vector<bool>{true});
}

}  // namespace
