#pragma once

#include <string>

namespace zurlings {

// Reports what happens in the game to the outside analytics services. Until those
// services are connected, each report writes its debug log line only.
class AnalyticsService {
 public:
  // A level was started (Battle pressed). levelName is reported in lower case.
  static void LevelStart(int levelNum, const std::string& levelName, bool levelRandom, const std::string& levelType);
  // A level ended; playTime in seconds, reported truncated toward zero.
  static void LevelFinish(int levelNum, const std::string& levelName, bool levelRandom, const std::string& levelType,
                          bool isWin, float playTime);
  // A trainer skin was unlocked.
  static void SkinUnlock(const std::string& skinName, const std::string& skinType, const std::string& skinRarity,
                         const std::string& unlockType);
};

}  // namespace zurlings
