#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Ref.h"

namespace {

using engine::ObjectRegistry;
using engine::Ref;

// A target that registers itself and can be destroyed (unregistered) early.
class Target : public engine::Referable {
 public:
  explicit Target(ObjectRegistry& registry) { Register(registry); }
  void Destroy() { Unregister(); }
};

TEST(Ref, EmptyAndDefaultRefsReadAsNone) {
  ObjectRegistry registry;
  Target unregistered(registry);
  unregistered.Destroy();
  EXPECT_EQ(Ref<Target>().Get(), nullptr);
  EXPECT_EQ(Ref<Target>(nullptr).Get(), nullptr);
  EXPECT_EQ(Ref<Target>(&unregistered).Get(), nullptr);
  EXPECT_FALSE(Ref<Target>());
}

// Refs keep the registry's entry itself: they must read their targets while the table
// grows far past its first blocks, and none once a target went, also after its entry
// was handed to a new target.
TEST(Ref, ReadsItsTargetWhileTheTableGrowsAndNoneOnceItWentEvenWhenItsEntryIsReused) {
  ObjectRegistry registry;
  std::vector<std::unique_ptr<Target>> targets;
  std::vector<Ref<Target>> refs;
  for (int i = 0; i < 5000; ++i) {
    targets.push_back(std::make_unique<Target>(registry));
    refs.emplace_back(targets.back().get());
  }
  for (size_t i = 0; i < targets.size(); ++i) ASSERT_EQ(refs[i].Get(), targets[i].get()) << i;
  EXPECT_EQ(registry.LiveCount(), 5000u);

  // Every third one goes; their entries are then handed to newcomers.
  for (size_t i = 0; i < targets.size(); i += 3) targets[i]->Destroy();
  std::vector<std::unique_ptr<Target>> newcomers;
  for (size_t i = 0; i < targets.size(); i += 3) newcomers.push_back(std::make_unique<Target>(registry));
  for (size_t i = 0; i < targets.size(); ++i) {
    if (i % 3 == 0) {
      EXPECT_EQ(refs[i].Get(), nullptr) << i;
    } else {
      EXPECT_EQ(refs[i].Get(), targets[i].get()) << i;
    }
  }
  for (const auto& newcomer : newcomers) EXPECT_EQ(Ref<Target>(newcomer.get()).Get(), newcomer.get());
  EXPECT_EQ(registry.LiveCount(), 5000u);

  // A copy reads what the original reads; Reset moves it to another target.
  Ref<Target> copy = refs[1];
  EXPECT_EQ(copy.Get(), targets[1].get());
  copy.Reset(targets[2].get());
  EXPECT_EQ(copy.Get(), targets[2].get());
  copy.Reset();
  EXPECT_EQ(copy.Get(), nullptr);
}

}  // namespace
