// Components live in the engine's component memory: every size works, blocks are
// aligned and never overlap, a freed block is reused, and blocks handed out after
// others went come in memory order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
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

}  // namespace
