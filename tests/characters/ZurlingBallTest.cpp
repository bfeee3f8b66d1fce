/*
 * Tests how a stray Zurling takes balls and how it stops being a stray. CatchScene sets up the
 * effect and indicator services, one stray six units away and a hand that balls are made in.
 * GiveBall lowers the cost at once, while the flight, the enchant effect and the end of the busy
 * time follow over later frames. Tests therefore check some results straight after the call and
 * others after RunFor.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/CharacterContent.h"
#include "characters/GameContentApp.h"
#include "characters/Zurling.h"
#include "crowd/Ball.h"
#include "hud/ObjectIndicatorHandler.h"
#include "platform/content/AssetLoader.h"
#include "platform/physics/SphereCollider.h"

namespace {

using testing_support::kExactFrame;
using testing_support::TestApp;
using testing_support::TestZurling;
using zurlings::Ball;
using zurlings::Zurling;

// A stray waiting for balls, the scene's enchant effects and a hand holding balls.
class CatchScene {
 public:
  // The order matters: the game is installed first, then the assets are written, then the services
  // and the stray are instantiated from them. The closing frame carries out the first-frame setup,
  // so tests start with a stray that already has its indicator.
  explicit CatchScene(int cost = 3) {
    testing_support::InstallWholeGame(m_T);
    testing_support::CopyZurlingAssets(m_T);
    m_T.WriteAsset("level/Services", R"({"root": {"name": "Services", "components": [
        {"type": "GlobalVFXSpawnner", "m_EnchantParticles": [{"template": "effects/Enchant1"}],
         "m_EnchantParticleScale": 2.0, "m_EnchantParticleYOffset": 1.5},
        {"type": "ObjectIndicatorHandler"}]}})");
    Scene().Instantiate(m_T.App().Assets().LoadTemplate("level/Services"));
    const std::string path = testing_support::WriteZurling(m_T, TestZurling().Name("Stray").Stray(cost));
    m_Stray = Scene()
                  .Instantiate(m_T.App().Assets().LoadTemplate(path), engine::Vec3(0, 0, 6),
                               engine::Quat(1.0f, 0.0f, 0.0f, 0.0f))
                  ->GetComponent<Zurling>();
    m_Hand = Scene().CreateObject("Hand");
    m_Hand->SetPosition(engine::Vec3(1, 1, 0));
    m_T.Frames(1, kExactFrame);
  }

  // A new ball in the hand, as the crowd puts it there before it gives it away.
  Ball& BallInHand() {
    engine::GameObject* ball = Scene().CreateObject("Ball", m_Hand);
    ball->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
    return *ball->AddComponent<Ball>();
  }
  Zurling& Stray() { return *m_Stray; }
  engine::Scene& Scene() { return m_T.Scene(); }
  void RunFor(float seconds) {
    // Runs whole frames until the time is reached, rounding up: 0.1 s is 6.4 frames, so 7 frames
    // or 0.109375 s pass.
    for (float t = 0.0f; t < seconds; t += kExactFrame) m_T.App().Frame(kExactFrame);
  }

 private:
  TestApp m_T;
  Zurling* m_Stray = nullptr;
  engine::GameObject* m_Hand = nullptr;
};

TEST(ZurlingGiveBall, CountsTheCostDownAtOnceAndIsBusyForHalfASecond) {
  CatchScene s(3);
  Zurling& stray = s.Stray();
  std::vector<int> costs;
  stray.OnStrayBallUpdateCollected.Add([&](Zurling& z) { costs.push_back(z.StrayBallCost()); });
  // Set by hand so that the test can see GiveBall's busy time clear it again.
  stray.SetIsStraySummoning(true);
  stray.GiveBall(s.BallInHand());
  EXPECT_EQ(stray.StrayBallCost(), 2);
  EXPECT_EQ(costs, std::vector<int>{2});
  EXPECT_FALSE(stray.IsSummoningNotBusy());
  // 0.45 s rounds up to 29 frames, or 0.453 s, just short of the half second. The next 7 frames
  // bring the total to 36, or 0.5625 s, just past it.
  s.RunFor(0.45f);
  EXPECT_TRUE(stray.IsStraySummoning());
  s.RunFor(0.1f);
  EXPECT_TRUE(stray.IsSummoningNotBusy());
  EXPECT_FALSE(stray.IsStraySummoning());
}

TEST(ZurlingGiveBall, TheBallStopsCollidingFliesToTheZurlingAndSitsOnIt) {
  CatchScene s;
  Zurling& stray = s.Stray();
  Ball& ball = s.BallInHand();
  stray.GiveBall(ball);
  const engine::Collider* collider = ball.Owner().GetComponent<engine::Collider>();
  ASSERT_NE(collider, nullptr);
  EXPECT_FALSE(collider->Enabled());
  EXPECT_EQ(ball.Owner().Parent(), nullptr);
  EXPECT_EQ(ball.Owner().Position(), engine::Vec3(1, 1, 0)) << "it leaves the hand where it is";
  // After 10 frames, or 0.156 s, the ball is still on its way and no effect may show. After 26
  // frames in all, or 0.406 s, it must have landed.
  s.RunFor(0.15f);
  EXPECT_EQ(testing_support::CountRootsNamed(s.Scene(), "Enchant1"), 0);
  s.RunFor(0.25f);
  EXPECT_EQ(ball.Owner().Parent(), &stray.Owner());
  EXPECT_EQ(ball.Owner().LocalPosition(), engine::Vec3(0.0f));
  ASSERT_EQ(testing_support::CountRootsNamed(s.Scene(), "Enchant1"), 1);
  const engine::GameObject* enchant = s.Scene().FindObject("Enchant1");
  // The stray stands at (0, 0, 6) and the services set a y offset of 1.5, which gives (0, 1.5, 6).
  // The scale of 2 comes from the same component.
  EXPECT_NEAR(glm::distance(enchant->Position(), engine::Vec3(0, 1.5f, 6)), 0.0f, 1e-5f);
  EXPECT_EQ(enchant->LocalScale(), engine::Vec3(2.0f));
  ASSERT_EQ(stray.m_AllCastedBalls.size(), 1u);
  EXPECT_EQ(stray.m_AllCastedBalls[0].Get(), &ball);
}

TEST(ZurlingGiveBall, HiddenBallsStayListedAndLaterBallsAreAppended) {
  CatchScene s;
  Zurling& stray = s.Stray();
  Ball& first = s.BallInHand();
  Ball& second = s.BallInHand();
  stray.GiveBall(first);
  stray.GiveBall(second);
  s.RunFor(0.5f);
  // Hiding only deactivates the balls. The list keeps both entries, so the third ball lands at
  // index 2.
  stray.HideBalls();
  EXPECT_FALSE(first.Owner().ActiveSelf());
  EXPECT_FALSE(second.Owner().ActiveSelf());
  ASSERT_EQ(stray.m_AllCastedBalls.size(), 2u);
  Ball& third = s.BallInHand();
  stray.GiveBall(third);
  ASSERT_EQ(stray.m_AllCastedBalls.size(), 3u);
  EXPECT_EQ(stray.m_AllCastedBalls[2].Get(), &third);
  // HideBalls applies to the balls listed when it is called, so a ball given later stays visible.
  EXPECT_TRUE(third.Owner().ActiveSelf());
}

TEST(ZurlingStray, IsCollectedOnceClearedAndLosesItsIndicator) {
  CatchScene s;
  Zurling& stray = s.Stray();
  zurlings::ObjectIndicatorHandler* indicators = zurlings::ObjectIndicatorHandler::Instance();
  ASSERT_NE(indicators, nullptr);
  EXPECT_TRUE(indicators->IsZurlingSubscribed(stray));
  std::vector<bool> seenSubscribed;
  stray.OnStrayCollected.Add([&](Zurling& z) { seenSubscribed.push_back(indicators->IsZurlingSubscribed(z)); });
  // Setting the flag to the value it already has must not count as being collected.
  stray.SetIsStray(true);
  EXPECT_TRUE(seenSubscribed.empty());
  stray.SetIsStray(false);
  // The observer saw the indicator still subscribed, so code that reacts to the collection can
  // still look it up.
  EXPECT_EQ(seenSubscribed, std::vector<bool>{true}) << "raised before the indicator goes";
  EXPECT_FALSE(indicators->IsZurlingSubscribed(stray));
  EXPECT_FALSE(stray.IsStray());
}

TEST(ZurlingStray, AStrayThatCostsNothingIsFreeAtOnce) {
  CatchScene s(0);
  // Nobody gives this stray a ball, so a cost of 0 must not leave it waiting for a busy time to
  // end.
  EXPECT_EQ(s.Stray().StrayBallCost(), 0);
  EXPECT_TRUE(s.Stray().IsSummoningNotBusy());
  EXPECT_FALSE(s.Stray().IsStraySummoning());
}

}  // namespace
