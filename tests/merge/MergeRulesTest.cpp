/*
 * Pins down what happens when a Zurling is dropped on a cell: merge, move or glide back, with the
 * trainer's reaction, the toast and the stored backup that go with it. A table of cases calls
 * TryMerging directly through DropOn; the later tests cover ties between cells, the panel for a
 * new kind, and a whole drag fed in as pointer input. Boards are stored with zero-based indexes,
 * while the expected kinds are the cards' numbers, which start at 1.
 */
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "merge/BoardTest.h"
#include "platform/camera/Camera.h"

namespace {

using testing_support::BoardTest;
using Kind = std::pair<int, int>;  // Catagory, Generation as the cards say
// Cards count from 1 and backups from 0, so an empty cell needs a different mark in each.
constexpr Kind kEmpty{0, 0};
constexpr std::pair<int, int> kNoBackup{-1, -1};

struct DropCase {
  const char* name;
  BoardTest::Board stored;
  bool tutorialFinished;
  int from, onto;
  Kind expectFrom, expectOnto;  // what the two cells hold afterwards
  // Only a merge cheers. Each other drop sulks, even one that moves the Zurling into an empty
  // cell.
  bool cheers, sulks;
  const char* toast;
};

class DropCases : public BoardTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropCases, DecideMergeMoveOrGlideBack) {
  const DropCase& c = GetParam();
  LoadBoard(c.stored, c.tutorialFinished);
  // The outcome is settled within this call, so cells and backups can be checked at once; only the
  // glide needs frames.
  DropOn(ZurlingIn(c.from), c.onto);
  EXPECT_EQ(KindIn(c.from), c.expectFrom);
  EXPECT_EQ(KindIn(c.onto), c.expectOnto);
  // Must be read before a frame runs, because the animator takes a set trigger on its next frame.
  EXPECT_EQ(Cheered(), c.cheers);
  EXPECT_EQ(Sulked(), c.sulks);
  EXPECT_EQ(Toast(), c.toast);
  // Every cell's backup describes what it holds.
  for (int n : {c.from, c.onto}) {
    const Kind k = KindIn(n);
    // After EqualPairMerges, cell 5 holds card (1, 2) and must be stored as (0, 1), while the
    // emptied cell 4 must read (-1, -1).
    EXPECT_EQ(Stored(n), k == kEmpty ? kNoBackup : std::make_pair(k.first - 1, k.second - 1)) << "cell " << n;
  }
  RunFor(0.25f);  // merges, moves and refusals all glide into the middle of a cell
  for (int n : {c.from, c.onto})
    if (zurlings::Zurling* z = In(n)) {
      EXPECT_EQ(z->Owner().Parent(), &Cell(n).Owner());
      EXPECT_EQ(z->Owner().LocalPosition(), engine::Vec3(0.0f)) << "cell " << n;
    }
}

// Category indexes as stored: 0 leaf, 1 flame, 2 tide; the last generation is index 5.
INSTANTIATE_TEST_SUITE_P(
    Board, DropCases,
    ::testing::Values(
        DropCase{"EqualPairMerges", {{4, {0, 0}}, {5, {0, 0}}}, true, 4, 5, kEmpty, {1, 2}, true, false, ""},
        DropCase{"EqualPairMergesDuringTheTutorial", {{4, {1, 2}}, {5, {1, 2}}}, false, 4, 5, kEmpty, {2, 4}, true,
                 false, ""},
        DropCase{"TopGenerationRefusedWithAToast", {{4, {0, 5}}, {5, {0, 5}}}, true, 4, 5, {1, 6}, {1, 6}, false, true,
                 "Cooming Soon!!"},
        DropCase{"TopGenerationRefusedSilentlyDuringTheTutorial", {{4, {0, 5}}, {5, {0, 5}}}, false, 4, 5, {1, 6},
                 {1, 6}, false, true, ""},
        DropCase{"OtherCategoryRefused", {{4, {0, 0}}, {5, {1, 0}}}, true, 4, 5, {1, 1}, {2, 1}, false, true, ""},
        DropCase{"OtherGenerationRefused", {{4, {0, 0}}, {5, {0, 1}}}, false, 4, 5, {1, 1}, {1, 2}, false, true, ""},
        DropCase{"OwnCellGlidesBack", {{4, {0, 0}}}, true, 4, 4, {1, 1}, {1, 1}, false, true, ""},
        DropCase{"EmptyCellMoveAfterTheTutorial", {{4, {0, 0}}}, true, 4, 9, kEmpty, {1, 1}, false, true, ""},
        DropCase{"TutorialCellMovesOtherKinds", {{1, {1, 0}}}, false, 1, 9, kEmpty, {2, 1}, false, true, ""},
        DropCase{"TutorialKeepsItsFirstKindInPlace", {{0, {0, 0}}}, false, 0, 9, {1, 1}, kEmpty, false, true, ""},
        DropCase{"TutorialKeepsOtherCellsInPlace", {{4, {1, 0}}}, false, 4, 9, {2, 1}, kEmpty, false, true, ""}),
    [](const auto& p) { return std::string(p.param.name); });

using MergeRulesTest = BoardTest;

