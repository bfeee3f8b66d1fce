#include <gtest/gtest.h>

#include "platform/core/ObjectRegistry.h"

namespace {

using engine::Handle;
using engine::ObjectRegistry;

// A stand-in target: the registry only keeps its address.
class Target : public engine::Referable {};

TEST(ObjectRegistry, CountsOnlyTheUnregistrationsThatReleaseALiveTarget) {
  ObjectRegistry registry;
  Target a;
  Target b;
  const Handle first = registry.Register(&a);
  const Handle second = registry.Register(&b);
  EXPECT_EQ(registry.Unregistrations(), 0u);

  registry.Unregister(first);
  EXPECT_EQ(registry.Unregistrations(), 1u);
  EXPECT_EQ(registry.Resolve(first), nullptr);
  EXPECT_EQ(registry.Resolve(second), &b);

  // Stale, empty and never-issued handles release nothing and count nothing.
  registry.Unregister(first);
  registry.Unregister(Handle{});
  registry.Unregister(Handle{99, 1});
  EXPECT_EQ(registry.Unregistrations(), 1u);

  // A slot used again counts again when its new target goes.
  const Handle reused = registry.Register(&a);
  EXPECT_EQ(reused.index, first.index);
  registry.Unregister(reused);
  registry.Unregister(second);
  EXPECT_EQ(registry.Unregistrations(), 3u);
  EXPECT_EQ(registry.LiveCount(), 0u);
}

}  // namespace
