#pragma once

#include "level/SceneInstance.h"
#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}

namespace zurlings {

class BonusSlider;

// Holds the result screen's widgets so that the level controller can reach them:
// the win and lose panels, Continue, the coins-earned label, the bonus panel and
// the backdrop; and the tap prompt of the boss duel.
class UIManager final : public engine::Component, public SceneInstance<UIManager> {
 public:
  static void Describe(engine::Fields<UIManager>& f);

  void Awake() override { Publish(this); }
  // Hides the backdrop and the tap prompt.
  void Start() override;
  void OnDestroy() override { Withdraw(this); }

  engine::GameObject* WinObj() const;
  engine::GameObject* LoseObj() const;
  engine::Button* Continue() const;
  zurlings::BonusSlider* BonusSlider() const;
  engine::Text* CoinEarned() const;
  // The prompt asking the player to tap during the boss duel.
  engine::GameObject* TapTap() const;
  // Shows or hides the result backdrop: its image, the glow, the star and the
  // coins-earned group (the label's parent), all alike.
  void SetShowBG(bool show);

 private:
  engine::Ref<engine::GameObject> m_WinObj;
  engine::Ref<engine::GameObject> m_LoseObj;
  engine::Ref<engine::Button> m_ContinueButton;
  engine::Ref<zurlings::BonusSlider> m_BonusSlider;
  engine::Ref<engine::Text> m_CoinEarned;
  engine::Ref<engine::Image> m_GameplayUiBG;
  engine::Ref<engine::GameObject> m_Glow;
  engine::Ref<engine::GameObject> m_Star;
  engine::Ref<engine::GameObject> m_Taptap;
};

}  // namespace zurlings
