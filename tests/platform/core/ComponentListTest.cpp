// A phase list keeps its components in creation order through any mix of insertions,
// removals, holes filled again and compactions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentList.h"

namespace {

// The list's live members in slot order, holes skipped.
std::vector<engine::Component*> Members(const engine::ComponentList& list) {
  std::vector<engine::Component*> out;
  for (size_t i = 0; i < list.Slots(); ++i)
    if (list.At(i)) out.push_back(list.At(i));
  return out;
}

TEST(ComponentList, CompactKeepsEveryComponentInCreationOrderWhateverWentBefore) {
  constexpr size_t kComponents = 200;
  std::vector<std::unique_ptr<engine::Component>> components;
  for (size_t i = 0; i < kComponents; ++i) components.push_back(std::make_unique<engine::Component>());
  std::mt19937 random(11);
  for (int round = 0; round < 40; ++round) {
    engine::ComponentList list;
    std::vector<bool> in(kComponents, false);  // the model: member i has sequence i + 1
    for (int step = 0; step < 400; ++step) {
      const size_t i = random() % kComponents;
      switch (random() % 5) {
        case 0:
        case 1:  // in (again): appended, placed between others or back into its own hole
          list.Insert(*components[i], i + 1);
          in[i] = true;
          break;
        case 2:
        case 3:
          list.Remove(i + 1);
          in[i] = false;
          break;
        default:
          list.Compact();
          ASSERT_EQ(list.Slots(), list.Size());
          break;
      }
      std::vector<engine::Component*> expected;
      for (size_t k = 0; k < kComponents; ++k)
        if (in[k]) expected.push_back(components[k].get());
      ASSERT_EQ(Members(list), expected) << "round " << round << ", step " << step;
      ASSERT_EQ(list.Size(), expected.size());
    }
    list.Compact();
    EXPECT_EQ(list.Slots(), list.Size());
    for (size_t s = 1; s < list.Slots(); ++s) EXPECT_LT(list.SequenceAt(s - 1), list.SequenceAt(s));
  }
}

}  // namespace
