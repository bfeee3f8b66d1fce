/*
 * Plays the merge tutorial on the real scene: buy twice, merge cell 0 into cell 1, then press
 * Battle. The tutorial counts its steps in ZurSetCount, and each count decides which buttons are
 * on and which pointer shows. The tests act through the board's buttons and drops and then read
 * that state. Some reload the scene to see what the store carries over; a reload brings new board
 * and tutorial objects, so the pointers to them must be fetched again.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/StoredKeys.h"
#include "merge/BoardTest.h"
#include "platform/camera/Camera.h"
#include "platform/ui/Button.h"

namespace {

using testing_support::BoardTest;
using zurlings::Tutorials;
namespace keys = zurlings::StoredKeys;

// Kinds as KindIn gives them, category first and then level, both counted from one; that leaves
// (0, 0) for an empty cell. Two Zurlings of kind (1, 1) merge into one of kind (1, 2).
const std::pair<int, int> kEmpty{0, 0};
const std::pair<int, int> kTutorialKind{1, 1};
const std::pair<int, int> kTutorialMerge{1, 2};

// The game's scene on a fresh store (or the stored board given), driven through the
// board's own buttons and drops.
class TutorialsTest : public BoardTest {
 protected:
  // Passes false where the purchase tests pass true, and a fresh store then starts the tutorial.
  // The instance is fetched only after the scene is loaded.
  void Load(const Board& stored = {}) {
    LoadBoard(stored, false);
    tutorial = Tutorials::Instance();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_EQ(board->CategoryButtons().size(), 3u);
  }
  // Throws instead of asserting because gtest's fatal assertions work only in functions that
  // return void. A category out of range throws too, from at().
  engine::Button& Buy(size_t category) {
    engine::Button* button = board->CategoryButtons().at(category).Get();
    if (!button) throw std::runtime_error("purchase button " + std::to_string(category) + " is gone");
    return *button;
  }
  // Presses the purchase button as a tap would, then closes the new-kind panel if
  // the purchase opened it.
  void Purchase(size_t category = 0) {
    // Going through the button and not the board's method keeps the tutorial's locks in play: a
    // purchase the tutorial has switched off fails the test here.
    ASSERT_TRUE(Buy(category).Click()) << "purchase button " << category << " is off";
    CloseNewKindPanel();
  }
  // The panel opens only for the first Zurling of a kind, so finding it closed is normal and not
  // an error.
  void CloseNewKindPanel() {
    if (ObjectNamed("UnlockedPanel").ActiveSelf()) {
      ASSERT_TRUE(ButtonNamed("UnlockedContinue").Click());
    }
  }
  // One entry per category in button order, so {true, false, false} means that only the first
  // category can be bought.
  std::vector<bool> PurchaseButtonsOn() {
    std::vector<bool> on;
    for (const auto& b : board->CategoryButtons()) on.push_back(b->Interactable());
    return on;
  }
  engine::GameObject& TapPointer() { return ObjectNamed("TapPointer"); }
  engine::GameObject& MergePointer() { return ObjectNamed("MergePointer"); }
  engine::GameObject& Overlay() { return ObjectNamed("TutorialOverlay"); }
  engine::Button& Battle() { return ButtonNamed("BattleButton"); }
  // Projects the cell through the main camera and drops the depth, which gives a point that can be
  // compared with the merge pointer's own position on the screen.
  engine::Vec2 ScreenOfCell(int n) {
    const engine::Camera* camera = engine::Camera::Main(Scene());
    if (!camera) throw std::runtime_error("no main camera");
    const engine::Vec3 s = camera->WorldToScreen(Cell(n).Owner().Position());
    return {s.x, s.y};
  }
  engine::Vec2 MergePointerAt() { return engine::Vec2(MergePointer().Position()); }

  Tutorials* tutorial = nullptr;
};

// The flags go one way: setting false writes nothing on a fresh store and does not undo an earlier
// true.
TEST_F(TutorialsTest, FlagsAreStoredAs69AndNeverCleared) {
  Load();
  EXPECT_FALSE(Tutorials::IsMergeTutorialFinished());
  EXPECT_FALSE(Tutorials::IsGameplayTutorialFinished());
  Tutorials::SetIsMergeTutorialFinished(false);
  EXPECT_FALSE(Store().HasKey(keys::kMergeTutorialFinished));

  Tutorials::SetIsMergeTutorialFinished(true);
  Tutorials::SetIsGameplayTutorialFinished(true);
  Tutorials::SetIsMergeTutorialFinished(false);
  Tutorials::SetIsGameplayTutorialFinished(false);
  EXPECT_EQ(Store().GetInt(keys::kMergeTutorialFinished), 69);
  EXPECT_EQ(Store().GetInt(keys::kGameplayTutorialFinished), 69);
  EXPECT_TRUE(Tutorials::IsMergeTutorialFinished());
  EXPECT_TRUE(Tutorials::IsGameplayTutorialFinished());
}

TEST_F(TutorialsTest, PointersAreHiddenUntilTheBoardStartsTheTutorial) {
  // No time runs after loading, so the board has not started the tutorial yet and both pointers
  // and the overlay must be hidden from the outset.
  LoadGame();
  EXPECT_FALSE(TapPointer().ActiveSelf());
  EXPECT_FALSE(MergePointer().ActiveSelf());
  EXPECT_FALSE(Overlay().ActiveSelf());
}

// A fresh install, step by step, from the first purchase to the stored flag.
TEST_F(TutorialsTest, AFreshInstallIsLedFromTheFirstPurchaseToBattleAndTheFlagIsStored) {
  Load();
  EXPECT_TRUE(Overlay().ActiveSelf());
  // In the buy step only category 0 is on sale, so a player can't spend coins on a kind the
  // tutorial doesn't count.
  EXPECT_EQ(PurchaseButtonsOn(), (std::vector<bool>{true, false, false}));
  EXPECT_FALSE(Battle().Interactable());
  EXPECT_TRUE(TapPointer().ActiveInHierarchy());
  EXPECT_EQ(TapPointer().Position(), Buy(0).Owner().Position());
  EXPECT_FALSE(MergePointer().ActiveSelf());

  Purchase();
  EXPECT_EQ(KindIn(0), kTutorialKind);
  EXPECT_EQ(tutorial->ZurSetCount(), 1);
  EXPECT_TRUE(TapPointer().ActiveSelf()) << "one purchase alone keeps the buy step";
  EXPECT_EQ(PurchaseButtonsOn(), (std::vector<bool>{true, false, false}));

  Purchase();
  EXPECT_EQ(KindIn(1), kTutorialKind);
  EXPECT_EQ(tutorial->ZurSetCount(), 2);
  EXPECT_FALSE(TapPointer().ActiveSelf());
  EXPECT_TRUE(MergePointer().ActiveSelf());
  // With both tutorial cells filled every purchase button goes off, and Battle stays off, which
  // leaves the merge as the way on.
  EXPECT_EQ(PurchaseButtonsOn(), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(Battle().Interactable());

  // The merged Zurling stays in the target cell, so cell 1 holds (1, 2) and cell 0 is empty. That
  // takes the count from 2 to 3 and moves the tap pointer from the purchase button to Battle.
  DropOn(ZurlingIn(0), 1);
  CloseNewKindPanel();
  EXPECT_EQ(KindIn(0), kEmpty);
  EXPECT_EQ(KindIn(1), kTutorialMerge);
  EXPECT_EQ(tutorial->ZurSetCount(), 3);
  EXPECT_FALSE(MergePointer().ActiveSelf());
  EXPECT_TRUE(Battle().Interactable());
  EXPECT_TRUE(TapPointer().ActiveSelf());
  EXPECT_EQ(TapPointer().Position(), Battle().Owner().Position());
  // The merge alone does not finish the tutorial; the flag is written when Battle is pressed.
  EXPECT_FALSE(Store().HasKey(keys::kMergeTutorialFinished));

  ASSERT_TRUE(Battle().Click());
  EXPECT_EQ(Store().GetInt(keys::kMergeTutorialFinished), 69);
  EXPECT_TRUE(ObjectNamed("Gameplay").ActiveSelf()) << "the board's own Battle listener ran too";

  // Loads the scene again on the same store. The short run gives the board time to rebuild and to
  // decide, from the stored flag, not to start the tutorial.
  App().LoadScene(0);
  Frame();
  RunFor(0.2f);
  board = zurlings::Merging::Instance();
  ASSERT_NE(board, nullptr);
  EXPECT_FALSE(Overlay().ActiveSelf());
  EXPECT_FALSE(TapPointer().ActiveSelf());
  EXPECT_FALSE(MergePointer().ActiveSelf());
  EXPECT_EQ(PurchaseButtonsOn(), (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(Battle().Interactable());
}

// A Zurling of another kind in a tutorial cell, or the tutorial kind in cell 2,
// does not count.
TEST_F(TutorialsTest, OnlyTheTutorialKindInCellsZeroAndOneCounts) {
  // The stored pair (1, 0) is kind (2, 1), which fills cell 0 without counting. The first purchase
  // therefore goes to cell 1 and counts, and the second goes to cell 2 and doesn't, so the count
  // stays at 1 and the buy step goes on.
  Load({{0, {1, 0}}});  // a category-2 Zurling left in cell 0
  EXPECT_EQ(tutorial->ZurSetCount(), 0);
  Purchase();
  EXPECT_EQ(KindIn(1), kTutorialKind);
  Purchase();
  EXPECT_EQ(KindIn(2), kTutorialKind);
  EXPECT_EQ(tutorial->ZurSetCount(), 1) << "cell 2 is no tutorial cell";
  EXPECT_TRUE(TapPointer().ActiveSelf());
  EXPECT_FALSE(MergePointer().ActiveSelf());
  EXPECT_TRUE(Buy(0).Interactable());

  // Merging those two in cell 1 leaves cell 0 holding the other kind: no tutorial merge.
  DropOn(ZurlingIn(2), 1);
  CloseNewKindPanel();
  // Cell 1 now holds the right merged kind, yet the count stays at 1 and Battle stays off, so the
  // kind in cell 1 is not enough by itself to end the merge step.
  ASSERT_EQ(KindIn(1), kTutorialMerge);
  EXPECT_EQ(tutorial->ZurSetCount(), 1);
  EXPECT_FALSE(Battle().Interactable());
}

// The game left during the tutorial: the board rebuilt from the backup counts its
// tutorial Zurlings as purchases would.
TEST_F(TutorialsTest, LeavingDuringTheTutorialCountsTheRebuiltZurlingsOnReturn) {
  Load();
  Purchase();
  Purchase();
  ASSERT_EQ(tutorial->ZurSetCount(), 2);

  // Leaving is played as a scene reload with the store kept. The count of 2 afterwards comes from
  // the rebuilt cells 0 and 1, with no new purchase, and leads straight to the merge step.
  App().LoadScene(0);
  Frame();
  RunFor(0.2f);
  board = zurlings::Merging::Instance();
  tutorial = Tutorials::Instance();
  ASSERT_NE(tutorial, nullptr);
  EXPECT_EQ(KindIn(0), kTutorialKind);
  EXPECT_EQ(KindIn(1), kTutorialKind);
  EXPECT_EQ(tutorial->ZurSetCount(), 2);
  EXPECT_TRUE(MergePointer().ActiveSelf());
  EXPECT_FALSE(TapPointer().ActiveSelf());
  EXPECT_EQ(PurchaseButtonsOn(), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(Battle().Interactable());
}

TEST_F(TutorialsTest, LeavingAfterOnePurchaseNeedsOneMore) {
  Load();
  Purchase();
  App().LoadScene(0);
  Frame();
  RunFor(0.2f);
  board = zurlings::Merging::Instance();
  tutorial = Tutorials::Instance();
  // The rebuilt Zurling in cell 0 already counts as one, so the buy step resumes and a single
  // further purchase reaches 2.
  EXPECT_EQ(tutorial->ZurSetCount(), 1);
  EXPECT_TRUE(TapPointer().ActiveSelf());
  Purchase();
  EXPECT_EQ(tutorial->ZurSetCount(), 2);
  EXPECT_TRUE(MergePointer().ActiveSelf());
}

// With speed 1 the merge pointer slides from cell 0 to cell 1 in one second, then
// starts again at cell 0.
TEST_F(TutorialsTest, TheMergePointerSlidesFromCellZeroToCellOneInOneSecond) {
  Load();
  ASSERT_FLOAT_EQ(tutorial->Speed(), 1.0f);
  Purchase();
  Purchase();
  ASSERT_TRUE(MergePointer().ActiveSelf());

  // Allows a distance of two screen units for rounding in the projection. The check below that the
  // cells lie more than 50 apart keeps this tolerance from hiding a pointer that doesn't move.
  const auto near = [](engine::Vec2 a, engine::Vec2 b) { return glm::length(a - b) < 2.0f; };
  const auto expected = [this](float t) { return ScreenOfCell(0) + (ScreenOfCell(1) - ScreenOfCell(0)) * t; };
  ASSERT_GT(glm::length(ScreenOfCell(1) - ScreenOfCell(0)), 50.0f) << "the cells lie apart on the screen";

  // Each frame lasts a sixtieth of a second, so at speed 1 frame 30 must stand at 0.5 and frame 59
  // at about 0.983. The loop stops there because at frame 60 rounding could put the slide on
  // either side of its end.
  for (int frame = 1; frame <= 59; ++frame) {
    Frame();
    const float t = static_cast<float>(frame) / 60.0f;
    ASSERT_NEAR(tutorial->SlidePosition(), t, 1e-3f) << "frame " << frame;
    ASSERT_TRUE(near(MergePointerAt(), expected(t))) << "frame " << frame;
  }
  EXPECT_TRUE(near(MergePointerAt(), expected(59.0f / 60.0f))) << "almost at cell 1 after 59 frames";
  // Two frames bring the total to 61, safely past the full second, so the slide must have started
  // over whichever of the two frames ended it.
  Frame();
  Frame();
  EXPECT_LT(tutorial->SlidePosition(), 0.05f) << "back at cell 0 after one second";
  EXPECT_TRUE(near(MergePointerAt(), expected(tutorial->SlidePosition())));
}

TEST_F(TutorialsTest, AFinishedTutorialTouchesNoButton) {
  // Stored before loading, because the board looks at the flag when it starts.
  Store().SetInt(keys::kMergeTutorialFinished, 69);
  Load();
  EXPECT_FALSE(Overlay().ActiveSelf());
  EXPECT_EQ(PurchaseButtonsOn(), (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(Battle().Interactable());
  EXPECT_FALSE(TapPointer().ActiveSelf());
  Purchase();
  Purchase();
  // The two purchases put the tutorial kind in cells 0 and 1, which would count as 2 if the
  // tutorial were running.
  EXPECT_EQ(tutorial->ZurSetCount(), 0) << "nothing listens to the cells";
  EXPECT_FALSE(MergePointer().ActiveSelf());
}

}  // namespace
