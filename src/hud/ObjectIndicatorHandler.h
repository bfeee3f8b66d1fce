#pragma once

#include <vector>

#include "level/SceneInstance.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zurlings {

class Zurling;

// Keeps an on-screen indicator for every subscribed ball, stray and crowd. For now
// it keeps the list of subscribed strays; the indicators themselves come later.
class ObjectIndicatorHandler : public engine::Component, public SceneInstance<ObjectIndicatorHandler> {
 public:
  void Awake() override { Publish(this); }
  void OnDestroy() override { Withdraw(this); }

  // Registers a stray for an indicator; a second subscription of the same stray is ignored.
  void SubscribeZurling(Zurling& zurling);
  // Drops the stray's indicator; a Zurling that is not subscribed is ignored.
  void UnsubscribeZurling(Zurling& zurling);
  bool IsZurlingSubscribed(const Zurling& zurling) const;

  // Removes every indicator and forgets every subject.
  void UnSubAll();

 private:
  // Subscribed strays in subscription order; destroyed ones read as none.
  std::vector<engine::Ref<Zurling>> m_Zurlings;
};

}  // namespace zurlings
