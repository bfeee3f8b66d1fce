#pragma once

#include "level/SceneInstance.h"
#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Text;
}

namespace zurlings {

// The label showing how many balls the player's crowd carries.
class BallCountUISync : public engine::Component, public SceneInstance<BallCountUISync> {
 public:
  static void Describe(engine::Fields<BallCountUISync>& f);

  void Awake() override { Publish(this); }
  void OnDestroy() override { Withdraw(this); }
  void Start() override { SetBallCount(0); }

  // Writes the count in plain decimal into the label (nothing without a label).
  void SetBallCount(int count);

 private:
  engine::Ref<engine::Text> m_BallCountertext;
};

}  // namespace zurlings
