/*
 * Drives the merge board through its purchase entry point and checks what a purchase changes: the
 * cell, the stored backup, the coins, the message and the card's lock. LoadBoard fills the store
 * with zero-based category and Zurling indices per cell, and the board rebuilds itself from them.
 * KindIn reads the result back counted from one, so a stored (1, 0) shows as kind (2, 1). The last
 * two tests look at the rebuild itself, with good and with unusable backups.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/CoinSystem.h"
#include "data/StoredKeys.h"
#include "merge/BoardTest.h"

namespace {

using testing_support::BoardTest;
using zurlings::CoinSystem;
namespace keys = zurlings::StoredKeys;

using MergingPurchaseTest = BoardTest;

int Coins() { return CoinSystem::Instance().Coins(); }

TEST_F(MergingPurchaseTest, BuysGenerationOneIntoTheLowestFreeCellAndStoresIt) {
  // Cells 0, 1 and 3 are taken, so the first purchase must land in cell 2 and the second, with 2
  // now filled, in cell 4.
  LoadBoard({{0, {0, 0}}, {1, {0, 2}}, {3, {1, 0}}}, true);
  ASSERT_EQ(board->CategoryButtons().size(), 3u) << "one button per category";
  const int price = board->AllCategories()[1].Price;

  board->OnACategoryButtonClick(1);
  EXPECT_EQ(KindIn(2), std::make_pair(2, 1)) << "cell 2 is the lowest free one, whatever its place on screen";
  EXPECT_EQ(Stored(2), std::make_pair(1, 0));
  EXPECT_EQ(Coins(), CoinSystem::kStartingCoins - price);
  // The new Zurling hangs under its cell's object with no offset, so it sits exactly where the
  // cell is.
  EXPECT_TRUE(ZurlingIn(2).Owner().Parent() == &Cell(2).Owner());
  EXPECT_EQ(ZurlingIn(2).Owner().LocalPosition(), engine::Vec3(0.0f));

  ASSERT_TRUE(board->CategoryButtons()[0]->Click());  // the button calls the same purchase
  EXPECT_EQ(KindIn(4), std::make_pair(1, 1));
}

TEST_F(MergingPurchaseTest, ExactlyThePriceLeavesNothing) {
  LoadBoard({}, true);
  // With coins equal to the price, the purchase must still go through; a strict "more than" check
  // would fail here.
  CoinSystem::Instance().SetCoins(board->AllCategories()[0].Price);
  board->OnACategoryButtonClick(0);
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(KindIn(0), std::make_pair(1, 1));
}

TEST_F(MergingPurchaseTest, TooFewCoinsIsToldEvenOnAFullBoardAndAFullBoardTakesNothing) {
  Board full;
  // Twelve cells, 0 to 11, make the board full, and the search for a free cell then answers -1.
  for (int n = 0; n < 12; ++n) full[n] = {0, 0};
  LoadBoard(full, true);
  ASSERT_EQ(board->GetAnEmpyGridIdx(), -1);

  // Both refusals apply here, too few coins and no free cell. The message shows that the coins are
  // checked first; with 1000 coins below, only the full board is left to refuse.
  CoinSystem::Instance().SetCoins(10);
  board->OnACategoryButtonClick(0);
  EXPECT_EQ(Toast(), "Not enough coin!");
  EXPECT_EQ(Coins(), 10);

  // Wiped so that the empty text checked below proves the second click wrote nothing.
  ComponentOn<engine::Text>("Message").SetText("");
  CoinSystem::Instance().SetCoins(1000);
  board->OnACategoryButtonClick(0);
  EXPECT_EQ(Coins(), 1000) << "a full board takes no coins";
  EXPECT_EQ(Toast(), "") << "and says nothing";
}

TEST_F(MergingPurchaseTest, OnlyTheFirstPurchaseOfAKindUnlocksItAndTheTrainerCheersOnContinue) {
  LoadBoard({}, true);
  // Held by reference, so the later checks read the card's current lock state and not a copy from
  // before the purchase.
  const zurlings::CardData& card = TemplateCard(0, 0);
  ASSERT_TRUE(card.IsLocked());

  board->OnACategoryButtonClick(0);
  EXPECT_FALSE(card.IsLocked());
  EXPECT_TRUE(ObjectNamed("UnlockedPanel").ActiveSelf());
  EXPECT_FALSE(Cheered()) << "a purchase cheers only when the panel is closed";
  ASSERT_TRUE(ButtonNamed("UnlockedContinue").Click());
  EXPECT_TRUE(Cheered());

  Frame();  // the animator takes the trigger
  board->OnACategoryButtonClick(0);
  EXPECT_FALSE(ObjectNamed("UnlockedPanel").ActiveSelf()) << "a known kind shows no panel";
  EXPECT_FALSE(Cheered());
}

TEST_F(MergingPurchaseTest, RebuildPutsTheStoredZurlingsBackWithTheirEventsAndChargesNothing) {
  Store().SetInt(keys::CellCategoryKey(0), 0);
  Store().SetInt(keys::CellZurlingKey(0), 0);
  Store().SetInt(keys::CellCategoryKey(3), 2);
  Store().SetInt(keys::CellZurlingKey(3), 1);
  // Cell 5 gets only a category and cell 6 only a Zurling index; a cell is rebuilt only when both
  // of its keys are there.
  Store().SetInt(keys::CellCategoryKey(5), 1);  // one key alone is no backup
  Store().SetInt(keys::CellZurlingKey(6), 1);
  zurlings::Tutorials::SetIsMergeTutorialFinished(true);
  LoadGame();
  board = zurlings::Merging::Instance();
  std::vector<int> added;
  // The observers go on after the scene has loaded but before time runs, because the rebuild
  // happens within the 0.2 seconds that follow. Added any later, they would miss the events.
  for (int n = 0; n < 12; ++n)
    Cell(n).OnZurlingAddedObserver.Add([&added](int idx, zurlings::Zurling&) { added.push_back(idx); });
  RunFor(0.2f);

  EXPECT_EQ(added, (std::vector<int>{0, 3}));
  EXPECT_EQ(KindIn(0), std::make_pair(1, 1));
  EXPECT_EQ(KindIn(3), std::make_pair(3, 2));
  EXPECT_EQ(In(5), nullptr);
  EXPECT_EQ(In(6), nullptr);
  EXPECT_EQ(board->ZurlingCount(), 2);
  // The coin key is absent from the fresh store, so its absence afterwards shows that no balance
  // was written at all.
  EXPECT_FALSE(Store().HasKey(CoinSystem::kKey)) << "no coins charged";
  EXPECT_TRUE(TemplateCard(0, 0).IsLocked()) << "a rebuild unlocks nothing";
}

TEST_F(MergingPurchaseTest, BackupOutsideTheCatalogueLeavesTheCellEmptyAndItsKeysUntilTheCellIsUsed) {
  // A save from another catalogue: category 7, Zurling 9 and a negative index.
  LoadBoard({{0, {7, 0}}, {1, {0, 9}}, {2, {-5, 0}}, {4, {0, 0}}}, true);
  EXPECT_EQ(In(0), nullptr);
  EXPECT_EQ(In(1), nullptr);
  EXPECT_EQ(In(2), nullptr);
  EXPECT_EQ(KindIn(4), std::make_pair(1, 1));
  EXPECT_EQ(Stored(0), std::make_pair(7, 0)) << "kept until the player changes the cell";
  EXPECT_EQ(Stored(1), std::make_pair(0, 9));
  EXPECT_TRUE(Logged("Merge board: the backup of cell 0 names category 7, Zurling 0, which the catalogue does not "
                     "hold; the cell stays empty"));
  EXPECT_TRUE(LoggedStartingWith("Merge board: the backup of cell 1 names category 0, Zurling 9"));
  EXPECT_TRUE(LoggedStartingWith("Merge board: the backup of cell 2 names category -5, Zurling 0"));

  // Cell 0 counts as free although its keys are still stored, so the purchase goes there and
  // overwrites (7, 0) with (0, 0). Cell 1 is not touched and keeps its entry.
  board->OnACategoryButtonClick(0);
  EXPECT_EQ(Stored(0), std::make_pair(0, 0)) << "the player's purchase replaces the unreadable entry";
  EXPECT_EQ(Stored(1), std::make_pair(0, 9));
}

}  // namespace
