#pragma once

#include <optional>
#include <vector>

#include "hud/ObjectIndicatorType.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace zurlings {

class Zurling;

// One world indicator on the screen: a ball, a stray with its silhouette and the
// balls it still costs, or a crowd with its health and damage. It shows one of four
// looks; ObjectIndicatorHandler creates, places and destroys it.
class ObjectIndicator final : public engine::Component {
 public:
  static void Describe(engine::Fields<ObjectIndicator>& f);

  // The arrow's pivot; nothing in the game turns it.
  engine::GameObject* ArrowPivot() const { return m_ArrowPivot.Get(); }
  // The picture of the silhouette image.
  void SetSilhouette(const engine::Sprite& picture);
  // Shown by the stray's cost label, in plain decimal; the label is written only
  // when the count differs from the one it shows.
  void SetBallCount(int count);
  // Shown by every damage label, in plain decimal.
  void SetFightDamege(int damage);
  // Shown by every health label, in plain decimal.
  void SetHealth(int health);

  ObjectIndicatorType IndicatorType() const { return _idc_type; }
  // Stores the type and shows only its look; a value outside the four shows none.
  void SetIndicatorType(ObjectIndicatorType type);

  // A stray's silhouette shows exactly while the stray is off screen
  // (isInsideScreen false); other types ignore this.
  void MarcoUpdate(bool isInsideScreen);

  // The tracked subject's object; written once, when the subject subscribes.
  engine::Ref<engine::GameObject> Target;
  // A stray indicator's stray, whose ball cost it shows; written with Target.
  engine::Ref<Zurling> Stray;

 private:
  engine::Ref<engine::Image> m_SilhouetteImg;
  std::vector<engine::Ref<engine::Text>> m_FightTexts;
  std::vector<engine::Ref<engine::Text>> m_HealthTexts;
  engine::Ref<engine::Text> m_StrayBallCount;
  engine::Ref<engine::GameObject> m_BallIDC_GO;
  engine::Ref<engine::GameObject> m_StrayIDC_GO;
  engine::Ref<engine::GameObject> m_PlayerIDC_GO;
  engine::Ref<engine::GameObject> m_EnemyIDC_GO;
  engine::Ref<engine::GameObject> m_ArrowPivot;
  ObjectIndicatorType _idc_type = ObjectIndicatorType::BALL;
  std::optional<int> m_ShownBallCount;  // none until the cost label is first written
};

}  // namespace zurlings
