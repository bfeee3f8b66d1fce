// Walking the components of a type visits exactly what FindObjectsOfType lists, in
// its order, without a list of its own.

#include <gtest/gtest.h>

#include <vector>

#include "support/TestApp.h"

namespace {

using testing_support::TestApp;

class Piece : public engine::Component {};
class Pawn : public Piece {};
class Rook : public Piece {};
class Lone : public engine::Component {};

// An interface beside Component.
class Movable {
 public:
  virtual ~Movable() = default;
};
class Knight : public Piece, public Movable {};

template <class T>
std::vector<T*> Listed(const engine::Scene& scene) {
  std::vector<T*> found;
  scene.FindObjectsOfType(found);
  return found;
}

template <class T>
std::vector<T*> Walked(const engine::Scene& scene) {
  std::vector<T*> visited;
  scene.ForEachObjectOfType<T>([&](T& c) { visited.push_back(&c); });
  return visited;
}

// A scene mixing the types in creation order, with members that are inactive, under an
// inactive parent, disabled, destroyed at once, and gone with their holes closed.
void Populate(TestApp& t) {
  engine::Scene& scene = t.Scene();
  scene.DestroyImmediate(scene.CreateObject("gone early")->AddComponent<Rook>());
  t.App().Frame(0.001f);  // its hole closes
  engine::GameObject* hidden = scene.CreateObject("hidden parent");
  hidden->SetActive(false);
  scene.CreateObject("p1")->AddComponent<Pawn>();
  scene.CreateObject("r1")->AddComponent<Rook>();
  scene.CreateObject("l1")->AddComponent<Lone>();
  scene.CreateObject("k1")->AddComponent<Knight>();
  scene.CreateObject("under hidden", hidden)->AddComponent<Pawn>();
  scene.CreateObject("b1")->AddComponent<Piece>();
  scene.CreateObject("p2 off")->AddComponent<Pawn>()->SetEnabled(false);
  scene.CreateObject("r2 inactive")->AddComponent<Rook>()->Owner().SetActive(false);
  scene.DestroyImmediate(scene.CreateObject("p3 gone")->AddComponent<Pawn>());
  scene.CreateObject("l2 off")->AddComponent<Lone>()->SetEnabled(false);
  scene.CreateObject("r3")->AddComponent<Rook>();
  scene.CreateObject("k2")->AddComponent<Knight>();
  scene.CreateObject("p4")->AddComponent<Pawn>();
  scene.CreateObject("l3")->AddComponent<Lone>();
}

TEST(SceneWalk, VisitsWhatFindObjectsOfTypeListsInItsOrder) {
  TestApp t;
  Populate(t);
  const engine::Scene& scene = t.Scene();
  EXPECT_EQ(Walked<Piece>(scene), Listed<Piece>(scene));  // several types merged
  EXPECT_EQ(Walked<Piece>(scene).size(), 7u);
  EXPECT_EQ(Walked<Pawn>(scene), Listed<Pawn>(scene));  // one type
  EXPECT_EQ(Walked<Pawn>(scene).size(), 2u);
  EXPECT_EQ(Walked<Rook>(scene), Listed<Rook>(scene));
  EXPECT_EQ(Walked<Lone>(scene), Listed<Lone>(scene));
  EXPECT_EQ(Walked<Movable>(scene), Listed<Movable>(scene));  // an interface
  EXPECT_EQ(Walked<Movable>(scene).size(), 2u);
}

TEST(SceneWalk, FollowsChangesBetweenWalksAsFindObjectsOfTypeDoes) {
  TestApp t;
  Populate(t);
  engine::Scene& scene = t.Scene();
  scene.FindObject("r2 inactive")->SetActive(true);
  scene.FindObject("p2 off")->GetComponent<Pawn>()->SetEnabled(true);
  scene.FindObject("hidden parent")->SetActive(true);
  scene.DestroyImmediate(scene.FindObject("k1"));
  for (int round = 0; round < 2; ++round) {  // before and after the holes close
    EXPECT_EQ(Walked<Piece>(scene), Listed<Piece>(scene));
    EXPECT_EQ(Walked<Pawn>(scene), Listed<Pawn>(scene));
    EXPECT_EQ(Walked<Movable>(scene), Listed<Movable>(scene));
    t.App().Frame(0.001f);
  }
  EXPECT_EQ(Walked<Piece>(scene).size(), 9u);
}

TEST(SceneWalk, TypeWithoutMembersVisitsNothing) {
  TestApp t;
  EXPECT_TRUE(Walked<Piece>(t.Scene()).empty());
  Populate(t);
  class Unused : public engine::Component {};
  EXPECT_TRUE(Walked<Unused>(t.Scene()).empty());
}

TEST(SceneWalk, VisitMayQueryTheSceneMeanwhile) {
  TestApp t;
  Populate(t);
  const engine::Scene& scene = t.Scene();
  // Each visit of a merged walk asks for merged lists and walks of other types, and
  // of types never asked for before.
  class Fresh : public engine::Component {};
  std::vector<Piece*> visited;
  scene.ForEachObjectOfType<Piece>([&](Piece& p) {
    visited.push_back(&p);
    EXPECT_EQ(Listed<Piece>(scene).size(), 7u);
    EXPECT_EQ(Walked<Piece>(scene).size(), 7u);
    EXPECT_TRUE(Walked<Fresh>(scene).empty());
  });
  EXPECT_EQ(visited, Listed<Piece>(scene));
}

TEST(SceneWalk, ChangingComponentsDuringTheWalkIsCaughtInDebugBuilds) {
  TestApp t;
  Populate(t);
  engine::Scene& scene = t.Scene();
  Pawn* last = scene.FindObject("p4")->GetComponent<Pawn>();
  // Disabling one that comes later in the walk: forbidden, so checked where checks are on.
  EXPECT_DEBUG_DEATH(scene.ForEachObjectOfType<Pawn>([&](Pawn&) { last->SetEnabled(false); }),
                     "components changed during ForEachObjectOfType");
}

}  // namespace
