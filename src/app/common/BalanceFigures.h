#pragma once

#include <map>
#include <string>
#include <vector>

namespace zurlings {

// What one autoplayed level showed a designer.
struct LevelFigures {
  int levelIndex = 0;           // the stored level counter when Battle was pressed
  bool won = false;
  int coinsEarned = 0;          // wallet after the level less wallet before it
  int crowdAtBattleStart = 0;   // members of the player's crowd when the battle began
  int reinforcements = 0;       // Zurlings the difficulty modifier added to rivals
  float battleSeconds = 0.0f;   // game time from Battle to the result
};

// The figures of every level attempt at one level index, over all runs.
struct LevelSummary {
  int attempts = 0;
  int wins = 0;
  double meanCoinsEarned = 0;
  double meanCrowdAtBattleStart = 0;
  double meanReinforcements = 0;
  double meanBattleSeconds = 0;
  double WinRate() const { return attempts > 0 ? static_cast<double>(wins) / attempts : 0.0; }
};

// Sums the attempts of many runs by level index, in index order.
std::map<int, LevelSummary> SummariseByLevel(const std::vector<LevelFigures>& attempts);

// One JSON object per line: {"level":..,"won":..,"coins_earned":..,"crowd":..,
// "reinforcements":..,"battle_seconds":..}.
std::string ToJsonLine(const LevelFigures& figures);
// The figures of one line written by ToJsonLine; throws std::runtime_error naming
// what is wrong when the line is not one.
LevelFigures FromJsonLine(const std::string& line);

// A self-contained HTML page (no script, nothing to download): one SVG plot per
// figure over the level index, then a table of the same figures. runs and levels
// are named in the heading, with the campaigns whose player gave up on a level
// (stoppedEarly of runs) when there are any.
std::string BalanceReportHtml(const std::map<int, LevelSummary>& byLevel, int runs, int levels,
                              int stoppedEarly = 0);

}  // namespace zurlings