TEST_F(MergeRulesTest, NothingDraggedChangesNothing) {
  LoadBoard({{0, {0, 0}}}, true);
  // Null means that no Zurling is held: the call must return without the sulk that a refused drop
  // brings.
  board->TryMerging(nullptr);
  EXPECT_FALSE(board->isMergable(nullptr));
  EXPECT_FALSE(Sulked());
  EXPECT_EQ(KindIn(0), Kind(1, 1));
}

TEST_F(MergeRulesTest, EquidistantCellsGoToTheLowerIndex) {
  LoadBoard({{4, {0, 0}}}, true);
  // Cells 2 and 7 end up 1 m to either side of the Zurling, an exact tie, while the other cells
  // lie 50 m away.
  Cell(2).Owner().SetPosition(engine::Vec3(-1.0f, 0.0f, -200.0f));
  Cell(7).Owner().SetPosition(engine::Vec3(1.0f, 0.0f, -200.0f));
  for (int n : {0, 1, 3, 4, 5, 6, 8, 9, 10, 11}) Cell(n).Owner().SetPosition(engine::Vec3(0.0f, 0.0f, -150.0f));
  zurlings::Zurling& z = ZurlingIn(4);
  // Set after the cells have moved, because the Zurling is a child of cell 4 and would be carried
  // along with it.
  z.Owner().SetPosition(engine::Vec3(0.0f, 0.25f, -200.0f));
  EXPECT_EQ(board->GetNerestCell(z), &Cell(2));
  EXPECT_TRUE(board->isMergable(&z)) << "an empty target lights green";
}

TEST_F(MergeRulesTest, AMergeMakingANewKindCheersAtOnceAndAgainOnContinue) {
  LoadBoard({{4, {0, 0}}, {5, {0, 0}}}, true);
  DropOn(ZurlingIn(4), 5);
  EXPECT_TRUE(ObjectNamed("UnlockedPanel").ActiveSelf());
  EXPECT_TRUE(Cheered());
  // Without this frame the first cheer would still be set, and the check after the button would
  // prove nothing.
  Frame();  // the animator takes the trigger
  EXPECT_FALSE(Cheered());
  ASSERT_TRUE(ButtonNamed("UnlockedContinue").Click());
  EXPECT_TRUE(Cheered());
}

TEST_F(MergeRulesTest, AFingerDragsAZurlingOverTheLitCellAndDropsItThere) {
  LoadBoard({{4, {0, 0}}, {5, {0, 0}}, {6, {1, 0}}}, true);
  engine::Camera* camera = engine::Camera::Main(Scene());
  ASSERT_NE(camera, nullptr);
  auto screenOf = [camera](const engine::GameObject& o) {
    const engine::Vec3 s = camera->WorldToScreen(o.Position() + engine::Vec3(0.0f, 0.4f, 0.0f));
    return engine::Vec2(s.x, s.y);
  };
  // One call is one frame of touch: the input frame is opened, the pointer fed, then the scene
  // runs. Going from held to not held between two calls is the release.
  auto finger = [this](engine::Vec2 at, bool held) {
    App().GetInput().BeginFrame();
    App().GetInput().FeedPointer(at, held);
    Frame();
  };
  engine::GameObject& lit6 = *Cell(6).Owner().FindChild("Lit");
  engine::GameObject& green5 = *Cell(5).Owner().FindChild("LitGreen");

  finger(screenOf(ZurlingIn(4).Owner()), true);
  ASSERT_EQ(board->SelectedZurling(), In(4));
  finger(screenOf(Cell(6).Owner()), true);
  EXPECT_TRUE(lit6.ActiveSelf()) << "another kind: lit, not green";
  EXPECT_FLOAT_EQ(ZurlingIn(4).Owner().Position().y, 0.25f) << "floats at the drag height";
  // The target changes within one frame: cell 6 must go dark while cell 5, which holds an equal
  // Zurling, turns green.
  finger(screenOf(Cell(5).Owner()), true);
  EXPECT_FALSE(lit6.ActiveSelf());
  EXPECT_TRUE(green5.ActiveSelf());
  // The release at the same spot performs the drop, so the merge, the cleared selection and the
  // unlit cell are all due after this one frame.
  finger(screenOf(Cell(5).Owner()), false);

  EXPECT_FALSE(green5.ActiveSelf()) << "the drop switches the cell back";
  EXPECT_EQ(board->SelectedZurling(), nullptr);
  EXPECT_EQ(KindIn(4), kEmpty);
  EXPECT_EQ(KindIn(5), Kind(1, 2));
}

TEST_F(MergeRulesTest, APressBesideTheZurlingsPicksNothingUp) {
  LoadBoard({{4, {0, 0}}}, true);
  App().GetInput().BeginFrame();
  // A point in the corner of the screen, away from the Zurling.
  App().GetInput().FeedPointer(engine::Vec2(5.0f, 5.0f), true);
  Frame();
  EXPECT_EQ(board->SelectedZurling(), nullptr);
  App().GetInput().BeginFrame();
  // Releasing with nothing selected must not count as a refused drop, so the trainer does not
  // sulk.
  App().GetInput().FeedPointer(engine::Vec2(5.0f, 5.0f), false);
  Frame();
  EXPECT_EQ(KindIn(4), Kind(1, 1));
  EXPECT_FALSE(Sulked());
}

}  // namespace
