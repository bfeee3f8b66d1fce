/*
 * A toast is a chain of three tweens on one panel: each stage's completion callback starts the
 * next, from slide in through hold to slide out, and the last callback puts the panel at the
 * hidden spot. theTweener holds the running stage alone, so killing it stops everything that would
 * have followed. With 0.4 s slides and a delay of 2, a toast lasts 2.8 s. A stage that finds its
 * panel or marker gone returns, which ends the chain there.
 */
#include "hud/ToastNotifier.h"

#include "platform/content/FieldCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Text.h"

namespace zurlings {

void ToastNotifier::Describe(engine::Fields<ToastNotifier>& f) {
  f.Add("m_Msg", &ToastNotifier::m_Msg)
      .Add("m_Parent", &ToastNotifier::m_Parent)
      .Add("m_Show", &ToastNotifier::m_Show)
      .Add("m_Hide", &ToastNotifier::m_Hide)
      .Add("m_ToastDuration", &ToastNotifier::m_ToastDuration);
}

void ToastNotifier::OnDestroy() {
  // The stage callbacks capture this as a plain pointer, so none may fire after the notifier is
  // gone.
  theTweener.Kill();
  Withdraw(this);
}

void ToastNotifier::Notify(const std::string& _msg, float _toastShowDelay) {
  // The running stage is dropped with the rest of its chain.
  theTweener.Kill();
  theTweener = {};
  if (engine::Text* label = m_Msg.Get()) label->SetText(_msg);
  // A replaced toast can leave the panel midway; every slide in has to start from the hidden spot.
  PutAway();
  SlideIn(_toastShowDelay);
}

void ToastNotifier::SlideIn(float holdSeconds) {
  engine::GameObject* panel = m_Parent.Get();
  const engine::GameObject* shown = m_Show.Get();
  if (!panel || !shown) return;
  theTweener = GetScene().Tweens().Move(*panel, shown->Position(), m_ToastDuration);
  theTweener.SetEase(engine::Ease::OutBack).OnComplete([this, holdSeconds] { Hold(holdSeconds); });
}

void ToastNotifier::Hold(float holdSeconds) {
  engine::GameObject* panel = m_Parent.Get();
  const engine::GameObject* shown = m_Show.Get();
  if (!panel || !shown) return;
  // The panel already stands at this spot, so the tween serves as the hold's timer.
  theTweener = GetScene().Tweens().Move(*panel, shown->Position(), holdSeconds);
  theTweener.OnComplete([this] { SlideOut(); });
}

void ToastNotifier::SlideOut() {
  engine::GameObject* panel = m_Parent.Get();
  const engine::GameObject* hidden = m_Hide.Get();
  if (!panel || !hidden) return;
  theTweener = GetScene().Tweens().Move(*panel, hidden->Position(), m_ToastDuration);
  theTweener.SetEase(engine::Ease::InBack).OnComplete([this] { PutAway(); });
}

void ToastNotifier::PutAway() {
  engine::GameObject* panel = m_Parent.Get();
  const engine::GameObject* hidden = m_Hide.Get();
  if (panel && hidden) panel->SetPosition(hidden->Position());
}

}  // namespace zurlings
