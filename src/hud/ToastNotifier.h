#pragma once

#include <string>

#include "level/SceneInstance.h"
#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Tweens.h"

namespace engine {
class GameObject;
class Text;
}

namespace zurlings {

// Shows a one-line message on a panel that slides in, stays a while and slides out.
// A new message replaces the one on screen at once.
class ToastNotifier final : public engine::Component, public SceneInstance<ToastNotifier> {
 public:
  static void Describe(engine::Fields<ToastNotifier>& f);

  void Awake() override { Publish(this); }
  // Ends the running stage, so no stage outlives the notifier.
  void OnDestroy() override;

  // Shows _msg, holding the panel in place for _toastShowDelay seconds between the
  // slide in and the slide out (m_ToastDuration seconds each).
  void Notify(const std::string& _msg, float _toastShowDelay);

 private:
  void SlideIn(float holdSeconds);
  void Hold(float holdSeconds);
  void SlideOut();
  void PutAway();

  engine::Ref<engine::Text> m_Msg;
  engine::Ref<engine::GameObject> m_Parent;
  engine::Ref<engine::GameObject> m_Show;
  engine::Ref<engine::GameObject> m_Hide;
  float m_ToastDuration = 0.4f;  // seconds of each slide
  engine::Tween theTweener;
};

}  // namespace zurlings
