#include "analytics/AnalyticsService.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Application.h"

namespace zurlings {

namespace {
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}
// Booleans print as the reports have always shown them.
const char* Truth(bool value) { return value ? "True" : "False"; }
}  // namespace

void AnalyticsService::LevelStart(int levelNum, const std::string& levelName, bool levelRandom,
                                  const std::string& /*levelType*/) {
  engine::DebugLog([&] { return "levell start" + std::to_string(levelNum) + " level name " + Lower(levelName) +
                   "  level random " + Truth(levelRandom); });
}

void AnalyticsService::LevelFinish(int levelNum, const std::string& levelName, bool levelRandom,
                                   const std::string& levelType, bool isWin, float playTime) {
  const auto seconds = static_cast<long long>(playTime);  // truncates toward zero
  engine::DebugLog([&] { return "levell finish" + std::to_string(levelNum) + " name " + Lower(levelName) + " is Random " +
                   Truth(levelRandom) + " result " + Truth(isWin) + " level type " + levelType + " time " +
                   std::to_string(seconds); });
}

void AnalyticsService::SkinUnlock(const std::string& skinName, const std::string& skinType,
                                  const std::string& skinRarity, const std::string& unlockType) {
  engine::DebugLog([&] { return "Skin Unlock: skin_name " + skinName + " skin_type " + skinType + " skin_rarity " + skinRarity +
                   " unlock_type " + unlockType; });
}

}  // namespace zurlings
