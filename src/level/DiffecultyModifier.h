#pragma once

#include "level/SceneInstance.h"
#include "platform/core/Component.h"

namespace zurlings {

// Strengthens rival crowds that are too weak against the player's crowd when a
// battle starts. Until the reinforcement draws exist it leaves the crowds as they are.
class DiffecultyModifier : public engine::Component, public SceneInstance<DiffecultyModifier> {
 public:
  void Awake() override { Publish(this); }
  void OnDestroy() override { Withdraw(this); }

  // hit_count: full hits of the player's crowd a rival must withstand; -1 draws one.
  void FixDiffecultyLevel(int hit_count);
};

}  // namespace zurlings
