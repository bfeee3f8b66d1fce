#pragma once

#include <vector>

#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace engine {
class Button;
class GameObject;
class Slider;
class Text;
}

namespace zurlings {

// The reward multiplier panel offered after a won level: a needle swings along a
// slider; Claim reports the multiplier under the needle, Continue declines. Exactly
// one of the two events follows each Show.
class BonusSlider final : public engine::Component {
 public:
  static void Describe(engine::Fields<BonusSlider>& f);

  // Draws the needle's speed, hides the panel and hooks Claim and Continue.
  void Start() override;
  // Swings the needle while the panel is open.
  void Update() override;

  // Opens the panel and starts the needle from value 0 with a new speed.
  void Show();

  // Raised with the multiplier the player claimed.
  engine::Event<int> OnActionEvaluateBonusObserver;
  // Raised when the player declines the bonus.
  engine::Event<> OnActionCanceledBonusObserver;

 private:
  void OnClaim();
  void OnDecline();
  void DrawSpeed();
  void SetPanelActive(bool active);

  engine::Ref<engine::GameObject> m_Parent;
  engine::Ref<engine::Slider> m_Slider;
  // Multipliers along the slider, from value 0 to value 1.
  std::vector<int> m_BonusMultilplayers;
  // The labels showing the multipliers; authored, never written.
  std::vector<engine::Ref<engine::Text>> m_AllTextUI;
  engine::Ref<engine::Button> m_Claim;
  engine::Ref<engine::Button> m_Continue;
  float m_Speed = 1.0f;   // radians per second
  float m_Offset = 0.0f;  // radians
  bool engage = true;     // while true the needle stands still
  float m_timeCounter = 0.0f;  // seconds since Show
};

}  // namespace zurlings
