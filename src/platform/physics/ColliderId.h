#pragma once

#include <compare>
#include <cstdint>

namespace engine {

// Names one collider of a PhysicsWorld. The generation changes whenever the
// slot is reused, so an id kept after its collider was removed goes stale and
// every world call made with it is a harmless no-op. A default id names nothing.
struct ColliderId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 is never handed out

  friend constexpr bool operator==(ColliderId, ColliderId) = default;
  friend constexpr auto operator<=>(ColliderId, ColliderId) = default;
};

}  // namespace engine
