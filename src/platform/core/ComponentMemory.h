#pragma once

#include <cstddef>

namespace engine::detail {

// Memory for components (and scene objects). Blocks of one size class are carved one after another out
// of large chunks, so the components a frame phase walks lie side by side, in the
// order they were made, instead of scattered between their objects' other
// allocations; the walk then streams through memory the caches can prefetch.
// A freed block goes back to its class. The block freed last is the next one handed
// out (it is still in the caches); after it, the free block lowest in memory. So
// components made together after others went (a level loaded after the last one,
// a wave after the one before) lie side by side in the order they were made again,
// instead of in the reverse of the order the others went. Chunks are kept for the
// life of the process (a reloaded scene reuses them). Safe from any thread; sizes
// above kLargestPooled come from the global heap.
inline constexpr std::size_t kLargestPooled = 1024;

// A block of at least size bytes, aligned for any component.
void* AllocateComponent(std::size_t size);
// Returns a block; size must be the one it was allocated with.
void FreeComponent(void* block, std::size_t size) noexcept;

}  // namespace engine::detail
