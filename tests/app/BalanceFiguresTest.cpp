/*
 * Checks how figures of single level attempts become a balance page. Attempts are grouped by level
 * index and averaged, one attempt survives a trip through its JSON line, and the grouped figures
 * are drawn as HTML. The tests need no game running: they feed hand-made attempts in and compare
 * numbers or pieces of text.
 */
#include "app/common/BalanceFigures.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <string>

namespace {

using zurlings::LevelFigures;

// Steps one character past each match, so overlapping matches count too; for the tags searched
// here that makes no difference.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(BalanceFigures, SumsAttemptsByLevelIndex) {
  // Attempts of a level need not be wins: index 1 has one win in three, and its battle time is (30
  // + 50 + 10) / 3 = 30, lost attempts included.
  const std::vector<LevelFigures> attempts = {
      {0, true, 100, 2, 0, 10.0f}, {0, true, 120, 4, 0, 20.0f}, {1, false, 0, 3, 2, 30.0f},
      {1, true, 140, 5, 4, 50.0f}, {1, false, 0, 4, 0, 10.0f}};
  const auto byLevel = zurlings::SummariseByLevel(attempts);
  ASSERT_EQ(byLevel.size(), 2U);
  EXPECT_EQ(byLevel.at(0).attempts, 2);
  EXPECT_DOUBLE_EQ(byLevel.at(0).WinRate(), 1.0);
  EXPECT_DOUBLE_EQ(byLevel.at(0).meanCoinsEarned, 110.0);
  EXPECT_DOUBLE_EQ(byLevel.at(0).meanCrowdAtBattleStart, 3.0);
  EXPECT_DOUBLE_EQ(byLevel.at(1).WinRate(), 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(byLevel.at(1).meanReinforcements, 2.0);
  EXPECT_DOUBLE_EQ(byLevel.at(1).meanBattleSeconds, 30.0);
}

TEST(BalanceFigures, ALineReadsBackAsWrittenAndABrokenOneSaysWhy) {
  const LevelFigures written{7, true, 260, 9, 3, 41.5f};
  const LevelFigures read = zurlings::FromJsonLine(zurlings::ToJsonLine(written));
  EXPECT_EQ(read.levelIndex, 7);
  EXPECT_TRUE(read.won);
  EXPECT_EQ(read.coinsEarned, 260);
  EXPECT_EQ(read.crowdAtBattleStart, 9);
  EXPECT_EQ(read.reinforcements, 3);
  EXPECT_FLOAT_EQ(read.battleSeconds, 41.5f);
  // In turn: nothing, no JSON, JSON that is not an object, an object lacking fields, and a level
  // of the wrong type.
  for (const char* broken : {"", "not json", "[1, 2]", R"({"level": 1})", R"({"level": "one", "won": true,
       "coins_earned": 0, "crowd": 0, "reinforcements": 0, "battle_seconds": 0})"})
    EXPECT_THROW(zurlings::FromJsonLine(broken), std::runtime_error) << broken;
}

TEST(BalanceFigures, ThePageHasOnePlotPerFigureAndATableRowPerLevel) {
  const auto byLevel = zurlings::SummariseByLevel({{0, true, 100, 2, 0, 10.0f}, {1, false, 0, 3, 1, 20.0f}, {2, true, 50, 1, 0, 5.0f}});
  const std::string html = zurlings::BalanceReportHtml(byLevel, 8, 15);
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0U);
  EXPECT_EQ(Count(html, "<svg "), 5U);
  EXPECT_EQ(Count(html, "</svg>"), 5U);
  EXPECT_EQ(Count(html, "<tr>"), 4U) << "a heading row and one per level";
  EXPECT_EQ(Count(html, "<script"), 0U);
  EXPECT_EQ(Count(html, "http"), 5U) << "only the SVG name space, nothing to download";
  // Win rate bars: 100 %, 0 % and 100 % of the plot's height.
  EXPECT_NE(html.find("<title>level 2: 0</title>"), std::string::npos);
  // The page numbers levels from 1, so index 0 shows as level 1 and the lost attempt at index 1 as
  // level 2.
  EXPECT_NE(html.find("<title>level 1: 100</title>"), std::string::npos);
  EXPECT_TRUE(std::regex_search(html, std::regex("<td>1</td><td>1</td><td>1</td><td>100</td>")));
  EXPECT_EQ(html.find("stopped early"), std::string::npos);
  EXPECT_NE(zurlings::BalanceReportHtml(byLevel, 8, 15, 3).find("3 of the 8 campaigns stopped early"),
            std::string::npos);
}

}  // namespace
