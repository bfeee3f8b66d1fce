// Finding an object's components by class: a final class finds exactly its own
// components, a base class finds those of every class below it, in the order added,
// and destroyed ones are never found, however the component was made.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/TestApp.h"

namespace {

struct Shape : engine::Component {};
struct Round final : Shape {};
struct Square final : Shape {};
struct Plain final : engine::Component {};

TEST(GetComponent, FinalClassesFindTheirOwnAndBasesFindEveryClassBelow) {
  testing_support::TestApp t;
  engine::GameObject* o = t.Scene().CreateObject("o");
  Square* square = o->AddComponent<Square>();
  Plain* plain = o->AddComponent<Plain>();
  Round* round = o->AddComponent<Round>();
  Round* secondRound = o->AddComponent<Round>();

  EXPECT_EQ(o->GetComponent<Round>(), round);
  EXPECT_EQ(o->GetComponent<const Round>(), round);
  EXPECT_EQ(o->GetComponent<Square>(), square);
  EXPECT_EQ(o->GetComponent<Plain>(), plain);
  EXPECT_EQ(o->GetComponent<Shape>(), square);
  std::vector<Round*> rounds;
  o->GetComponents(rounds);
  EXPECT_EQ(rounds, (std::vector<Round*>{round, secondRound}));
  std::vector<Shape*> shapes;
  o->GetComponents(shapes);
  EXPECT_EQ(shapes, (std::vector<Shape*>{square, round, secondRound}));

  t.Scene().DestroyImmediate(round);
  EXPECT_EQ(o->GetComponent<Round>(), secondRound);
  t.Scene().DestroyImmediate(square);
  EXPECT_EQ(o->GetComponent<Square>(), nullptr);
  EXPECT_EQ(o->GetComponent<Shape>(), secondRound);
}

struct Unmade final : engine::Component {};

// Components made outside MakeComponent (attached ready-made, with no class tag) are
// told apart by their type instead, beside tagged ones of the same and other classes.
TEST(GetComponent, ReadyMadeComponentsAreFoundBesideMadeOnes) {
  testing_support::TestApp t;
  engine::GameObject* o = t.Scene().CreateObject("o");
  auto* readyRound = static_cast<Round*>(o->Attach(std::make_unique<Round>(), nullptr));
  Square* square = o->AddComponent<Square>();
  auto* readyPlain = static_cast<Plain*>(o->Attach(std::make_unique<Plain>(), nullptr));
  Round* round = o->AddComponent<Round>();

  EXPECT_EQ(o->GetComponent<Round>(), readyRound);
  EXPECT_EQ(o->GetComponent<const Round>(), readyRound);
  EXPECT_EQ(o->GetComponent<Square>(), square);
  EXPECT_EQ(o->GetComponent<Plain>(), readyPlain);
  EXPECT_EQ(o->GetComponent<Unmade>(), nullptr);
  std::vector<Round*> rounds;
  o->GetComponents(rounds);
  EXPECT_EQ(rounds, (std::vector<Round*>{readyRound, round}));
  t.Scene().DestroyImmediate(readyRound);
  EXPECT_EQ(o->GetComponent<Round>(), round);
}

}  // namespace
