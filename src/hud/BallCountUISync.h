#pragma once

#include "level/SceneInstance.h"
#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Text;
}

namespace zurlings {

// The battle label that shows how many balls the player's crowd carries. Only the
// player's crowd writes it.
class BallCountUISync final : public engine::Component, public SceneInstance<BallCountUISync> {
 public:
  static void Describe(engine::Fields<BallCountUISync>& f);

  void Awake() override { Publish(this); }
  // Starts at 0 balls.
  void Start() override;
  void OnDestroy() override { Withdraw(this); }

  // Shows the count in plain decimal.
  void SetBallCount(int count);

 private:
  engine::Ref<engine::Text> m_BallCountertext;
};

}  // namespace zurlings
