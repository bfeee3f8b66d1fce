#pragma once

#include "platform/animation/AnimatorControllerAsset.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Receives the animation events that a clip raises while an Animator advances.
class AnimationEventSink {
 public:
  virtual ~AnimationEventSink() = default;
  // Called during Animator::Advance, in clip order. `method` stays valid while
  // the controller asset lives. The receiver may set parameters on the
  // animator, but must not call Advance on it.
  virtual void OnAnimationEvent(std::string_view method) = 0;
};

// One running instance of a controller: parameter values, the current state
// and the time spent in it. A plain object; the owner advances it every frame.
//
// Each Advance(dt):
//  1. plays the current state's clip forward by dt * speed seconds and raises
//     every event whose time the clip passes (time in (before, after]), in
//     order; a looping clip raises each event once per loop it plays (at most
//     kMaxLoopsRaisedPerStep + 1 times in one step), a non-looping clip holds
//     its last frame and raises nothing more;
//  2. then checks transitions, those from "any" first and then the current
//     state's, in authored order, and takes the first whose conditions all
//     hold and, for a transition with exit time, whose state has played to
//     its exit time; at most one transition is taken per Advance;
//  3. a taken transition resets the triggers its conditions use, enters the
//     target at clip time 0 and raises the target's events at time 0 at once.
// Step time past the moment of the transition is not carried into the new
// state: transitions are instant and every state starts at 0. Parameters set
// between two steps, or by the sink during a step, are seen in step 2.
//
// A transition from "any" does not restart the state it targets while that
// state is current, unless it uses a trigger: setting a trigger again restarts
// the clip (repeated throws and attacks rely on this). A trigger stays set
// until a transition that uses it is taken.
//
// The initial state is the asset's default state at time 0; its events at
// time 0 are raised by the first Advance.
class Animator {
 public:
  // `controller` must not be null (std::invalid_argument otherwise); it is
  // shared and kept for the animator's lifetime.
  explicit Animator(std::shared_ptr<const AnimatorControllerAsset> controller);

  const AnimatorControllerAsset& Controller() const { return *m_Controller; }

  // Parameters by name. Unknown names and parameters of another type are
  // ignored: setters return false, getters return false or 0.
  bool HasParameter(std::string_view name) const;
  bool SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  bool SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  bool SetTrigger(std::string_view name);
  bool ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;

  // The same by index into Controller().Parameters(), without a name lookup.
  // An index out of range or of another type is ignored in the same way. The
  // setters are set every frame by many callers, so they are inlined.
  bool SetBool(std::size_t parameter, bool value) { return Set(parameter, AnimatorParameterType::Bool, value ? 1 : 0); }
  bool GetBool(std::size_t parameter) const;
  bool SetInteger(std::size_t parameter, int value) { return Set(parameter, AnimatorParameterType::Int, value); }
  int GetInteger(std::size_t parameter) const;
  bool SetTrigger(std::size_t parameter) { return Set(parameter, AnimatorParameterType::Trigger, 1); }
  bool ResetTrigger(std::size_t parameter);
  bool IsTriggerSet(std::size_t parameter) const;

  // Index into Controller().States() of the state now playing.
  std::size_t CurrentState() const { return m_State; }
  // Name of the state now playing; lives as long as the controller asset.
  const std::string& CurrentStateName() const;
  // Seconds spent in the current state since it was entered (unscaled by speed).
  float StateTime() const { return static_cast<float>(m_StateSeconds); }
  // Clip played in the current state in plays of the clip: 0.5 is halfway
  // through the first play, 2.0 two whole plays (for a non-looping clip too).
  float NormalizedTime() const;

  // Moves time forward by `dt` seconds (negative or not-a-number counts as 0)
  // and delivers the events raised to `sink`. Does not allocate. Every animator
  // advances every frame, and in most frames its state raises nothing and has no
  // transition to check (see m_Quiet), so that case is inlined.
  void Advance(float dt, AnimationEventSink& sink) { AdvanceBy(StepOf(dt), sink); }
  // The step Advance(dt) takes: dt as a double, 0 for a negative or not-a-number dt.
  static double StepOf(float dt) { return std::isfinite(dt) && dt > 0.0f ? static_cast<double>(dt) : 0.0; }
  // Advance(dt) with its step StepOf(dt) taken already (once for a frame's animators).
  void AdvanceBy(double step, AnimationEventSink& sink) {
    m_StateSeconds += step;
    m_ClipSeconds += step * m_StateSpeed;
    if (m_StateRaises || !(m_Quiet && m_ClipSeconds < m_QuietUntil)) AfterClipMoved(sink);
  }

 private:
  // A step that plays more whole loops than this raises each event at most
  // this many more times: a hitch guard, so that a huge dt on a short clip
  // cannot stall the frame. The clip position stays exact.
  static constexpr std::uint64_t kMaxLoopsRaisedPerStep = 16;

  // Index of the named parameter, or one past the last when there is none.
  std::size_t IndexOf(std::string_view name) const;
  bool IsOfType(std::size_t parameter, AnimatorParameterType type) const {
    return parameter < m_Values.size() && m_Controller->Parameters()[parameter].type == type;
  }
  // Writes value when the parameter is of the type; false (nothing written) otherwise.
  bool Set(std::size_t parameter, AnimatorParameterType type, int value) {
    if (!IsOfType(parameter, type)) return false;
    Write(parameter, value);
    return true;
  }
  bool ConditionHolds(const AnimatorCondition& condition) const;
  bool CanTake(const AnimatorTransition& transition, bool fromAnyState) const;
  const AnimatorTransition* FindTransition() const;
  // Clip seconds at which the transition's exit time is reached in the current state.
  double ExitSeconds(const AnimatorTransition& transition) const;
  // The nearest exit time, in clip seconds, of the transitions checked in the current
  // state that the clip has not reached yet; infinity when there is none.
  double NextExitSeconds() const;
  // Writes a parameter's value; a new value lets the transitions be checked again.
  void Write(std::size_t parameter, int value) {
    if (m_Values[parameter] == value) return;
    m_Values[parameter] = value;
    m_Quiet = false;
  }
  void Enter(const AnimatorTransition& transition, AnimationEventSink& sink);
  // Steps 1 to 3 of Advance once the clip has moved: the events played, then the transitions.
  void AfterClipMoved(AnimationEventSink& sink);
  // Keeps m_StateSpeed and m_StateRaises for the state now current.
  void TakeStateFigures();
  // The events of the current state, which has some, that the clip has played past.
  void RaiseEventsPlayed(AnimationEventSink& sink);
  void RaiseEventsUpTo(float clipTime, AnimationEventSink& sink);

  std::shared_ptr<const AnimatorControllerAsset> m_Controller;
  std::vector<int> m_Values;  // one per parameter; bools and triggers are 0 or 1
  std::size_t m_State = 0;
  double m_StateSpeed = 1.0;   // the current state's speed
  bool m_StateRaises = false;  // the current state has events
  double m_StateSeconds = 0.0;    // real seconds in the current state
  double m_ClipSeconds = 0.0;     // clip seconds played in the current state, across loops
  std::uint64_t m_EventLoop = 0;  // loop that m_NextEvent belongs to
  std::size_t m_NextEvent = 0;    // first event of m_EventLoop not yet raised
  // Set when a check found no transition to take: until a parameter takes a new value,
  // the state changes or the clip reaches m_QuietUntil (clip seconds), every check
  // would find none again (conditions read only the parameters and the state), so
  // Advance skips them.
  bool m_Quiet = false;
  double m_QuietUntil = 0.0;
};

}  // namespace engine
