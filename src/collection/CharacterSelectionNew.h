#pragma once

#include "level/SceneInstance.h"
#include "platform/core/Component.h"

namespace zurlings {

// The trainer-skin browser. For now it knows the skin rewards only by their index.
class CharacterSelectionNew : public engine::Component, public SceneInstance<CharacterSelectionNew> {
 public:
  void Awake() override { Publish(this); }
  void OnDestroy() override { Withdraw(this); }

  // Unlocks the trainer skin at _idx of the skin list (0-based).
  void UnlockPlayer(int _idx);
};

}  // namespace zurlings
