#pragma once

#include "level/SceneInstance.h"
#include "platform/core/Component.h"

namespace zurlings {

// Keeps an on-screen indicator for every subscribed ball, stray and crowd. Nothing
// subscribes yet, so there is never an indicator to remove.
class ObjectIndicatorHandler : public engine::Component, public SceneInstance<ObjectIndicatorHandler> {
 public:
  void Awake() override { Publish(this); }
  void OnDestroy() override { Withdraw(this); }

  // Removes every indicator and forgets every subject.
  void UnSubAll();
};

}  // namespace zurlings
