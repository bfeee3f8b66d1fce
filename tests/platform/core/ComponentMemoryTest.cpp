// Components live in the engine's component memory: every size works, blocks are
// aligned and never overlap, a freed block is reused, and blocks handed out after
// others went come in memory order; threads may take and give back blocks at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/ComponentMemory.h"
#include "support/TestApp.h"

namespace {

using engine::detail::AllocateComponent;
using engine::detail::FreeComponent;

class ComponentMemorySizes : public testing::TestWithParam<std::size_t> {};

TEST_P(ComponentMemorySizes, BlocksAreAlignedAndDisjointAndFreedOnesComeBack) {
  const std::size_t size = GetParam();
  std::vector<std::pair<std::uintptr_t, std::uintptr_t>> spans;
  std::vector<void*> blocks;
  for (int i = 0; i < 3000; ++i) {  // more than one chunk of the small sizes
    void* block = AllocateComponent(size);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
    std::fill_n(static_cast<unsigned char*>(block), size, static_cast<unsigned char>(i));
    blocks.push_back(block);
    spans.emplace_back(reinterpret_cast<std::uintptr_t>(block), reinterpret_cast<std::uintptr_t>(block) + size);
  }
  std::sort(spans.begin(), spans.end());
  for (size_t i = 1; i < spans.size(); ++i) ASSERT_LE(spans[i - 1].second, spans[i].first) << "size " << size;
  if (size <= engine::detail::kLargestPooled) {
    void* freed = blocks[1234];
    FreeComponent(freed, size);
    blocks[1234] = AllocateComponent(size);
    EXPECT_EQ(blocks[1234], freed);
  }
  for (void* block : blocks) FreeComponent(block, size);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ComponentMemorySizes, testing::Values(1, 56, 64, 72, 1000, 1024, 1025, 5000));

// After many blocks went in a shuffled order, the ones handed out next come in memory
// order (all but the first: the block freed last comes back first, still cached), so
// components made together walk through memory front to back.
TEST(ComponentMemory, BlocksHandedOutAfterManyWentComeInMemoryOrder) {
  constexpr std::size_t kSize = 904;  // a size class no other test uses
  std::vector<void*> blocks;
  for (int i = 0; i < 2000; ++i) blocks.push_back(AllocateComponent(kSize));
  std::shuffle(blocks.begin(), blocks.end(), std::mt19937(7));
  for (void* block : blocks) FreeComponent(block, kSize);
  const void* freedLast = blocks.back();
  blocks.clear();
  for (int i = 0; i < 2000; ++i) blocks.push_back(AllocateComponent(kSize));
  EXPECT_EQ(blocks.front(), freedLast);
  for (size_t i = 2; i < blocks.size(); ++i)
    ASSERT_LT(reinterpret_cast<std::uintptr_t>(blocks[i - 1]), reinterpret_cast<std::uintptr_t>(blocks[i])) << "block " << i;
  for (void* block : blocks) FreeComponent(block, kSize);
}

// A component of a size above the pooled ones goes through the whole life.
struct HugeComponent : engine::Component {
  unsigned char payload[4096] = {};
  void Update() override { ++payload[4095]; }
};

TEST(ComponentMemory, ComponentsLargerThanThePooledSizesLiveAndDieNormally) {
  testing_support::TestApp t;
  auto* made = t.Scene().CreateObject("big")->AddComponent<HugeComponent>();
  t.Frames(3);
  EXPECT_EQ(made->payload[4095], 3);
  t.Scene().DestroyImmediate(&made->Owner());
  t.Frames(1);
}

// Several threads taking and giving back blocks of one size at the same time: no block
// is handed to two holders at once (each holder finds its own mark intact).
TEST(ComponentMemory, ThreadsTakingAndGivingBackAtOnceNeverShareABlock) {
  constexpr std::size_t kSize = 48;
  constexpr std::size_t kThreads = 4;
  std::vector<int> broken(kThreads, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &broken] {
      std::vector<unsigned char*> held;
      for (int round = 0; round < 20000; ++round) {
        auto* block = static_cast<unsigned char*>(AllocateComponent(kSize));
        std::fill_n(block, kSize, static_cast<unsigned char>(t + 1));
        held.push_back(block);
        if (held.size() == 16 || round % 5 == 0) {
          for (unsigned char* h : held) {
            if (std::count(h, h + kSize, static_cast<unsigned char>(t + 1)) != static_cast<long>(kSize)) ++broken[t];
            FreeComponent(h, kSize);
          }
          held.clear();
        }
      }
      for (unsigned char* h : held) FreeComponent(h, kSize);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t t = 0; t < kThreads; ++t) EXPECT_EQ(broken[t], 0) << "thread " << t;
}

}  // namespace
