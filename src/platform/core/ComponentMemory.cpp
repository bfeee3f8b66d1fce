#include "platform/core/ComponentMemory.h"

#include <array>
#include <mutex>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace engine::detail {

namespace {

constexpr std::size_t kGranule = alignof(std::max_align_t);
constexpr std::size_t kClasses = kLargestPooled / kGranule;
// A class's chunks double in size from the first one on, so a small scene holds
// little memory; once a class holds more than kLastSmallChunkBytes, every further
// chunk is the largest.
constexpr std::size_t kFirstChunkBytes = 64 * 1024;
constexpr std::size_t kLastSmallChunkBytes = 256 * 1024;
constexpr std::size_t kLargestChunkBytes = 2 * 1024 * 1024;
// Chunks start on a cache line, so blocks of a multiple of 64 bytes never straddle one.
constexpr std::align_val_t kChunkAlignment{64};
// The largest chunks start on a huge page boundary and ask the system for huge pages:
// a walk over hundreds of thousands of components then misses the address
// translation cache a few times instead of at every 4 KiB page.
constexpr std::align_val_t kHugeChunkAlignment{kLargestChunkBytes};

struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  FreeBlock* free = nullptr;
  char* next = nullptr;  // the unused rest of the newest chunk
  char* end = nullptr;
  std::size_t nextChunkBytes = kFirstChunkBytes;
};

struct Pools {
  std::mutex lock;
  std::array<SizeClass, kClasses> classes;
};

Pools& ThePools() {
  // Never destroyed: a component released during the program's exit may still
  // come back to it, and the chunks go with the process anyway.
  static Pools* pools = new Pools;
  return *pools;
}

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

char* NewChunk(std::size_t bytes) {
  if (bytes < kLargestChunkBytes) return static_cast<char*>(::operator new(bytes, kChunkAlignment));
  void* chunk = ::operator new(bytes, kHugeChunkAlignment);
#if defined(MADV_HUGEPAGE)
  madvise(chunk, bytes, MADV_HUGEPAGE);  // advice only: without huge pages all still works
#endif
  return static_cast<char*>(chunk);
}

}  // namespace

void* AllocateComponent(std::size_t size) {
  if (size == 0 || size > kLargestPooled) return ::operator new(size);
  const std::size_t blockBytes = (ClassOf(size) + 1) * kGranule;
  Pools& pools = ThePools();
  const std::lock_guard guard(pools.lock);
  SizeClass& sizeClass = pools.classes[ClassOf(size)];
  if (FreeBlock* block = sizeClass.free) {
    sizeClass.free = block->next;
    return block;
  }
  if (static_cast<std::size_t>(sizeClass.end - sizeClass.next) < blockBytes) {
    const std::size_t bytes = sizeClass.nextChunkBytes;
    sizeClass.nextChunkBytes = bytes >= kLastSmallChunkBytes ? kLargestChunkBytes : bytes * 2;
    sizeClass.next = NewChunk(bytes);
    sizeClass.end = sizeClass.next + bytes - bytes % blockBytes;
  }
  void* block = sizeClass.next;
  sizeClass.next += blockBytes;
  return block;
}

void FreeComponent(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size == 0 || size > kLargestPooled) {
    ::operator delete(block);
    return;
  }
  Pools& pools = ThePools();
  const std::lock_guard guard(pools.lock);
  SizeClass& sizeClass = pools.classes[ClassOf(size)];
  sizeClass.free = new (block) FreeBlock{sizeClass.free};
}

}  // namespace engine::detail
