#pragma once

namespace engine {

// A per-scene engine service (physics, animation, cameras, user interface) that the
// scene drives at fixed points of its frame. Created afresh with every scene.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // Before the frame's Updates: input-driven work such as button clicks.
  virtual void BeforeUpdate(float /*dt*/) {}
  // Once per physics step, after every FixedUpdate.
  virtual void FixedStep(float /*fixedDt*/) {}
  // After Update and after timers and tweens, before LateUpdate.
  virtual void AfterUpdate(float /*dt*/) {}
  // After every LateUpdate: cameras and anything that reads final positions.
  virtual void AfterLateUpdate(float /*dt*/) {}
};

}  // namespace engine
