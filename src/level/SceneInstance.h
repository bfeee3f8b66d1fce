#pragma once

namespace zurlings {

// The scene-wide instance of a manager component T, which derives from
// SceneInstance<T>. T publishes itself in Awake and withdraws in OnDestroy, so the
// pointer never outlives the scene that made it and nothing leaks from one
// application (or test) to the next.
template <class T>
class SceneInstance {
 public:
  // The live instance of the current scene, or nullptr before it awoke or once it is gone.
  static T* Instance() { return s_Instance; }

 protected:
  static void Publish(T* self) { s_Instance = self; }
  // Clears the instance only when it is still self (a newer one may have taken over).
  static void Withdraw(T* self) {
    if (s_Instance == self) s_Instance = nullptr;
  }

 private:
  static inline T* s_Instance = nullptr;
};

}  // namespace zurlings
