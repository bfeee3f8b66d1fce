#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/core/ComponentMemory.h"
#include "platform/core/ComponentPhases.h"
#include "platform/core/ObjectRegistry.h"
#include "platform/core/Ref.h"

namespace engine {

class GameObject;
class Scene;
class Collider;
class Component;

namespace detail {
// A number of its own for each component class made by MakeComponent, handed out the
// first time the class is made (0: none; also once more than 65,535 classes asked), so
// that GetComponent of a final class tells a component's class with one compare of
// two numbers instead of comparing type names.
uint16_t NewClassTag();
template <class T>
uint16_t ClassTagOf() {
  static const uint16_t tag = NewClassTag();
  return tag;
}
}  // namespace detail
struct Collision;
class ComponentType;
struct TimerHandle;

// Base of all behaviour attached to scene objects. The scene calls the hooks below
// at fixed moments of the frame (see docs/ARCHITECTURE.md for the order):
//   Awake      once, when created (or when its object is first active);
//   OnEnable   each time it becomes active and enabled;
//   Start      once, on the first frame it is active and enabled, before its first
//              Update; a component created during a frame starts on the next frame;
//   FixedUpdate every physics step; Update every frame; LateUpdate after all Updates;
//   OnDisable  each time it stops being active and enabled;
//   OnDestroy  once, when destroyed.
// Constructors set field defaults only: they run for templates too, which never awake.
class Component : public Referable {
 public:
  Component() = default;
  ~Component() override = default;

  // Components live in the engine's component memory (see ComponentMemory.h).
  static void* operator new(std::size_t size) { return detail::AllocateComponent(size); }
  static void operator delete(void* block, std::size_t size) noexcept { detail::FreeComponent(block, size); }

  GameObject& Owner() const { return *m_Owner; }
  Scene& GetScene() const;
  // The registered type (name and fields) this component was created as.
  const ComponentType* Type() const { return m_Type; }

  bool Enabled() const { return m_Enabled; }
  // Switching enabled calls OnEnable / OnDisable when the object is active.
  void SetEnabled(bool enabled);
  // Enabled and its object active in the hierarchy (kept up to date as either changes).
  bool IsActiveAndEnabled() const { return m_ActiveAndEnabled; }

  // Calls callback once after delay seconds of game time; the call is dropped when
  // this component is destroyed or its object is deactivated before then.
  TimerHandle StartDelayedCall(float delaySeconds, std::function<void()> callback);
  // Calls callback once after delay seconds of game time, even while the object is
  // inactive; dropped only when this component is destroyed.
  TimerHandle Invoke(float delaySeconds, std::function<void()> callback);

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // Defined out of line, so that a frame phase calls the component's own hook
  // straight through the vtable instead of first testing for the empty default.
  virtual void FixedUpdate();
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Contacts of a collider on this object (or a child without a body of its own)
  // with other. Called after the physics step; never after destruction. Out of
  // line like the updates, so that the physics system's hand-off calls straight
  // through the vtable.
  virtual void OnTriggerEnter(Collider& other);
  virtual void OnTriggerStay(Collider& other);
  virtual void OnTriggerExit(Collider& other);
  virtual void OnCollisionEnter(const Collision& contact);
  virtual void OnCollisionStay(const Collision& contact);
  virtual void OnCollisionExit(const Collision& contact);

 private:
  friend class GameObject;
  friend class Scene;
  friend class TemplateCloner;
  friend class ComponentIndex;
  friend class PhysicsSystem;  // calls the contact hooks only on components that have them
  template <class T>
  friend std::unique_ptr<T> MakeComponent();

  // Recomputes m_ActiveAndEnabled from the flags and whether the owner is active in
  // the hierarchy (passed in: the owner refreshes all its components in one go).
  void RefreshActiveAndEnabled(bool ownerActive) { m_ActiveAndEnabled = m_Enabled && !m_Destroyed && ownerActive; }

  // Packed so that the engine's part of a component is 56 bytes with its vtable
  // pointer: a component with two floats of its own fills one cache line.
  GameObject* m_Owner = nullptr;
  const ComponentType* m_Type = nullptr;
  // Creation order in the scene: the engine's enumeration order.
  uint64_t m_Sequence = 0;
  // The scene's bucket of components of this dynamic type.
  uint32_t m_TypeBucket = 0;
  // The phases this component's class overrides (all of them when the class is unknown).
  uint8_t m_Phases = kAllPhases;
  bool m_Enabled : 1 = true;
  bool m_Awoken : 1 = false;
  bool m_Started : 1 = false;
  bool m_Destroyed : 1 = false;
  // Whether OnEnable ran last (so OnEnable / OnDisable always alternate).
  bool m_CallbacksEnabled : 1 = false;
  bool m_ActiveAndEnabled : 1 = false;
  // detail::ClassTagOf its class when MakeComponent made it; 0: not known.
  uint16_t m_ClassTag = 0;
};

// A new component of type T that knows which frame phases its class takes part in.
template <class T>
std::unique_ptr<T> MakeComponent() {
  auto component = std::make_unique<T>();
  component->m_Phases = detail::PhasesOf<T>();
  component->m_ClassTag = detail::ClassTagOf<std::remove_cv_t<T>>();
  return component;
}

}  // namespace engine
