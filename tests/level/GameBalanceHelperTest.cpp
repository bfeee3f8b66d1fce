/*
 * Presses B on a prepared board and compares the two balance texts with sums taken from the cards
 * of the placed Zurlings.
 */
#include "level/GameBalanceHelper.h"

#include <gtest/gtest.h>

#include "merge/BoardTest.h"

namespace {

using testing_support::BoardTest;

class GameBalanceHelperTest : public BoardTest {
 protected:
  // One frame with B going down, then one with it released.
  void PressB() {
    // Each key state gets a frame of its own. The release matters because a test may call PressB
    // twice, and a key still held would not go down again.
    for (const bool held : {true, false}) {
      App().GetInput().BeginFrame();
      App().GetInput().FeedKey(engine::Key::B, held);
      Frame();
    }
  }
  std::string Shown(const char* name) { return ComponentOn<engine::Text>(name).GetText(); }
};

TEST_F(GameBalanceHelperTest, BOnAnEmptyBoardShowsZeroes) {
  LoadBoard({}, true);
  EXPECT_EQ(Shown("BalanceHealthText"), "") << "nothing is shown before B";
  PressB();
  EXPECT_EQ(Shown("BalanceHealthText"), "HP: 0");
  EXPECT_EQ(Shown("BalanceDamageText"), "DM: 0");
}

TEST_F(GameBalanceHelperTest, BSumsTheCardsOfEveryPlacedZurlingAsTheBoardIsNow) {
  LoadBoard({{0, {0, 0}}, {5, {1, 2}}}, true);
  PressB();
  const zurlings::CardData& a = *CardOf(In(0));
  const zurlings::CardData& b = *CardOf(In(5));
  EXPECT_EQ(Shown("BalanceHealthText"), "HP: " + std::to_string(a.Health + b.Health));
  EXPECT_EQ(Shown("BalanceDamageText"), "DM: " + std::to_string(a.AttackDamage + b.AttackDamage));

  board->OnACategoryButtonClick(0);  // the cells are kept, their Zurlings read afresh
  PressB();
  const zurlings::CardData& c = *CardOf(In(1));
  // The click added a third Zurling, so a total remembered from the first press would be too low.
  EXPECT_EQ(Shown("BalanceHealthText"), "HP: " + std::to_string(a.Health + b.Health + c.Health));
}

}  // namespace
