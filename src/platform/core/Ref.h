#pragma once

#include <cstddef>
#include <type_traits>

#include "platform/core/ObjectRegistry.h"

namespace engine {

namespace detail {
// Stops the program with a message: a Ref to a destroyed object was followed.
[[noreturn]] void FollowedDeadRef();
}  // namespace detail

// The one link type between objects and components. It never owns its target and
// reads as none (nullptr) once the target is destroyed, so no code can reach a
// destroyed object through it. Copyable, trivially cheap; must not outlive the
// Application whose registry issued it.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): reads like a pointer
  Ref(T* target) { Reset(target); }  // NOLINT(google-explicit-constructor)
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {  // NOLINT(google-explicit-constructor): upcast
    Reset(static_cast<T*>(other.Get()));
  }

  // The live target or nullptr.
  T* Get() const { return static_cast<T*>(m_Slot->generation == m_Generation ? m_Slot->target : nullptr); }
  // The live target; following a Ref that reads as none stops the program with a
  // message (ask Get() or bool first where the target may be gone).
  T* operator->() const { return Live(); }
  T& operator*() const { return *Live(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

  void Reset(T* target = nullptr) {
    if (target && target->IsAlive()) {
      m_Slot = target->Registry()->SlotOf(target->GetHandle());
      m_Generation = target->GetHandle().generation;
    } else {
      m_Slot = &detail::kNoTarget;
      m_Generation = 0;
    }
  }

 private:
  T* Live() const {
    T* target = Get();
    if (!target) detail::FollowedDeadRef();
    return target;
  }

  // The registry's entry for the target and the generation it had then: the target
  // is live while the entry still has that generation.
  const ObjectRegistry::Slot* m_Slot = &detail::kNoTarget;
  uint32_t m_Generation = 0;
};

}  // namespace engine
