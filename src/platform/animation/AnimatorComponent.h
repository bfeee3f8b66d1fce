#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"

namespace engine {

template <class T>
class Fields;
class AnimationSystem;
class TypeRegistry;

// Plays an animation controller on its object. Authored in content as
//   {"type": "Animator", "Controller": "animation/Zurling"}
// where Controller is the resource path of the controller file. On Awake the
// controller is loaded (shared through the application's
// AnimatorControllerCache) and checked against the object: every event method
// the controller raises needs a receiver, i.e. a component on this same object
// whose content type declares the method with Fields<T>::Method. Faults throw
// ContentError naming the controller path and the object.
//
// While active and enabled, the scene's AnimationSystem advances it once per
// frame in game time (after Update, timers and tweens; before LateUpdate). An
// event calls the method on every live component of the object that declares
// it, enabled or not, in component order; once a receiver switches this
// animator off, the rest of that step's events are dropped.
class AnimatorComponent final : public Component, private AnimationEventSink {
 public:
  // Name of the type in content.
  static constexpr std::string_view kTypeName = "Animator";

  // The authored fields: "Controller", the controller's resource path.
  static void Describe(Fields<AnimatorComponent>& fields);

  // Resource path of the controller, as authored.
  const std::string& ControllerPath() const { return m_Controller; }
  // True once Awake has loaded the controller; until then every parameter
  // call below is ignored (setters return false, getters false, 0 or "").
  bool HasController() const { return m_Animator.has_value(); }

  // Parameters by name, as engine::Animator: unknown names and parameters of
  // another type are ignored (setters return false, getters false or 0).
  bool HasParameter(std::string_view name) const;
  bool SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  bool SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  // A trigger stays set until a transition that uses it is taken.
  bool SetTrigger(std::string_view name);
  bool ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;

  // The parameter's index, found once by name for the setters and getters below,
  // which skip the name lookup; none until Awake has loaded the controller, or when
  // the controller has no such parameter. The controller never changes after Awake,
  // so an index found on this component stays valid for this component.
  std::optional<std::size_t> FindParameter(std::string_view name) const;
  // Parameters by index, as engine::Animator: an index out of range or of another
  // type, or no controller yet, is ignored (setters return false, getters false or 0).
  bool SetBool(std::size_t parameter, bool value) { return m_Animator && m_Animator->SetBool(parameter, value); }
  bool GetBool(std::size_t parameter) const;
  bool SetInteger(std::size_t parameter, int value) { return m_Animator && m_Animator->SetInteger(parameter, value); }
  int GetInteger(std::size_t parameter) const;
  bool SetTrigger(std::size_t parameter) { return m_Animator && m_Animator->SetTrigger(parameter); }
  // Name of the state now playing; valid while this component lives.
  std::string_view CurrentStateName() const;

  // Loads and checks the controller (see above); throws ContentError on a fault,
  // std::logic_error when the scene has no AnimationSystem.
  void Awake() override;
  // Joins and leaves the scene's AnimationSystem.
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimationSystem;
  static constexpr std::size_t kNoSlot = std::numeric_limits<std::size_t>::max();

  // Moves the animation forward by step (Animator::StepOf of the frame's dt) and
  // delivers its events (AnimationSystem only).
  void AdvanceBy(double step) { m_Animator->AdvanceBy(step, *this); }
  void OnAnimationEvent(std::string_view method) override;
  bool HasReceiver(std::string_view method) const;

  std::string m_Controller;  // authored: resource path of the controller
  std::optional<Animator> m_Animator;
  const TypeRegistry* m_Types = nullptr;
  AnimationSystem* m_System = nullptr;
  std::size_t m_SystemSlot = kNoSlot;  // position in m_System's list while registered
};

}  // namespace engine
