#pragma once

#include <cstdint>
#include <vector>

#include "level/SceneInstance.h"
#include "platform/content/Fields.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace engine {
class GameObject;
}

namespace zurlings {

class Ball;
class Cult;
class ObjectIndicator;
class Zurling;

// Keeps one on-screen indicator for every subscribed ball, stray and crowd. After
// each frame's updates it puts every indicator on its subject's screen point, kept
// inside a margin of the screen so that off-screen subjects show at the edge; ball
// indicators show only while their ball is off screen, a stray's silhouette too.
// During the player's fights (HideAll) only the fighting crowds' indicators show.
class ObjectIndicatorHandler final : public engine::Component, public SceneInstance<ObjectIndicatorHandler> {
 public:
  // Seconds, counted while indicators exist, during which indicators jump to their
  // place instead of gliding.
  static constexpr float kJumpPhase = 0.2f;

  static void Describe(engine::Fields<ObjectIndicatorHandler>& f);

  // Publishes the instance; refuses an indicator template without an ObjectIndicator.
  void Awake() override;
  void OnDestroy() override { Withdraw(this); }
  // Places every indicator (see the class comment).
  void LateUpdate() override;

  // Each Subscribe creates the subject's indicator, once: a second subscription of
  // the same subject is ignored. Each Unsubscribe destroys it; a subject that is not
  // subscribed is ignored.
  void SubscribeBall(Ball& ball);
  void UnsubscribeBall(Ball& ball);
  void SubscribeZurling(Zurling& zurling);
  void UnsubscribeZurling(Zurling& zurling);
  bool IsZurlingSubscribed(const Zurling& zurling) const;
  // A crowd shows the player's look when its trainer is the player's, the enemy's
  // otherwise, with the given sums of its members' health and damage; later totals
  // arrive through the crowd's health event.
  void SubscribeCult(Cult& cult, int _health, int _damage);
  void UnsubscribeCult(Cult& cult);

  // Unsubscribes every crowd, ball and stray (each list from its last entry), so
  // that no indicator is left.
  void UnSubAll();
  // Shows every indicator again once a fight is over (after HideAll was cleared).
  void FixAllHiddenIndicator();

  // The live indicators in creation order.
  const std::vector<engine::Ref<ObjectIndicator>>& Indicators() const { return m_AllIndicators; }

  // Fight focus: while true only the indicators of the subjects in HideExcepts show.
  bool HideAll = false;
  std::vector<engine::Ref<engine::GameObject>> HideExcepts;

 private:
  // A new indicator tracking target, as a child of the container; nullptr without a template.
  ObjectIndicator* CreateIndicator(engine::GameObject& target);
  // Destroys the first indicator tracking target, if any.
  void DestroyIndicatorOf(const engine::GameObject& target);
  // Drops the indicators whose subject was destroyed without unsubscribing, and the subject entries gone with them.
  // A frame in which nothing was destroyed since the last sweep, and nothing subscribed, has none to drop.
  void DropOrphans();

  engine::TemplateRef m_IndicatorPrefabs;
  engine::Ref<engine::GameObject> m_IndicatorParent;
  float m_SpacingX = 0.0f;  // share of the screen width
  float m_SpacingY = 0.0f;  // share of the screen height
  engine::Vec2 m_Offset{0.0f};  // pixels
  std::vector<engine::Ref<Ball>> m_ALlBalls;
  std::vector<engine::Ref<Zurling>> m_AllStray;
  std::vector<engine::Ref<Cult>> m_AllCults;
  std::vector<engine::Ref<ObjectIndicator>> m_AllIndicators;
  // The registry's unregistration count when the lists were last swept, and whether an
  // entry was added since (a subject not yet registered would read as gone at once).
  uint64_t m_SweptAtUnregistrations = 0;
  bool m_SweepDue = true;
  bool isFirstTime = true;
  float FirstTimerCountDown = 0.0f;  // seconds
};

}  // namespace zurlings
