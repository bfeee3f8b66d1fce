/*
 * Turns the stored level index into what the scene shows: a theme, band pictures, a level label
 * and the level's own content. Start reads the raw index, wraps it through LevelIdx, and passes
 * the wrapped value to ShowBand and PlaceLevelContent, while the label keeps the raw one. The
 * static index functions work without a loader instance, and LevelInfoView uses them too.
 */
#include "level/LevelLoader.h"

#include <string>

#include "data/StoredKeys.h"
#include "level/GlobalParameters.h"
#include "level/LevelInfoView.h"
#include "platform/content/AssetLoader.h"
#include "platform/content/Template.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace zurlings {

namespace {

constexpr int kLevelsPerBand = 5;
constexpr int kBandCount = 3;

// One band of five levels: its theme object and the pictures of this band and the next.
struct Band {
  engine::GameObject* theme;
  size_t currentPicture;
  size_t nextPicture;
};

void ShowPicture(engine::Image* image, const std::vector<engine::Sprite>& pictures, size_t index) {
  // A picture missing from the list leaves the image as authored.
  if (image && index < pictures.size()) image->SetSprite(pictures[index]);
}

}  // namespace

void LevelLoader::Describe(engine::Fields<LevelLoader>& f) {
  f.Add("m_AllCoinUI", &LevelLoader::m_AllCoinUI)
      .Add("m_theme1", &LevelLoader::m_theme1)
      .Required()
      .Add("m_theme2", &LevelLoader::m_theme2)
      .Required()
      .Add("m_theme3", &LevelLoader::m_theme3)
      .Required()
      .Add("levelEnvironmentImages", &LevelLoader::levelEnvironmentImages)
      .Add("levelInfoView", &LevelLoader::levelInfoView);
}

int LevelLoader::RawLevelIdx() {
  return engine::Application::Current().Store().GetInt(StoredKeys::kLevelIndex, 0);
}

int LevelLoader::LevelIdx() {
  const int raw = RawLevelIdx();
  // Handled before the modulo, because % keeps the sign in C++ and would yield a negative index.
  if (raw < 0) return 0;
  const GlobalParameters* parameters = GlobalParameters::Instance();
  const int count = parameters ? parameters->TotalLevelCount : 0;
  // With 20 levels, a stored 23 gives 3. The zero test also prevents a division by zero when no
  // parameters are published.
  return count != 0 ? raw % count : raw;
}

void LevelLoader::SetLevelIdx(int value) {
  engine::Application::Current().Store().SetInt(StoredKeys::kLevelIndex, value);
}

std::string LevelLoader::GetLevelTypeForAnalytics() {
  const int levelIdx = LevelIdx();
  // Within the 15 themed levels, indices 4, 9 and 14 are bosses; from 15 on every level counts as
  // normal, even 19.
  const bool boss = levelIdx < kLevelsPerBand * kBandCount && levelIdx % kLevelsPerBand == kLevelsPerBand - 1;
  return boss ? "boss" : "normal";
}

std::string LevelLoader::TemplatePath(int levelIdx) { return "levels/Gameplay " + std::to_string(levelIdx) + " Variant"; }

std::string LevelLoader::LevelLabel(int rawLevelIdx) {
  // Widened before adding 1, so the largest int does not overflow.
  return "Level " + std::to_string(static_cast<long long>(rawLevelIdx) + 1);
}

void LevelLoader::Start() {
  const int raw = RawLevelIdx();
  if (raw < 0)
    engine::Application::Current().Log().Write("The stored level index " + std::to_string(raw) + " under \"" + std::string(StoredKeys::kLevelIndex) +
                     "\" is negative; playing level index 0");
  const int levelIdx = LevelIdx();
  ShowBand(levelIdx);
  // The label uses the raw index so that the number keeps rising after the content wraps: a stored
  // 23 reads "Level 24" even when level 3 is placed.
  const std::string label = LevelLabel(raw);
  for (const engine::Ref<engine::Text>& text : m_AllCoinUI)
    if (text) text->SetText(label);
  PlaceLevelContent(levelIdx);
}

void LevelLoader::ShowBand(int levelIdx) {
  // All themes go off first, so at most the chosen one is left on, whatever was authored active.
  for (const auto* theme : {&m_theme1, &m_theme2, &m_theme3})
    if (engine::GameObject* object = theme->Get()) object->SetActive(false);
  if (levelIdx < 0 || levelIdx >= kLevelsPerBand * kBandCount) return;  // no theme, pictures as authored

  // The third band names picture 0 as its next, closing the circle. Level 7 falls in band 7 / 5 =
  // 1, which takes m_theme2 and pictures 1 and 2.
  const Band bands[kBandCount] = {{m_theme1.Get(), 0, 1}, {m_theme2.Get(), 1, 2}, {m_theme3.Get(), 2, 0}};
  const Band& band = bands[levelIdx / kLevelsPerBand];
  if (const LevelInfoView* view = levelInfoView.Get()) {
    ShowPicture(view->CurrentLevelImage(), levelEnvironmentImages, band.currentPicture);
    ShowPicture(view->NextLevelImage(), levelEnvironmentImages, band.nextPicture);
  }
  if (band.theme) band.theme->SetActive(true);
}

void LevelLoader::PlaceLevelContent(int levelIdx) {
  // A missing template places nothing; a broken one is a content error.
  engine::TemplateRef level = engine::Application::Current().Assets().TryLoadTemplate(TemplatePath(levelIdx));
  // A template that is a whole scene is skipped just like a missing one.
  if (!level || level.Get()->IsScene()) return;
  if (engine::GameObject* placed = GetScene().Instantiate(level)) placed->SetPosition(engine::Vec3(0.0f));
}

}  // namespace zurlings
