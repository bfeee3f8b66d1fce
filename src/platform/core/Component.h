#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/ComponentPhases.h"
#include "platform/core/ObjectRegistry.h"
#include "platform/core/Ref.h"

namespace engine {

class GameObject;
class Scene;
class Collider;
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
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Contacts of a collider on this object (or a child without a body of its own)
  // with other. Called after the physics step; never after destruction.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*contact*/) {}
  virtual void OnCollisionStay(const Collision& /*contact*/) {}
  virtual void OnCollisionExit(const Collision& /*contact*/) {}

 private:
  friend class GameObject;
  friend class Scene;
  friend class TemplateCloner;
  friend class ComponentIndex;
  friend class PhysicsSystem;  // calls the contact hooks only on components that have them
  template <class T>
  friend std::unique_ptr<T> MakeComponent();

  // Recomputes m_ActiveAndEnabled from the flags and the owner's activation.
  void RefreshActiveAndEnabled();

  GameObject* m_Owner = nullptr;
  const ComponentType* m_Type = nullptr;
  bool m_Enabled = true;
  bool m_Awoken = false;
  bool m_Started = false;
  bool m_Destroyed = false;
  // Whether OnEnable ran last (so OnEnable / OnDisable always alternate).
  bool m_CallbacksEnabled = false;
  bool m_ActiveAndEnabled = false;
  // The phases this component's class overrides (all of them when the class is unknown).
  uint8_t m_Phases = kAllPhases;
  // The scene's bucket of components of this dynamic type.
  uint32_t m_TypeBucket = 0;
  // Creation order in the scene: the engine's enumeration order.
  uint64_t m_Sequence = 0;
};

// A new component of type T that knows which frame phases its class takes part in.
template <class T>
std::unique_ptr<T> MakeComponent() {
  auto component = std::make_unique<T>();
  component->m_Phases = detail::PhasesOf<T>();
  return component;
}

}  // namespace engine
