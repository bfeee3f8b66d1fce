/*
 * Fills in a world indicator's numbers and picture and switches between its four looks.
 * SetIndicatorType records the type, and MarcoUpdate reads it to decide whether the silhouette
 * follows the on-screen state.
 */
#include "hud/ObjectIndicator.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace zurlings {

namespace {

// Writes one number to several labels, skipping references that yield none.
void ShowNumber(const std::vector<engine::Ref<engine::Text>>& labels, int value) {
  const std::string text = std::to_string(value);
  for (const engine::Ref<engine::Text>& label : labels)
    if (engine::Text* t = label.Get()) t->SetText(text);
}

void SetLookActive(const engine::Ref<engine::GameObject>& look, bool active) {
  if (engine::GameObject* object = look.Get()) object->SetActive(active);
}

}  // namespace

void ObjectIndicator::Describe(engine::Fields<ObjectIndicator>& f) {
  f.Add("m_SilhouetteImg", &ObjectIndicator::m_SilhouetteImg)
      .Add("m_FightTexts", &ObjectIndicator::m_FightTexts)
      .Add("m_HealthTexts", &ObjectIndicator::m_HealthTexts)
      .Add("m_StrayBallCount", &ObjectIndicator::m_StrayBallCount)
      .Add("m_BallIDC_GO", &ObjectIndicator::m_BallIDC_GO)
      .Add("m_StrayIDC_GO", &ObjectIndicator::m_StrayIDC_GO)
      .Add("m_PlayerIDC_GO", &ObjectIndicator::m_PlayerIDC_GO)
      .Add("m_EnemyIDC_GO", &ObjectIndicator::m_EnemyIDC_GO)
      .Add("m_ArrowPivot", &ObjectIndicator::m_ArrowPivot)
      .Add("_idc_type", &ObjectIndicator::_idc_type);
}

void ObjectIndicator::SetSilhouette(const engine::Sprite& picture) {
  if (engine::Image* image = m_SilhouetteImg.Get()) image->SetSprite(picture);
}

void ObjectIndicator::SetBallCount(int count) {
  // Asked every frame for every stray; the cost changes only when a ball is thrown.
  if (m_ShownBallCount == count) return;
  // The count is remembered only after it was written, so a call without a label leaves the cache
  // alone and the next call tries again.
  engine::Text* label = m_StrayBallCount.Get();
  if (!label) return;
  label->SetText(std::to_string(count));
  m_ShownBallCount = count;
}

void ObjectIndicator::SetFightDamege(int damage) { ShowNumber(m_FightTexts, damage); }

void ObjectIndicator::SetHealth(int health) { ShowNumber(m_HealthTexts, health); }

void ObjectIndicator::SetIndicatorType(ObjectIndicatorType type) {
  // Remembered because MarcoUpdate acts on strays only.
  _idc_type = type;
  // All looks go off before one comes on, so exactly the chosen one remains, whatever was active
  // in content or from an earlier type.
  SetLookActive(m_BallIDC_GO, false);
  SetLookActive(m_StrayIDC_GO, false);
  SetLookActive(m_PlayerIDC_GO, false);
  SetLookActive(m_EnemyIDC_GO, false);
  switch (type) {
    case ObjectIndicatorType::BALL: SetLookActive(m_BallIDC_GO, true); break;
    case ObjectIndicatorType::STRAY: SetLookActive(m_StrayIDC_GO, true); break;
    case ObjectIndicatorType::ENEMY: SetLookActive(m_EnemyIDC_GO, true); break;
    case ObjectIndicatorType::PLAYER: SetLookActive(m_PlayerIDC_GO, true); break;
  }
}

void ObjectIndicator::MarcoUpdate(bool isInsideScreen) {
  // Other types leave the silhouette image as it is.
  if (_idc_type != ObjectIndicatorType::STRAY) return;
  // The silhouette shows only while the stray is off screen. This switches the image alone, not
  // its object, so the rest of the stray look stays visible.
  if (engine::Image* image = m_SilhouetteImg.Get()) image->SetEnabled(!isInsideScreen);
}

}  // namespace zurlings
