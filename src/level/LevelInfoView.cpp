/*
 * Colours the progress dots for the current level once, in Start, from the wrapped index that
 * LevelLoader::LevelIdx returns. The band pictures are only exposed through getters, for the
 * loader to fill in.
 */
#include "level/LevelInfoView.h"

#include <string>

#include "level/LevelLoader.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace zurlings {

namespace {
// Must equal the constant of the same name in LevelLoader.cpp, or dots and themes would change
// band at different levels.
constexpr int kLevelsPerBand = 5;
}  // namespace

void LevelInfoView::Describe(engine::Fields<LevelInfoView>& f) {
  f.Add("currentLevelImage", &LevelInfoView::currentLevelImage)
      .Add("nextLevelImage", &LevelInfoView::nextLevelImage)
      .Add("dots", &LevelInfoView::dots)
      .Add("completedColor", &LevelInfoView::completedColor)
      .Add("uncompltedColor", &LevelInfoView::uncompltedColor)
      .Add("nonBossImage", &LevelInfoView::nonBossImage);
}

engine::Image* LevelInfoView::CurrentLevelImage() const { return currentLevelImage.Get(); }
engine::Image* LevelInfoView::NextLevelImage() const { return nextLevelImage.Get(); }

void LevelInfoView::Start() {
  const int currentLevel = LevelLoader::LevelIdx();
  engine::DebugLog([&] { return "CCC currentLevel" + std::to_string(currentLevel); });
  // The end of the band: 5, or the smallest multiple of 5 above the level.
  const int endIndex = currentLevel < kLevelsPerBand ? kLevelsPerBand : (currentLevel / kLevelsPerBand + 1) * kLevelsPerBand;
  engine::DebugLog([&] { return "CCC endIndex " + std::to_string(endIndex); });
  // Level 7 gives end 10 and remaining 3, so dots 0 to 2 are coloured. Level 5 gives remaining 5
  // and only dot 0.
  const int remaining = endIndex - currentLevel;
  engine::DebugLog([&] { return "CCC remaingingCompletedIndex " + std::to_string(remaining); });

  engine::GameObject* nonBoss = nonBossImage.Get();
  if (nonBoss) nonBoss->SetActive(true);
  // The dots up to the current level's own, which is at position 5 - remaining.
  for (int i = 0; i <= kLevelsPerBand - remaining; ++i) {
    const auto dot = static_cast<size_t>(i);
    if (dot < dots.size() && dots[dot]) dots[dot]->SetColor(completedColor);
    // Position 4 is reached only on a band's last level, such as 4 or 9. The test does not depend
    // on that dot existing.
    if (i == kLevelsPerBand - 1 && nonBoss) nonBoss->SetActive(false);
  }
}

}  // namespace zurlings
