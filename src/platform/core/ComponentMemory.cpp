#include "platform/core/ComponentMemory.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <atomic>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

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

constexpr std::size_t kWordBits = 64;

struct Chunk {
  char* start = nullptr;
  std::size_t blocks = 0;
  std::size_t free = 0;       // free blocks in the chunk
  std::size_t firstWord = 0;  // no free block lies in a word below this one
  std::vector<uint64_t> freeBits;  // bit i of word w set: block w * 64 + i is free
};

struct SizeClass {
  std::vector<Chunk> chunks;  // in address order
  std::size_t firstChunk = 0;  // no free block lies in a chunk below this one
  // The block freed last, handed out first: it is still in the caches. It is not
  // marked free in its chunk.
  void* lastFreed = nullptr;
  std::size_t nextChunkBytes = kFirstChunkBytes;
};

// Guards the pools. Nearly every call comes from the one thread that runs the game,
// so the lock is nearly always free: taking it is one atomic exchange, where a
// std::mutex costs two calls into the thread library per block. A thread that finds
// it taken waits its turn, giving up its time slice meanwhile.
class PoolLock {
 public:
  void lock() {
    while (m_Taken.test_and_set(std::memory_order_acquire))
      while (m_Taken.test(std::memory_order_relaxed)) std::this_thread::yield();
  }
  void unlock() { m_Taken.clear(std::memory_order_release); }

 private:
  std::atomic_flag m_Taken;
};

struct Pools {
  PoolLock lock;
  std::array<SizeClass, kClasses> classes;
};

Pools& ThePools() {
  // Never destroyed: a component released during the program's exit may still
  // come back to it, and the chunks go with the process anyway.
  static Pools* pools = new Pools;
  return *pools;
}

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

char* NewChunkMemory(std::size_t bytes) {
  if (bytes < kLargestChunkBytes) return static_cast<char*>(::operator new(bytes, kChunkAlignment));
  void* chunk = ::operator new(bytes, kHugeChunkAlignment);
#if defined(MADV_HUGEPAGE)
  madvise(chunk, bytes, MADV_HUGEPAGE);  // advice only: without huge pages all still works
#endif
  return static_cast<char*>(chunk);
}

// Adds a chunk with every block free, in its place by address; returns its index.
std::size_t AddChunk(SizeClass& sizeClass, std::size_t blockBytes) {
  const std::size_t bytes = sizeClass.nextChunkBytes;
  sizeClass.nextChunkBytes = bytes >= kLastSmallChunkBytes ? kLargestChunkBytes : bytes * 2;
  Chunk chunk;
  chunk.start = NewChunkMemory(bytes);
  chunk.blocks = bytes / blockBytes;
  chunk.free = chunk.blocks;
  chunk.freeBits.assign((chunk.blocks + kWordBits - 1) / kWordBits, ~uint64_t{0});
  if (const std::size_t tail = chunk.blocks % kWordBits) chunk.freeBits.back() = (uint64_t{1} << tail) - 1;
  auto& chunks = sizeClass.chunks;
  const auto at = std::upper_bound(chunks.begin(), chunks.end(), chunk.start,
                                   [](const char* start, const Chunk& c) { return start < c.start; });
  const auto index = static_cast<std::size_t>(at - chunks.begin());
  chunks.insert(at, std::move(chunk));
  return index;
}

// The free block lowest in the chunk, taken out; the chunk must have one.
void* TakeLowest(Chunk& chunk, std::size_t blockBytes) {
  std::size_t w = chunk.firstWord;
  while (chunk.freeBits[w] == 0) ++w;
  chunk.firstWord = w;
  uint64_t& word = chunk.freeBits[w];
  const auto bit = static_cast<std::size_t>(std::countr_zero(word));
  word &= word - 1;
  --chunk.free;
  return chunk.start + (w * kWordBits + bit) * blockBytes;
}

// Marks a block of this class free in its chunk.
void MarkFree(SizeClass& sizeClass, char* block, std::size_t blockBytes) {
  auto& chunks = sizeClass.chunks;
  const auto after = std::upper_bound(chunks.begin(), chunks.end(), block,
                                      [](const char* b, const Chunk& c) { return b < c.start; });
  const auto index = static_cast<std::size_t>(after - chunks.begin()) - 1;
  Chunk& chunk = chunks[index];
  const std::size_t i = static_cast<std::size_t>(block - chunk.start) / blockBytes;
  chunk.freeBits[i / kWordBits] |= uint64_t{1} << (i % kWordBits);
  ++chunk.free;
  chunk.firstWord = std::min(chunk.firstWord, i / kWordBits);
  sizeClass.firstChunk = std::min(sizeClass.firstChunk, index);
}

}  // namespace

void* AllocateComponent(std::size_t size) {
  if (size == 0 || size > kLargestPooled) return ::operator new(size);
  const std::size_t blockBytes = (ClassOf(size) + 1) * kGranule;
  Pools& pools = ThePools();
  const std::lock_guard guard(pools.lock);
  SizeClass& sizeClass = pools.classes[ClassOf(size)];
  if (void* block = sizeClass.lastFreed) {
    sizeClass.lastFreed = nullptr;
    return block;
  }
  auto& chunks = sizeClass.chunks;
  while (sizeClass.firstChunk < chunks.size() && chunks[sizeClass.firstChunk].free == 0) ++sizeClass.firstChunk;
  if (sizeClass.firstChunk == chunks.size()) sizeClass.firstChunk = AddChunk(sizeClass, blockBytes);
  return TakeLowest(chunks[sizeClass.firstChunk], blockBytes);
}

void FreeComponent(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size == 0 || size > kLargestPooled) {
    ::operator delete(block);
    return;
  }
  const std::size_t blockBytes = (ClassOf(size) + 1) * kGranule;
  Pools& pools = ThePools();
  const std::lock_guard guard(pools.lock);
  SizeClass& sizeClass = pools.classes[ClassOf(size)];
  if (void* previous = sizeClass.lastFreed) MarkFree(sizeClass, static_cast<char*>(previous), blockBytes);
  sizeClass.lastFreed = block;
}

}  // namespace engine::detail
