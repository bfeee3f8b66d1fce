#pragma once

#include <cstdint>
#include <type_traits>

namespace engine {

class Collider;
class Component;
struct Collision;

// The frame phases and hooks a component's class takes part in. The scene keeps a
// list per phase and calls a component only in the phases its class overrides, so
// components that do nothing in a phase cost nothing there.
enum ComponentPhase : uint8_t {
  kFixedUpdatePhase = 1,
  kUpdatePhase = 2,
  kLateUpdatePhase = 4,
  kContactPhase = 8,  // any of OnTriggerEnter/Stay/Exit, OnCollisionEnter/Stay/Exit
  kAllPhases = 15,
};

namespace detail {

// True unless T's member `name` is certainly Component's own: a class that declares
// the hook (or an overload of that name) anywhere below Component takes part.
#define ZURLINGS_INHERITS_HOOK(T, name, Signature) \
  requires { requires std::is_same_v<decltype(&T::name), Signature Component::*>; }

template <class T>
consteval uint8_t PhasesOf() {
  using Plain = void();
  using OnTrigger = void(Collider&);
  using OnCollision = void(const Collision&);
  uint8_t phases = 0;
  if constexpr (!ZURLINGS_INHERITS_HOOK(T, FixedUpdate, Plain)) phases |= kFixedUpdatePhase;
  if constexpr (!ZURLINGS_INHERITS_HOOK(T, Update, Plain)) phases |= kUpdatePhase;
  if constexpr (!ZURLINGS_INHERITS_HOOK(T, LateUpdate, Plain)) phases |= kLateUpdatePhase;
  if constexpr (!ZURLINGS_INHERITS_HOOK(T, OnTriggerEnter, OnTrigger) || !ZURLINGS_INHERITS_HOOK(T, OnTriggerStay, OnTrigger) ||
                !ZURLINGS_INHERITS_HOOK(T, OnTriggerExit, OnTrigger) ||
                !ZURLINGS_INHERITS_HOOK(T, OnCollisionEnter, OnCollision) ||
                !ZURLINGS_INHERITS_HOOK(T, OnCollisionStay, OnCollision) ||
                !ZURLINGS_INHERITS_HOOK(T, OnCollisionExit, OnCollision))
    phases |= kContactPhase;
  return phases;
}

#undef ZURLINGS_INHERITS_HOOK

}  // namespace detail

}  // namespace engine
