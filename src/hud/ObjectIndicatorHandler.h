#pragma once

#include <vector>

#include "level/SceneInstance.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class GameObject;
}

namespace zurlings {

class Ball;
class Cult;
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

  // Registers a ball lying on the field; a second subscription is ignored.
  void SubscribeBall(Ball& ball);
  // Drops the ball's indicator; a ball that is not subscribed is ignored.
  void UnsubscribeBall(Ball& ball);
  bool IsBallSubscribed(const Ball& ball) const;
  // Registers a crowd with its card health and damage sums; a second one is ignored.
  void SubscribeCult(Cult& cult, int _health, int _damage);
  // Drops the crowd's indicator; a crowd that is not subscribed is ignored.
  void UnsubscribeCult(Cult& cult);
  bool IsCultSubscribed(const Cult& cult) const;
  // Re-shows every indicator (after a fight's focus ends).
  void FixAllHiddenIndicator() {}

  // Removes every indicator and forgets every subject.
  void UnSubAll();

  // Fight focus: while set, only the subjects whose objects are in HideExcepts show.
  bool HideAll = false;
  std::vector<engine::Ref<engine::GameObject>> HideExcepts;

 private:
  // Subscribed strays in subscription order; destroyed ones read as none.
  std::vector<engine::Ref<Zurling>> m_Zurlings;
  std::vector<engine::Ref<Ball>> m_Balls;
  std::vector<engine::Ref<Cult>> m_Cults;
};

}  // namespace zurlings
