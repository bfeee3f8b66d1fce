#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Easing.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace engine {

class GameObject;
class TweenService;

// A handle to one running tween, with its settings. Every call is harmless once the
// tween ended or its scene was discarded. Settings apply before the tween's first step.
class Tween {
 public:
  Tween() = default;

  Tween& SetEase(Ease ease);
  // Waits this many seconds of game time before starting (the start value is read then).
  Tween& SetDelay(float seconds);
  // Runs once, after the end value is applied; never when the tween is killed or its
  // target is destroyed.
  Tween& OnComplete(std::function<void()> callback);

  void Pause();
  // Resumes a paused tween where it stopped.
  void Play();
  // Ends the tween where it is; the completion callback does not run.
  void Kill();
  // True while the tween exists and is not paused.
  bool IsPlaying() const;
  // True while the tween exists (playing or paused).
  bool IsActive() const;

 private:
  friend class TweenService;
  struct Core;
  Tween(std::weak_ptr<Core> core, uint32_t index, uint32_t generation)
      : m_Core(std::move(core)), m_Index(index), m_Generation(generation) {}
  template <class F>
  void WithEntry(F&& f) const;

  std::weak_ptr<Core> m_Core;
  uint32_t m_Index = 0;
  uint32_t m_Generation = 0;
};

// Runs tweens in game time, once per frame after the Updates. A tween whose target
// object or owner component is destroyed ends silently. Ends with its scene.
class TweenService {
 public:
  TweenService();
  ~TweenService();
  TweenService(const TweenService&) = delete;
  TweenService& operator=(const TweenService&) = delete;

  // World position to end.
  Tween Move(GameObject& target, Vec3 end, float duration);
  Tween MoveLocal(GameObject& target, Vec3 end, float duration);
  // World height only; x and z stay free for other movers.
  Tween MoveY(GameObject& target, float endY, float duration);
  // Local scale, uniform or per axis.
  Tween Scale(GameObject& target, float end, float duration);
  Tween Scale(GameObject& target, Vec3 end, float duration);
  // A value read through get when the tween starts and written through set each step;
  // owner's destruction ends the tween.
  Tween Float(Referable& owner, std::function<float()> get, std::function<void(float)> set,
              float end, float duration);
  // Integer values are the eased float value rounded to the nearest integer.
  Tween Int(Referable& owner, std::function<int()> get, std::function<void(int)> set, int end,
            float duration);

  // Advances every tween by dt seconds of game time.
  void Advance(float dt);
  size_t ActiveCount() const;

 private:
  Tween Add(Referable& target, std::function<void(float eased, bool starting)> apply, float duration);
  std::shared_ptr<Tween::Core> m_Core;
};

}  // namespace engine
