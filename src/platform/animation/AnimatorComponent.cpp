/*
 * Ties an Animator to an object in a scene: loads the authored controller, passes parameter calls
 * on to the Animator and turns its events into method calls on the object's components. Awake
 * creates the Animator as its last step, so before that, or after a failed Awake, parameter calls
 * are ignored and OnEnable registers nothing. Once registered, the component is advanced by
 * AnimationSystem, and the events raised come back through OnAnimationEvent, which finds receivers
 * by method name in the type registry that Awake stored.
 */
#include "platform/animation/AnimatorComponent.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/AnimatorControllerCache.h"
#include "platform/content/ContentError.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace engine {

namespace {

// The field as content errors name it, "Type.Field" like the template loader does.
const std::string kControllerField = std::string(AnimatorComponent::kTypeName) + ".Controller";

// "Level/Zurlings/Zurling": the object's place in the scene, for error messages.
std::string PathOf(const GameObject& object) {
  std::string path = object.Name();
  // Each step puts one parent in front: Zurling, then Zurlings/Zurling, then
  // Level/Zurlings/Zurling. An object without a parent gives just its own name.
  for (const GameObject* parent = object.Parent(); parent; parent = parent->Parent())
    path = parent->Name() + "/" + path;
  return path;
}

}  // namespace

void AnimatorComponent::Describe(Fields<AnimatorComponent>& fields) {
  // Keep this key equal to the one in kControllerField, which error messages show.
  fields.Add("Controller", &AnimatorComponent::m_Controller);
}

bool AnimatorComponent::HasParameter(std::string_view name) const {
  return m_Animator && m_Animator->HasParameter(name);
}
bool AnimatorComponent::SetBool(std::string_view name, bool value) {
  return m_Animator && m_Animator->SetBool(name, value);
}
bool AnimatorComponent::GetBool(std::string_view name) const { return m_Animator && m_Animator->GetBool(name); }
bool AnimatorComponent::SetInteger(std::string_view name, int value) {
  return m_Animator && m_Animator->SetInteger(name, value);
}
int AnimatorComponent::GetInteger(std::string_view name) const {
  return m_Animator ? m_Animator->GetInteger(name) : 0;
}
bool AnimatorComponent::SetTrigger(std::string_view name) { return m_Animator && m_Animator->SetTrigger(name); }
bool AnimatorComponent::ResetTrigger(std::string_view name) {
  return m_Animator && m_Animator->ResetTrigger(name);
}
bool AnimatorComponent::IsTriggerSet(std::string_view name) const {
  return m_Animator && m_Animator->IsTriggerSet(name);
}
std::optional<std::size_t> AnimatorComponent::FindParameter(std::string_view name) const {
  return m_Animator ? m_Animator->Controller().FindParameter(name) : std::nullopt;
}
bool AnimatorComponent::GetBool(std::size_t parameter) const { return m_Animator && m_Animator->GetBool(parameter); }
int AnimatorComponent::GetInteger(std::size_t parameter) const {
  return m_Animator ? m_Animator->GetInteger(parameter) : 0;
}
std::string_view AnimatorComponent::CurrentStateName() const {
  return m_Animator ? std::string_view(m_Animator->CurrentStateName()) : std::string_view();
}

void AnimatorComponent::Awake() {
  Scene& scene = GetScene();
  Application& app = scene.App();
  AnimationSystem* system = scene.GetSystem<AnimationSystem>();
  if (!system)
    throw std::logic_error("scene '" + scene.Name() +
                           "' has no AnimationSystem: call InstallAnimationSystem before loading scenes");
  const std::string object = PathOf(Owner());
  if (m_Controller.empty()) throw ContentError(scene.Name(), object, kControllerField, "no animation controller set");

  std::shared_ptr<const AnimatorControllerAsset> controller;
  try {
    controller = app.Service<AnimatorControllerCache>().Load(app.Assets(), m_Controller);
  } catch (const ContentError& e) {
    // Thrown anew so that the error names the object and field that asked for the controller; the
    // loader's own text follows at the end.
    throw ContentError(m_Controller, object, kControllerField,
                       std::string("cannot load the animation controller: ") + e.what());
  }
  // HasReceiver reads m_Types, so it has to be set before the loop.
  m_Types = &app.Types();
  // Checked once, here: a misspelt event would otherwise do nothing, silently, mid-game.
  for (const std::string& method : controller->EventMethods()) {
    if (!HasReceiver(method))
      throw ContentError(m_Controller, object, "", "no receiver for animation event '" + method + "'");
  }
  m_System = system;
  // Filled last: OnEnable and the parameter calls take a filled m_Animator to mean that m_System
  // and m_Types are set and the events are checked.
  m_Animator.emplace(std::move(controller));
}

void AnimatorComponent::OnEnable() {
  if (m_Animator) m_System->Add(*this);
}

void AnimatorComponent::OnDisable() {
  // A component that was never registered still has kNoSlot, and its m_System may be null.
  if (m_SystemSlot != kNoSlot) m_System->Remove(*this);
}

// Called from Awake, so a receiver has to be on the object by then; one added later does not
// count.
bool AnimatorComponent::HasReceiver(std::string_view method) const {
  for (const auto& component : Owner().Components()) {
    const ComponentType* type = m_Types->TypeOf(*component);
    if (type && type->FindMethod(method)) return true;
  }
  return false;
}

void AnimatorComponent::OnAnimationEvent(std::string_view method) {
  // Tested once per event, not per receiver: if a receiver disables this animator, the remaining
  // receivers still get the current event and later events stop here.
  if (!IsActiveAndEnabled()) return;
  // Index loop: a receiver may add components to the object.
  const auto& components = Owner().Components();
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component& receiver = *components[i];
    if (!receiver.IsAlive()) continue;  // destroyed earlier in this frame
    const ComponentType* type = m_Types->TypeOf(receiver);
    if (!type) continue;
    if (const MethodInfo* call = type->FindMethod(method)) call->call(type->Raw(receiver));
  }
}

}  // namespace engine
