#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"

namespace engine {

class Component;

// A pending delayed call; harmless to keep after the call ran or its scene ended.
struct TimerHandle {
  std::weak_ptr<void> service;
  uint64_t id = 0;
  // Drops the call if it has not run yet.
  void Cancel() const;
  // True while the call is still waiting.
  bool IsPending() const;
};

// Delayed calls counted in game time, owned by components. Calls due in the same
// frame run in the order they were started; a call started by another call runs no
// earlier than the next frame. Ends, with every pending call, with its scene.
class TimerService {
 public:
  enum class Kind {
    DropOnDeactivate,  // ends when the owner's object is deactivated or destroyed
    SurviveDeactivate  // ends only when the owner is destroyed
  };

  TimerService();
  TimerHandle Start(Component& owner, float delaySeconds, Kind kind, std::function<void()> callback);
  // Advances every pending call by dt seconds of game time and runs the due ones.
  void Advance(float dt);
  size_t PendingCount() const;

 private:
  struct Timer {
    uint64_t id;
    float remaining;
    std::function<void()> callback;
    Ref<Component> owner;
    uint32_t deactivationsAtStart;
    Kind kind;
  };
  struct Core {
    std::vector<Timer> timers;
    uint64_t nextId = 1;
  };
  friend struct TimerHandle;
  bool StillOwned(const Timer& timer) const;

  std::shared_ptr<Core> m_Core;
};

}  // namespace engine
