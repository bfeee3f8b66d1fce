/*
 * Checks labels that mirror game state: coin counters follow CoinSystem through its observer, and
 * the ball counter shows the number written to it. The CoinLabel tests spawn the counter template
 * by itself; the others load the whole game and start a battle where they need one. The last test
 * measures how far the glow turns in one second against its authored speed.
 */
#include <string>

#include <gtest/gtest.h>

#include "characters/GameContentApp.h"
#include "data/CoinSystem.h"
#include "hud/BallCountUISync.h"
#include "hud/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "support/GameSceneTest.h"

namespace {

using testing_support::GameContentApp;
using testing_support::GameSceneTest;
using zurlings::BallCountUISync;
using zurlings::CoinSystem;

// A missing child or component yields a text naming the label, so the comparison fails with a
// readable message instead of dereferencing null.
std::string LabelText(const engine::GameObject& counter, const std::string& label) {
  const engine::GameObject* child = counter.FindChild(label);
  const engine::Text* text = child ? child->GetComponent<engine::Text>() : nullptr;
  return text ? text->GetText() : "<no label " + label + ">";
}

TEST(CoinLabel, ShowsTheBalanceFromItsFirstFrameAndFollowsEveryChange) {
  GameContentApp game;
  // Set before the counter exists, so the label cannot have learned 120 from a change event.
  CoinSystem::Instance().SetCoins(120);
  engine::GameObject& counter = game.Spawn("ui/CoinCounter");
  game.Frames(1);
  EXPECT_EQ(LabelText(counter, "Coins"), "120") << "before any coin change";

  CoinSystem::Instance().SetCoins(95);
  // No frame runs in between: the label is rewritten within SetCoins.
  EXPECT_EQ(LabelText(counter, "Coins"), "95");
}

TEST(CoinLabel, ADestroyedLabelStopsFollowingTheWallet) {
  GameContentApp game;
  engine::GameObject& counter = game.Spawn("ui/CoinCounter");
  game.Frames(1);
  ASSERT_TRUE(CoinSystem::Instance().OnCoinUISyncObserver.HasListeners());

  game.Scene().Destroy(&counter);
  game.Frames(1);
  EXPECT_FALSE(CoinSystem::Instance().OnCoinUISyncObserver.HasListeners());
  CoinSystem::Instance().SetCoins(10);  // reaches no destroyed label
}

using HudLabelsInTheGame = GameSceneTest;

TEST_F(HudLabelsInTheGame, CoinLabelsOfBoardAndBattleShowTheWallet) {
  CoinSystem::Instance().SetCoins(120);
  LoadGame();
  const auto labels = AllNamed<engine::Text>("Coins");
  ASSERT_EQ(labels.size(), 2u) << "one on the board's screen, one on the battle's";
  EXPECT_EQ(labels.front()->GetText(), "120");

  StartBattle();
  EXPECT_EQ(labels.back()->GetText(), std::to_string(CoinSystem::Instance().Coins()))
      << "the battle's label from the battle's first frame";
  CoinSystem::Instance().SetCoins(170);
  for (const engine::Text* label : labels) EXPECT_EQ(label->GetText(), "170");
}

TEST_F(HudLabelsInTheGame, BallCounterStartsAtZeroAndShowsWhatTheCrowdWrites) {
  LoadGame();
  StartBattle();
  BallCountUISync* counter = BallCountUISync::Instance();
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(LabelText(ObjectNamed("BallCounter"), "Balls"), "0");

  counter->SetBallCount(7);
  EXPECT_EQ(LabelText(ObjectNamed("BallCounter"), "Balls"), "7");
}

TEST_F(HudLabelsInTheGame, ResultGlowSpinsAtItsAuthoredRate) {
  LoadGame();
  zurlings::UIManager::Instance()->SetShowBG(true);
  Frame();
  const float degreesPerSecond = AuthoredField("AutoRotateUI", "m_Speed").get<float>();
  engine::GameObject& glow = ObjectNamed("Glow");
  const engine::Quat before = glow.LocalRotation();
  // This is 59.5 frames' worth of time, which runs as 60.
  RunFor(1.0f - kFrame / 2);  // 60 frames
  // The inverse of the old rotation times the new one is the turn made since, in the object's own
  // axes. Over one second its angle equals the speed in degrees per second.
  const float turned = glm::degrees(glm::angle(glm::inverse(before) * glow.LocalRotation()));
  EXPECT_NEAR(turned, degreesPerSecond, 0.05f);
  EXPECT_NEAR(glm::dot(glm::axis(glm::inverse(before) * glow.LocalRotation()), engine::kForward), 1.0f, 1e-3f)
      << "about its own z axis";
}

}  // namespace
