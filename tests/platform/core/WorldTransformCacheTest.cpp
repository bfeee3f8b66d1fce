// World transforms are cached: every change of an object, of one of its parents or
// of its place in the hierarchy must show in the next read, below it too.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/TestApp.h"

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using testing_support::TestApp;

// The world matrix, rotation and scale worked out from the local values alone, as a
// reference (rotations and scales compose separately, as the engine defines them).
glm::mat4 Expected(const GameObject& o) {
  glm::mat4 local = glm::mat4_cast(o.LocalRotation());
  local[0] *= o.LocalScale().x;
  local[1] *= o.LocalScale().y;
  local[2] *= o.LocalScale().z;
  local[3] = glm::vec4(o.LocalPosition(), 1.0f);
  return o.Parent() ? Expected(*o.Parent()) * local : local;
}
Quat ExpectedRotation(const GameObject& o) {
  return o.Parent() ? ExpectedRotation(*o.Parent()) * o.LocalRotation() : o.LocalRotation();
}
Vec3 ExpectedScale(const GameObject& o) {
  return o.Parent() ? ExpectedScale(*o.Parent()) * o.LocalScale() : o.LocalScale();
}

void ExpectNear(Vec3 actual, Vec3 expected, const std::string& what) {
  EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-4f) << what;
}

void ExpectMatchesLocals(const GameObject& o, const std::string& what) {
  const glm::mat4 world = Expected(o);
  ExpectNear(o.Position(), Vec3(world[3]), what + " position of " + o.Name());
  ExpectNear(o.TransformPoint(Vec3(1, 2, 3)), Vec3(world * glm::vec4(1, 2, 3, 1)), what + " point of " + o.Name());
  ExpectNear(o.Forward(), glm::normalize(ExpectedRotation(o)) * engine::kForward, what + " forward of " + o.Name());
  ExpectNear(o.LossyScale(), ExpectedScale(o), what + " scale of " + o.Name());
}

struct Change {
  const char* name;
  std::function<void(GameObject& root, GameObject& middle, GameObject& leaf, GameObject& other)> apply;
};

class WorldTransformCache : public testing::TestWithParam<Change> {};

