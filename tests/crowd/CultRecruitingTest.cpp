/*
 * Plays out in a running battle how a crowd picks up balls, spends them on strays and opens
 * chests, and what is undone when a catch is interrupted. A touched ball enters CollectedBalls();
 * with a stray in reach the crowd reserves both, seen as ZurlingToSummon() and BallToUse(), and a
 * completed throw lowers the stray's cost by one. At zero, after a cool-down, the stray becomes
 * one of Zurlings(). The interruption tests cut in between the reservation and the end of the
 * throw. Each test calls StartCrowdBattle() first and runs steps or time before it looks at
 * results.
 */
#include <algorithm>

#include "crowd/Ball.h"
#include "crowd/ChestBox.h"
#include "crowd/CrowdSceneTest.h"
#include "data/CoinSystem.h"

namespace {

using testing_support::CrowdSceneTest;
using zurlings::Ball;
using zurlings::Cult;
using zurlings::Zurling;

class CultRecruitingTest : public CrowdSceneTest {
 protected:
  Ball& PlaceBall(engine::Vec3 at) { return *Place("items/Ball", at).GetComponent<Ball>(); }
  // A stray of the given cost standing at a point.
  Zurling& PlaceStray(engine::Vec3 at, int cost) {
    // The height of the given point is dropped: strays stand at y 0 whatever the caller passes.
    Zurling& stray = *Place("characters/zurlings/Fernling", engine::Vec3(at.x, 0.0f, at.z)).GetComponent<Zurling>();
    stray.SetIsStray(true);
    stray.SetStrayBallCost(cost);
    return stray;
  }
  // Gives the player's crowd count balls by dropping them at its feet.
  void GiveBalls(int count) {
    // The balls lie in a row 0.3 apart: for a count of 2 at offsets 0.0 and 0.3. The wait outlasts
    // the 0.3 s flight of a picked-up ball, so they are carried on return.
    for (int i = 0; i < count; ++i) PlaceBall(BesidePlayer(0.3f * static_cast<float>(i), 1.0f));
    Wait(0.5f);
  }
  static bool Holds(const Cult& crowd, const Zurling& z) {
    return std::any_of(crowd.Zurlings().begin(), crowd.Zurlings().end(),
                       [&](const engine::Ref<Zurling>& m) { return m.Get() == &z; });
  }
};

TEST_F(CultRecruitingTest, BallsTouchedAreCarriedInPickUpOrderAndTheLastIsThrownFirst) {
  StartCrowdBattle();
  Ball& a = PlaceBall(BesidePlayer(1.5f, 1.0f));
  // Lets a be picked up alone, which fixes it as carried[0]. Without this step all three could be
  // touched together; the order of b and c is open, so it is not asserted.
  Steps(1);
  Ball& b = PlaceBall(BesidePlayer(-1.5f, 1.0f));
  Ball& c = PlaceBall(BesidePlayer(0.0f, 2.0f));  // b and c are picked up in the same step
  Wait(0.4f);

  const auto& carried = PlayerCult().CollectedBalls();
  ASSERT_EQ(carried.size(), 3u);
  EXPECT_EQ(carried[0].Get(), &a);
  EXPECT_TRUE(a.IsCollected() && b.IsCollected() && c.IsCollected());
  EXPECT_FALSE(a.Animate);
  EXPECT_EQ(a.Owner().Parent()->Name(), "CarriedBalls") << "after its 0.3 s flight";

  Zurling& stray = PlaceStray(BesidePlayer(2.0f, 0.0f), 2);
  ASSERT_TRUE(StepUntil([&] { return !stray.m_AllCastedBalls.empty(); }, 2.0f));
  // Reads carried again after the throw has started: one of the three balls must have left it,
  // giving 2. With any other size the comparison is against nullptr.
  EXPECT_EQ(stray.m_AllCastedBalls[0].Get(), carried.size() == 2 ? PlayerCult().BallToUse() : nullptr);
  EXPECT_EQ(stray.m_AllCastedBalls[0].Get(), stray.m_AllCastedBalls.front().Get());
  // The first ball picked up must be the last to go; whether b or c was thrown depends on the step
  // they shared.
  EXPECT_NE(stray.m_AllCastedBalls[0].Get(), &a);
  EXPECT_EQ(stray.StrayBallCost(), 1);
  EXPECT_TRUE(Logged("OnThrow"));
}

TEST_F(CultRecruitingTest, StrayOfCostTwoTakesTwoThrowCyclesAndJoinsOnlyAfterItsCoolDown) {
  StartCrowdBattle();
  Zurling& stray = PlaceStray(BesidePlayer(2.0f, 0.0f), 2);
  Wait(1.5f);
  EXPECT_EQ(stray.StrayBallCost(), 2) << "no ball, no throw";
  EXPECT_EQ(PlayerCult().ZurlingToSummon(), nullptr);

  GiveBalls(2);
  ASSERT_TRUE(StepUntil([&] { return stray.StrayBallCost() == 0; }, 4.0f)) << "two throw cycles";
  EXPECT_FALSE(stray.IsSummoningNotBusy());
  // The two waits bracket the cool-down: the stray must still be one 0.3 s after its cost reached
  // zero and have joined by 0.7 s.
  Wait(0.3f);
  EXPECT_TRUE(stray.IsStray()) << "still cooling down";
  EXPECT_FALSE(Holds(PlayerCult(), stray));
  Wait(0.4f);
  EXPECT_FALSE(stray.IsStray());
  EXPECT_TRUE(Holds(PlayerCult(), stray));
  EXPECT_EQ(stray.Owner().Parent()->Name(), "Zurlings");
  EXPECT_TRUE(PlayerCult().CollectedBalls().empty());
  for (const engine::Ref<Ball>& ball : stray.m_AllCastedBalls) EXPECT_FALSE(ball->Owner().ActiveSelf());
  EXPECT_FALSE(PlayerCult().IsEngaged()) << "adoption releases the crowd";
  EXPECT_TRUE(Logged("new Stray Found!"));
}

TEST_F(CultRecruitingTest, FreeStrayIsTakenByExactlyOneOfTwoCrowdsTouchingIt) {
  StartCrowdBattle();
  Cult& second = *Place("crowds/PlayerCult", BesidePlayer(5.0f, 0.0f, 0.0f)).GetComponent<Cult>();
  Steps(1);
  second.DisEngage();
  // Stands 2.5 from the player, halfway to the second crowd at 5.0, so both can touch it; cost 0
  // means no ball is needed.
  Zurling& stray = PlaceStray(BesidePlayer(2.5f, 0.0f), 0);
  Wait(0.5f);
  EXPECT_FALSE(stray.IsStray());
  // Between two bools EXPECT_NE is an exclusive or: it fails if both crowds hold the stray and
  // also if neither does.
  EXPECT_NE(Holds(PlayerCult(), stray), Holds(second, stray));
}

TEST_F(CultRecruitingTest, ChestPaysOnlyThePlayersCrowdAndDropsItsBallsForAnyone) {
  StartCrowdBattle();
  zurlings::CoinSystem& wallet = zurlings::CoinSystem::Instance();
  const int before = wallet.Coins();
  zurlings::ChestBox& mine = *Place("items/Chest", BesidePlayer(2.0f, 1.0f)).GetComponent<zurlings::ChestBox>();
  Cult& rival = *Place("crowds/RivalCult", engine::Vec3(30.0f, 0.0f, 30.0f)).GetComponent<Cult>();
  zurlings::ChestBox& theirs =
      *Place("items/Chest", engine::Vec3(32.0f, -0.2f, 30.0f)).GetComponent<zurlings::ChestBox>();
  // Counted after both chests are placed but before time runs, so the later difference is just the
  // balls they drop.
  const size_t ballsBefore = AllInScene<Ball>().size();
  Wait(0.2f);

  EXPECT_TRUE(mine.IsOpen());
  EXPECT_TRUE(theirs.IsOpen()) << "opened by " << rival.Owner().Name();
  EXPECT_EQ(wallet.Coins(), before + mine.CoinAmount());
  EXPECT_EQ(AllInScene<Ball>().size(), ballsBefore + static_cast<size_t>(mine.BallAmount() + theirs.BallAmount()));
  Wait(2.0f);
  EXPECT_EQ(PlayerCult().CollectedBalls().size(), static_cast<size_t>(mine.BallAmount())) << "its balls fell to it";
}

// A catch cut short used to leave the crowd reserved for good: the throw's end was
// ignored while the crowd was held, fighting or in boss-fight mode.
struct CutCase {
  const char* name;
  // A plain function pointer, so the lambdas below may not capture anything.
  void (*cut)(Cult&);
  bool catchesAgain;
};

class CultCatchCutShortTest : public CultRecruitingTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CultCatchCutShortTest, CatchIsRolledBackAndTheStrayIsFreeAgain) {
  StartCrowdBattle();
  GiveBalls(1);
  Zurling& stray = PlaceStray(BesidePlayer(2.0f, 0.0f), 2);
  ASSERT_TRUE(StepUntil([&] { return PlayerCult().ZurlingToSummon() != nullptr; }, 1.0f));
  EXPECT_TRUE(PlayerCult().CollectedBalls().empty()) << "the ball is reserved";
  GetParam().cut(PlayerCult());
  Wait(1.2f);  // the throw clip plays to its end
  if (GetParam().catchesAgain) {
    // A held crowd goes on starting catches (it only never gives the ball): once
    // released, its next throw reaches the stray.
    PlayerCult().DisEngage();
    // The crowd was given a single ball, so the cost can only fall from 2 to 1 if the interrupted
    // catch gave that ball back.
    EXPECT_TRUE(StepUntil([&] { return stray.StrayBallCost() == 1; }, 2.0f)) << "the crowd catches again";
    return;
  }
  EXPECT_EQ(PlayerCult().ZurlingToSummon(), nullptr);
  EXPECT_EQ(PlayerCult().BallToUse(), nullptr);
  EXPECT_EQ(PlayerCult().CollectedBalls().size(), 1u) << "the ball is back";
  EXPECT_FALSE(stray.IsStraySummoning());
  EXPECT_EQ(stray.StrayBallCost(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    CutShort, CultCatchCutShortTest,
    ::testing::Values(CutCase{"Held", [](Cult& c) { c.Engage(); }, true},
                      CutCase{"BossFightMode", [](Cult& c) { c.SetIsBossFightMode(true); }, false}),
    [](const ::testing::TestParamInfo<CutCase>& p) { return std::string(p.param.name); });

}  // namespace

namespace {

TEST_F(CultRecruitingTest, CatchCutShortByAFightIsRolledBack) {
  StartCrowdBattle();
  GiveBalls(1);
  Zurling& stray = PlaceStray(BesidePlayer(2.0f, 0.0f), 2);
  ASSERT_TRUE(StepUntil([&] { return PlayerCult().ZurlingToSummon() != nullptr; }, 1.0f));
  // The rival waiting far away comes into range before the throw ends.
  for (Cult* crowd : AllInScene<Cult>())
    if (crowd->Side() == zurlings::PlayerType::AI) crowd->Owner().SetPosition(BesidePlayer(0.0f, -5.0f, 0.0f));
  Steps(1);
  ASSERT_TRUE(PlayerCult().IsAttackMode());
  Wait(1.2f);  // the throw clip plays to its end during the fight
  EXPECT_EQ(PlayerCult().ZurlingToSummon(), nullptr);
  EXPECT_EQ(PlayerCult().BallToUse(), nullptr);
  EXPECT_EQ(PlayerCult().CollectedBalls().size(), 1u) << "the ball is back";
  EXPECT_FALSE(stray.IsStraySummoning());
  EXPECT_EQ(stray.StrayBallCost(), 2);
}

}  // namespace
