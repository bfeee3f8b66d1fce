#pragma once

#include "platform/content/Fields.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace zurlings {

class Cult;

// A chest on the battle field. The first crowd whose trigger volume touches it opens
// it: the lid swings open, the player's crowd is paid its coins, and its balls drop
// from above it. A chest opens once. Its own object carries the collider.
class ChestBox final : public engine::Component {
 public:
  // Height above the chest at which dropped balls appear, in metres.
  static constexpr float kBallDropHeight = 6.0f;

  static void Describe(engine::Fields<ChestBox>& f);

  // Takes the lid's opening angle from the global parameters.
  void Start() override;

  bool IsOpen() const { return isOpen; }
  // Opens the chest for cult (nothing when already open): coins only for the
  // player's crowd, balls for anyone.
  void Open(Cult& cult);

  int CoinAmount() const { return m_CoinAmount; }
  int BallAmount() const { return m_BallAmount; }

 private:
  engine::Ref<engine::GameObject> m_pivot;
  float m_OpenAngle = 45.0f;  // degrees
  int m_CoinAmount = 0;
  int m_BallAmount = 0;
  engine::TemplateRef m_CoinPaticle;
  engine::TemplateRef m_BallParticle;
  engine::TemplateRef m_BallPrefabs;
  bool isOpen = false;
};

}  // namespace zurlings