TEST_P(WorldTransformCache, ReadsAfterAChangeMatchTheLocalValues) {
  TestApp t;
  GameObject* root = t.Scene().CreateObject("root");
  GameObject* middle = t.Scene().CreateObject("middle", root);
  GameObject* leaf = t.Scene().CreateObject("leaf", middle);
  GameObject* other = t.Scene().CreateObject("other");
  root->SetPosition({1, 0, 0});
  middle->SetLocalPosition({0, 2, 0});
  middle->SetLocalEulerAngles({0, 45, 0});
  leaf->SetLocalPosition({0, 0, 3});
  other->SetPosition({-5, 1, 2});
  other->SetEulerAngles({10, 0, 30});
  // Every cache is filled before the change, so a missed mark shows as a stale read.
  for (GameObject* o : {root, middle, leaf, other}) ExpectMatchesLocals(*o, "before");
  GetParam().apply(*root, *middle, *leaf, *other);
  for (GameObject* o : {root, middle, leaf, other}) ExpectMatchesLocals(*o, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Hierarchy, WorldTransformCache,
    testing::Values(
        Change{"RootMoved", [](GameObject& r, GameObject&, GameObject&, GameObject&) { r.SetPosition({4, 5, 6}); }},
        Change{"RootTurned", [](GameObject& r, GameObject&, GameObject&, GameObject&) { r.SetEulerAngles({0, 90, 0}); }},
        Change{"RootScaled", [](GameObject& r, GameObject&, GameObject&, GameObject&) { r.SetLocalScale({2, 3, 4}); }},
        Change{"MiddleTurnedLocally",
               [](GameObject&, GameObject& m, GameObject&, GameObject&) { m.SetLocalRotation(engine::EulerDegrees({30, 0, 0})); }},
        Change{"LeafPlacedInTheWorld",
               [](GameObject&, GameObject&, GameObject& l, GameObject&) { l.SetPosition({7, 7, 7}); }},
        Change{"LeafMovedTwiceAfterItsParent",
               [](GameObject& r, GameObject&, GameObject& l, GameObject&) {
                 r.SetPosition({0, 0, 9});
                 r.SetPosition({0, 0, -9});
                 l.SetLocalPosition({1, 1, 1});
               }},
        Change{"MiddleMovedUnderAnotherParentKeepingLocals",
               [](GameObject&, GameObject& m, GameObject&, GameObject& o) { m.SetParent(&o, false); }},
        Change{"MiddleMovedUnderAnotherParentKeepingWorld",
               [](GameObject&, GameObject& m, GameObject&, GameObject& o) { m.SetParent(&o, true); }},
        Change{"MiddleMadeARoot", [](GameObject&, GameObject& m, GameObject&, GameObject&) { m.SetParent(nullptr, false); }},
        Change{"LeafLooksAt", [](GameObject&, GameObject&, GameObject& l, GameObject&) { l.LookAt({10, 0, 10}); }}),
    [](const testing::TestParamInfo<Change>& param) { return std::string(param.param.name); });

// Placing objects in the world inverts their parent's matrix; placements one after
// another under parents that alternate, move or turn in between land exactly where
// inverting each parent afresh puts them.
TEST(WorldTransformCachePlacing, EachPlacementUsesItsParentAsItStandsThen) {
  TestApp t;
  GameObject* first = t.Scene().CreateObject("first");
  GameObject* second = t.Scene().CreateObject("second");
  GameObject* a = t.Scene().CreateObject("a", first);
  GameObject* b = t.Scene().CreateObject("b", second);
  first->SetPosition({1, 2, 3});
  second->SetEulerAngles({0, 30, 0});
  const std::function<void()> betweenPlacements[] = {
      [] {},
      [&] { first->SetPosition({-4, 0, 1}); },
      [&] { second->SetLocalScale({2, 2, 2}); },
      [&] { first->SetEulerAngles({15, 45, 0}); },
      [] {},
  };
  float step = 0.0f;
  for (const auto& change : betweenPlacements) {
    for (GameObject* placed : {a, b, a}) {
      change();
      const Vec3 world(step, 1.0f - step, 2.0f * step);
      placed->SetPosition(world);
      EXPECT_EQ(placed->LocalPosition(), placed->Parent()->InverseTransformPoint(world))
          << placed->Name() << " at step " << step;
      ExpectNear(placed->Position(), world, "placed " + placed->Name());
      step += 0.5f;
    }
  }
}

TEST(WorldTransformCacheCopies, InstancesOfAMovedObjectStartWhereTheOriginalIs) {
  TestApp t;
  GameObject* parent = t.Scene().CreateObject("parent");
  GameObject* child = t.Scene().CreateObject("child", parent);
  child->SetLocalPosition({0, 1, 0});
  ExpectMatchesLocals(*child, "before");
  parent->SetPosition({3, 0, 0});
  GameObject* copy = t.Scene().Instantiate(*parent);
  ASSERT_EQ(copy->ChildCount(), 1u);
  ExpectNear(copy->GetChild(0)->Position(), Vec3(3, 1, 0), "copied child");
  copy->SetPosition({0, 0, 0});
  ExpectNear(copy->GetChild(0)->Position(), Vec3(0, 1, 0), "copied child after its parent moved");
  ExpectNear(child->Position(), Vec3(3, 1, 0), "original child");
}

// Placing in world space goes through the parent's inverse world matrix, which is
// remembered between moves: after any change of the parent (or of its own parent)
// the next placement must still land where it was asked to.
TEST(WorldTransformCachePlacement, PlacingInWorldSpaceAfterEachMoveOfTheParentsLandsWhereAsked) {
  TestApp t;
  GameObject* root = t.Scene().CreateObject("root");
  GameObject* parent = t.Scene().CreateObject("parent", root);
  GameObject* child = t.Scene().CreateObject("child", parent);
  GameObject* other = t.Scene().CreateObject("other");
  const std::function<void()> moves[] = {
      [&] { parent->SetPosition({2, 0, 1}); },
      [&] { parent->SetRotation(glm::angleAxis(0.7f, Vec3(0, 1, 0))); },
      [&] { parent->SetLocalScale({2, 1, 0.5f}); },
      [&] { root->SetPosition({-4, 1, 0}); },
      [&] { root->SetRotation(glm::angleAxis(-1.2f, Vec3(1, 0, 0))); },
      [&] { parent->SetParent(other, true); },
      [&] { other->SetPosition({0, 5, 5}); },
  };
  float step = 0.0f;
  for (const auto& move : moves) {
    step += 1.0f;
    child->SetPosition({step, 0, 0});  // the parent's inverse is remembered now
    move();
    const Vec3 wanted(1, step, -step);
    child->SetPosition(wanted);
    ExpectNear(child->Position(), wanted, "placed after move " + std::to_string(static_cast<int>(step)));
    ExpectNear(parent->InverseTransformPoint(parent->TransformPoint(Vec3(1, 2, 3))), Vec3(1, 2, 3),
               "round trip after move " + std::to_string(static_cast<int>(step)));
    ExpectMatchesLocals(*child, "after move " + std::to_string(static_cast<int>(step)));
  }
}

}  // namespace
