#pragma once

#include <string>
#include <vector>

#include "level/SceneInstance.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class GameObject;
class Text;
}

namespace zurlings {

class LevelInfoView;

// Decides what the scene shows for the stored level: the band's environment theme
// and pictures, the level number on the labels, and the level's own content, the
// template "levels/Gameplay <index> Variant" placed at the origin on the first frame.
// Levels come in bands of five (0-4, 5-9, 10-14); the fifth of each is a boss level.
class LevelLoader final : public engine::Component, public SceneInstance<LevelLoader> {
 public:
  static void Describe(engine::Fields<LevelLoader>& f);

  void Awake() override { Publish(this); }
  void Start() override;
  void OnDestroy() override { Withdraw(this); }

  // The stored level counter ("LevelLoader"), 0 when absent.
  static int RawLevelIdx();
  // The level to play: RawLevelIdx wrapped at GlobalParameters::TotalLevelCount (not
  // wrapped when that is 0 or there are no parameters). A negative stored value,
  // which the game never writes, plays as 0 and stays stored until the next victory.
  static int LevelIdx();
  // Stores value as the level counter, unwrapped.
  static void SetLevelIdx(int value);
  // "boss" on the boss levels 4, 9 and 14, "normal" on every other.
  static std::string GetLevelTypeForAnalytics();
  // "levels/Gameplay <levelIdx> Variant".
  static std::string TemplatePath(int levelIdx);
  // "Level <rawLevelIdx + 1>", the label players see.
  static std::string LevelLabel(int rawLevelIdx);

 private:
  void ShowBand(int levelIdx);
  void PlaceLevelContent(int levelIdx);

  // Unauthored: no label shows the level.
  std::vector<engine::Ref<engine::Text>> m_AllCoinUI;
  // The three band themes must be authored (null shows no theme for that band).
  engine::Ref<engine::GameObject> m_theme1;
  engine::Ref<engine::GameObject> m_theme2;
  engine::Ref<engine::GameObject> m_theme3;
  // One picture per band, in band order; unauthored: the pictures stay as authored.
  std::vector<engine::Sprite> levelEnvironmentImages;
  // Unauthored: no level pictures are shown.
  engine::Ref<LevelInfoView> levelInfoView;
};

}  // namespace zurlings
