/*
 * Covers what the battle button does with the merge board. An empty board starts nothing;
 * otherwise the Zurlings leave their cells for the player's crowd, led by the board's trainer,
 * while the stored backup keeps describing the board as it was.
 */
#include "merge/BoardTest.h"

#include "data/StoredKeys.h"
#include "level/GameController.h"

namespace {

using testing_support::BoardTest;

class BattleHandoverTest : public BoardTest {
 protected:
  zurlings::Cult& PlayerCult() { return *zurlings::GameController::Instance()->PlayerCult(); }
  // A single leftover key is enough to fail here, whereas GridCell::HasBackup needs both keys of a
  // cell.
  bool NoBackupAnywhere() {
    for (int n = 0; n < static_cast<int>(board->AllCells().size()); ++n)
      if (Store().HasKey("GridCellBackUpZurlingCategoryIdx" + std::to_string(n)) ||
          Store().HasKey("GridCellBackUpZurling_zurlingIdx" + std::to_string(n)))
        return false;
    return true;
  }
};

TEST_F(BattleHandoverTest, BattleOnAnEmptyBoardChangesNothing) {
  LoadBoard({}, true);
  ASSERT_EQ(board->ZurlingCount(), 0);
  ButtonNamed("BattleButton").Click();
  // Longer than the one-second hold before a battle, so Engage still being true shows that no
  // start was pending.
  RunFor(1.2f);
  EXPECT_TRUE(board->Owner().ActiveSelf());
  EXPECT_FALSE(ObjectNamed("Gameplay").ActiveSelf());
  EXPECT_TRUE(ObjectNamed("MergeUI").ActiveSelf());
  EXPECT_TRUE(zurlings::GameController::Instance()->Engage) << "no battle";
  EXPECT_TRUE(NoBackupAnywhere());
  EXPECT_FALSE(LoggedStartingWith("levell start")) << "no level start reported";
}

TEST_F(BattleHandoverTest, TheCrowdTakesTheBoardInCellOrderAndTheBoardIsStoredAsItWas) {
  // Cell 2 holds a second-generation leaf, cell 0 a first-generation flame.
  LoadBoard({{2, {0, 1}}, {0, {1, 0}}}, true);
  // Taken before the click, so the checks below compare identity: the crowd must receive these
  // very objects, not copies.
  zurlings::Zurling* inCell0 = In(0);
  zurlings::Zurling* inCell2 = In(2);
  zurlings::Player* trainer = ObjectNamed("TrainerHolder").GetChild(0)->GetComponent<zurlings::Player>();
  ASSERT_TRUE(inCell0 && inCell2 && trainer);

  ASSERT_TRUE(ButtonNamed("BattleButton").Click());
  const auto& members = PlayerCult().Zurlings();
  ASSERT_EQ(members.size(), 2u) << "the crowd's own members are replaced";
  EXPECT_EQ(members[0].Get(), inCell0);
  EXPECT_EQ(members[1].Get(), inCell2);
  EXPECT_EQ(PlayerCult().Player(), trainer) << "the board's trainer leads the crowd";
  EXPECT_EQ(In(0), nullptr);
  EXPECT_EQ(In(2), nullptr);
  // The cells are empty by now, yet their backups still hold the zero-based pairs given to
  // LoadBoard.
  EXPECT_EQ(Stored(0), std::make_pair(1, 0));
  EXPECT_EQ(Stored(2), std::make_pair(0, 1));
  EXPECT_EQ(Stored(1), std::make_pair(-1, -1));
  EXPECT_FALSE(board->Owner().ActiveSelf());
}

}  // namespace
