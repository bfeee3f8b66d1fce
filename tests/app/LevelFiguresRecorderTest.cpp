/*
 * Plays one level to a forced win or loss under a recorder, then compares the JSON line it wrote
 * with figures read straight from the game. The recorder sees the game only when Observe is
 * called, so PlayTo calls it after the load, the battle start and the result, and calls Finish
 * before reading the file.
 */
#include "app/common/LevelFiguresRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/CoinSystem.h"
#include "data/StoredKeys.h"
#include "level/DiffecultyModifier.h"
#include "platform/TempDirectory.h"
#include "support/GameSceneTest.h"

namespace {

using zurlings::LevelFigures;
using zurlings::PlayerType;

class LevelFiguresRecorderTest : public testing_support::GameSceneTest {
 protected:
  LevelFiguresRecorderTest() : m_File(m_Folder.Path() / "figures.jsonl") {}

  // Plays level 1 (rivals, the merge tutorial done) to the result for side; the
  // recorder watches after the scene load, the battle start and the result.
  LevelFigures PlayTo(bool victory) {
    Store().SetInt(zurlings::StoredKeys::kLevelIndex, 1);
    Store().SetInt(zurlings::StoredKeys::kMergeTutorialFinished, zurlings::StoredKeys::kFlagSetValue);
    zurlings::LevelFiguresRecorder recorder(m_File);
    LoadGame();
    recorder.Observe(App());
    StartBattle();
    recorder.Observe(App());
    // Taken right at the battle start, before the two seconds of play and the defeat can change
    // the crowd or the coins.
    m_CrowdAtStart = static_cast<int>(zurlings::GameController::Instance()->PlayerCult()->Zurlings().size());
    m_Reinforcements = zurlings::DiffecultyModifier::Instance()->ReinforcementsAdded();
    m_CoinsAtStart = zurlings::CoinSystem::Instance().Coins();
    RunFor(2.0f);
    DefeatCrowdsOf(victory ? PlayerType::AI : PlayerType::CLIENT);
    RunFor(1.0f);
    recorder.Observe(App());
    EXPECT_EQ(Results(), std::vector<bool>{victory});
    recorder.Finish();
    std::vector<std::string> lines;
    std::ifstream in(m_File);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Throws because gtest's ASSERT macros need a function returning void, and lines[0] must not
    // be read from an empty list.
    if (lines.size() != 1) throw std::runtime_error("expected one line, got " + std::to_string(lines.size()));
    return zurlings::FromJsonLine(lines[0]);
  }

  // Must stay declared before m_File, whose path is built from it: members are initialised in
  // order of declaration.
  engine::TempDirectory m_Folder;
  std::filesystem::path m_File;
  int m_CrowdAtStart = 0;
  int m_Reinforcements = 0;
  int m_CoinsAtStart = 0;
};

TEST_F(LevelFiguresRecorderTest, AWonLevelIsOneLineWithItsCrowdReinforcementsCoinsAndTime) {
  const LevelFigures figures = PlayTo(true);
  EXPECT_EQ(figures.levelIndex, 1);
  EXPECT_TRUE(figures.won);
  EXPECT_GT(figures.crowdAtBattleStart, 0);
  EXPECT_EQ(figures.crowdAtBattleStart, m_CrowdAtStart);
  EXPECT_EQ(figures.reinforcements, m_Reinforcements);
  EXPECT_EQ(figures.coinsEarned, zurlings::CoinSystem::Instance().Coins() - m_CoinsAtStart);
  EXPECT_GT(figures.coinsEarned, 0) << "a victory pays";
  // PlayTo runs 2 s before the defeat and 1 s after it; counting that last second would give about
  // 3 and fail.
  EXPECT_NEAR(figures.battleSeconds, 2.0f, 0.1f) << "from the battle start to the defeat of the last rival";
}

TEST_F(LevelFiguresRecorderTest, ALostLevelCountsAsNotWon) {
  const LevelFigures figures = PlayTo(false);
  EXPECT_FALSE(figures.won);
  EXPECT_EQ(figures.levelIndex, 1);
}

TEST(LevelFiguresRecorder, AFileThatCannotBeWrittenIsNamed) {
  // The inner catch checks the message and rethrows, so that EXPECT_THROW still sees the
  // exception.
  EXPECT_THROW(
      {
        try {
          zurlings::LevelFiguresRecorder recorder("/nonexistent-folder/figures.jsonl");
        } catch (const std::runtime_error& e) {
          EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/figures.jsonl"), std::string::npos);
          throw;
        }
      },
      std::runtime_error);
}

}  // namespace
