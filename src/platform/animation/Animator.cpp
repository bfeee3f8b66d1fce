/*
 * Runs the state machine of one controller asset: clip time, the events it passes and the
 * transitions between states. AfterClipMoved raises the events due, then looks for a transition
 * and enters at most one per call. The asset is shared and read-only; parameter values, current
 * state and times are held here. When no transition fits, m_Quiet and m_QuietUntil put off the
 * next search until an exit time can change the answer.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace engine {

Animator::Animator(std::shared_ptr<const AnimatorControllerAsset> controller)
    : m_Controller(std::move(controller)) {
  if (!m_Controller) throw std::invalid_argument("Animator needs a controller asset");
  m_State = m_Controller->DefaultState();
  TakeStateFigures();
  // One int per parameter, in the controller's order, so a parameter's index there is also its
  // index in m_Values.
  m_Values.reserve(m_Controller->Parameters().size());
  for (const AnimatorParameter& parameter : m_Controller->Parameters()) {
    m_Values.push_back(parameter.defaultValue);
  }
}

std::size_t Animator::IndexOf(std::string_view name) const {
  // An unknown name gives m_Values.size(), one past the last valid index, which is how
  // HasParameter recognises it.
  return m_Controller->FindParameter(name).value_or(m_Values.size());
}

bool Animator::HasParameter(std::string_view name) const { return IndexOf(name) < m_Values.size(); }
bool Animator::SetBool(std::string_view name, bool value) { return SetBool(IndexOf(name), value); }
bool Animator::GetBool(std::string_view name) const { return GetBool(IndexOf(name)); }
bool Animator::SetInteger(std::string_view name, int value) { return SetInteger(IndexOf(name), value); }
int Animator::GetInteger(std::string_view name) const { return GetInteger(IndexOf(name)); }
bool Animator::SetTrigger(std::string_view name) { return SetTrigger(IndexOf(name)); }
bool Animator::ResetTrigger(std::string_view name) { return ResetTrigger(IndexOf(name)); }
bool Animator::IsTriggerSet(std::string_view name) const { return IsTriggerSet(IndexOf(name)); }

bool Animator::GetBool(std::size_t parameter) const {
  return IsOfType(parameter, AnimatorParameterType::Bool) && m_Values[parameter] != 0;
}

int Animator::GetInteger(std::size_t parameter) const {
  return IsOfType(parameter, AnimatorParameterType::Int) ? m_Values[parameter] : 0;
}

bool Animator::ResetTrigger(std::size_t parameter) {
  if (!IsOfType(parameter, AnimatorParameterType::Trigger)) return false;
  Write(parameter, 0);
  return true;
}

bool Animator::IsTriggerSet(std::size_t parameter) const {
  return IsOfType(parameter, AnimatorParameterType::Trigger) && m_Values[parameter] != 0;
}

const std::string& Animator::CurrentStateName() const { return m_Controller->States()[m_State].name; }

float Animator::NormalizedTime() const {
  // Not wrapped for loops: a 2-second clip at 5 seconds gives 2.5.
  return static_cast<float>(m_ClipSeconds / static_cast<double>(m_Controller->States()[m_State].length));
}

// Copies figures of the current state, so it must run after every change of m_State, as the
// constructor and Enter do.
void Animator::TakeStateFigures() {
  const AnimatorStateDescription& state = m_Controller->States()[m_State];
  m_StateSpeed = static_cast<double>(state.speed);
  m_StateRaises = !state.events.empty();
}

void Animator::AfterClipMoved(AnimationEventSink& sink) {
  // Most states raise nothing: no loop to count, and the loop count is only kept for
  // raising (entering a state starts it afresh).
  if (m_StateRaises) RaiseEventsPlayed(sink);
  // Without a parameter change, only a passing exit time can make a transition possible. Code that
  // changes m_Values must therefore clear m_Quiet, or a condition that has become true would go
  // unnoticed until then.
  if (m_Quiet && m_ClipSeconds < m_QuietUntil) return;
  if (const AnimatorTransition* transition = FindTransition()) {
    Enter(*transition, sink);
  } else {
    m_Quiet = true;
    m_QuietUntil = NextExitSeconds();
  }
}

void Animator::RaiseEventsPlayed(AnimationEventSink& sink) {
  const AnimatorStateDescription& state = m_Controller->States()[m_State];
  const double length = static_cast<double>(state.length);
  if (!state.loop) {
    RaiseEventsUpTo(static_cast<float>(std::min(m_ClipSeconds, length)), sink);
    return;
  }
  // fmod is exact, so the position in the loop never drifts however long the state plays.
  const double position = std::fmod(m_ClipSeconds, length);
  // Rounded because the division may land just beside a whole number. For a 0.5-second loop at 1.3
  // seconds, position is 0.3 and loop is 2.
  const auto loop = static_cast<std::uint64_t>(std::llround((m_ClipSeconds - position) / length));
  // After a very long step, the events of the oldest loops are dropped rather than raised in one
  // burst.
  if (loop - m_EventLoop > kMaxLoopsRaisedPerStep) {
    m_EventLoop = loop - kMaxLoopsRaisedPerStep;
    m_NextEvent = 0;
  }
  // Finishes each loop passed before starting the next. In a 1-second loop with events at 0.2 and
  // 0.9, moving from 0.5 to 1.3 raises 0.9 here and then 0.2 below.
  while (m_EventLoop < loop) {
    RaiseEventsUpTo(state.length, sink);
    ++m_EventLoop;
    m_NextEvent = 0;
  }
  RaiseEventsUpTo(static_cast<float>(position), sink);
}

void Animator::RaiseEventsUpTo(float clipTime, AnimationEventSink& sink) {
  const std::vector<AnimationEventKey>& events = m_Controller->States()[m_State].events;
  const std::vector<std::string>& methods = m_Controller->EventMethods();
  // Relies on events being sorted by time: the first later one ends the scan. An event exactly at
  // clipTime is raised, and m_NextEvent keeps it from being raised again in the same loop.
  while (m_NextEvent < events.size() && events[m_NextEvent].time <= clipTime) {
    sink.OnAnimationEvent(methods[events[m_NextEvent].method]);
    ++m_NextEvent;
  }
}

bool Animator::ConditionHolds(const AnimatorCondition& condition) const {
  const int value = m_Values[condition.parameter];
  switch (condition.mode) {
    case AnimatorConditionMode::Trigger:
    case AnimatorConditionMode::True:
      return value != 0;
    case AnimatorConditionMode::False:
      return value == 0;
    case AnimatorConditionMode::Equals:
      return value == condition.value;
    case AnimatorConditionMode::NotEqual:
      return value != condition.value;
    case AnimatorConditionMode::Greater:
      return value > condition.value;
    case AnimatorConditionMode::Less:
      return value < condition.value;
  }
  return false;
}

bool Animator::CanTake(const AnimatorTransition& transition, bool fromAnyState) const {
  // Without this, an any-state transition whose Bool stays true would restart its own target state
  // over and over. A trigger is used up on entry, so it may restart the state.
  if (fromAnyState && transition.target == m_State && !transition.usesTrigger) return false;
  if (transition.hasExitTime && m_ClipSeconds < ExitSeconds(transition)) return false;
  for (const AnimatorCondition& condition : transition.conditions) {
    if (!ConditionHolds(condition)) return false;
  }
  return true;
}

// The order is the priority: any-state transitions come before the state's own, and in each list
// the first that can be taken wins.
const AnimatorTransition* Animator::FindTransition() const {
  for (const AnimatorTransition& transition : m_Controller->AnyStateTransitions()) {
    if (CanTake(transition, true)) return &transition;
  }
  for (const AnimatorTransition& transition : m_Controller->States()[m_State].transitions) {
    if (CanTake(transition, false)) return &transition;
  }
  return nullptr;
}

double Animator::ExitSeconds(const AnimatorTransition& transition) const {
  // exitTime is a fraction of the clip length: 0.75 of a 2-second clip is 1.5 seconds, and 1.5 is
  // 3 seconds, halfway through the second loop.
  return static_cast<double>(transition.exitTime) * static_cast<double>(m_Controller->States()[m_State].length);
}

double Animator::NextExitSeconds() const {
  double next = std::numeric_limits<double>::infinity();
  auto consider = [&](const std::vector<AnimatorTransition>& transitions) {
    for (const AnimatorTransition& transition : transitions) {
      if (!transition.hasExitTime) continue;
      const double exitSeconds = ExitSeconds(transition);
      // Exit times already reached were open to FindTransition, so only later ones matter.
      // Infinity means that no passing of time alone will open a transition.
      if (exitSeconds > m_ClipSeconds) next = std::min(next, exitSeconds);
    }
  };
  consider(m_Controller->AnyStateTransitions());
  consider(m_Controller->States()[m_State].transitions);
  return next;
}

void Animator::Enter(const AnimatorTransition& transition, AnimationEventSink& sink) {
  for (const AnimatorCondition& condition : transition.conditions) {
    // Uses up only the triggers of the transition taken; others stay set for a later one.
    if (condition.mode == AnimatorConditionMode::Trigger) m_Values[condition.parameter] = 0;
  }
  m_State = transition.target;
  TakeStateFigures();
  m_StateSeconds = 0.0;
  m_ClipSeconds = 0.0;
  m_EventLoop = 0;
  m_NextEvent = 0;
  m_Quiet = false;
  // Comes after the resets, so events at time 0 are raised on entry and counted as raised for the
  // new state.
  RaiseEventsUpTo(0.0f, sink);
}

}  // namespace engine
