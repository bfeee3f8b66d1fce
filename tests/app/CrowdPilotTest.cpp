#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "app/common/Autoplay.h"
#include "app/common/CrowdPilot.h"
#include "characters/Zurling.h"
#include "crowd/Ball.h"
#include "crowd/ChestBox.h"
#include "crowd/ClientCultController.h"
#include "crowd/Cult.h"
#include "data/StoredKeys.h"
#include "level/GameController.h"
#include "merge/GridCell.h"
#include "support/GameSceneTest.h"

namespace {

using zurlings::Cult;

// The built-in player on a level with a rival crowd, strays, balls and chests: it
// steers the player's crowd by the finger alone, and the level ends in a real fight.
class CrowdPilotRun : public testing_support::GameSceneTest {
 protected:
  // Plays the stored level with the bot until a result is raised or seconds pass.
  void PlayLevel(int level, float seconds) {
    Store().SetInt(zurlings::StoredKeys::kLevelIndex, level);
    Store().SetInt(zurlings::StoredKeys::kMergeTutorialFinished, zurlings::StoredKeys::kFlagSetValue);
    App().LoadScene(0);
    bool hooked = false;
    for (float t = 0.0f; t < seconds && m_Results.empty(); t += kFrame) {
      App().GetInput().BeginFrame();
      m_Bot.Act(App(), kFrame);
      App().Frame(kFrame);
      zurlings::GameController* controller = zurlings::GameController::Instance();
      if (!hooked && controller) {
        controller->OnGameOverObservers.Add([this](bool victory) { m_Results.push_back(victory); });
        hooked = true;
      }
      if (zurlings::ClientCultController* c = zurlings::ClientCultController::Instance())
        if (Cult* crowd = c->PCult()) {
          m_Player = crowd;
          m_MostBalls = std::max(m_MostBalls, crowd->CollectedBalls().size());
          m_MostMembers = std::max(m_MostMembers, crowd->Zurlings().size());
          if (m_FirstMembers == 0) m_FirstMembers = crowd->Zurlings().size();
        }
    }
  }
  // The built-in player plays on (taking the board into battle) until done() or seconds pass.
  template <class Done>
  void BotPlaysUntil(float seconds, Done done) {
    for (float t = 0.0f; t < seconds && !done(); t += kFrame) {
      App().GetInput().BeginFrame();
      m_Bot.Act(App(), kFrame);
      App().Frame(kFrame);
    }
  }
  static bool InBattle() {
    zurlings::ClientCultController* c = zurlings::ClientCultController::Instance();
    return c && c->PCult();
  }
  // Frames with the pilot under test steering, until its finger is down or 30 s pass.
  std::optional<engine::Vec2> PilotPresses(zurlings::CrowdPilot& pilot) {
    std::optional<engine::Vec2> finger;
    for (float t = 0.0f; t < 30.0f && !finger; t += kFrame) {
      App().GetInput().BeginFrame();
      finger = pilot.Finger(App(), kFrame);
      App().Frame(kFrame);
    }
    return finger;
  }

  std::ostringstream m_Lines;
  zurlings::Autoplay m_Bot{0, m_Lines};
  std::vector<bool> m_Results;
  engine::Ref<Cult> m_Player;
  size_t m_MostBalls = 0, m_MostMembers = 0, m_FirstMembers = 0;
};

TEST_F(CrowdPilotRun, SteersIntoBallsStraysAndRivalsUntilAFightDecidesTheLevel) {
  PlayLevel(1, 240.0f);
  ASSERT_EQ(m_Results.size(), 1u) << "the level ended";
  EXPECT_GT(m_MostBalls, 0u) << "balls picked up";
  EXPECT_GT(m_MostMembers, m_FirstMembers) << "strays caught";
  EXPECT_TRUE(Logged("new Stray Found!"));
  EXPECT_TRUE(Logged("bot: the crowd heads for the nearest rival") ||
              Logged("bot: the crowd heads for the nearest weaker rival"));
  // Won or lost, a fight decided it: one side is beaten.
  EXPECT_TRUE(LoggedStartingWith("Fight: "));
  EXPECT_TRUE(LoggedStartingWith(m_Results[0] ? "Beaten: RivalCult" : "Beaten: PlayerCult"));
}

// Before its first fight the crowd has taken every ball and chest that does not lie
// next to a rival, and it met that first fight on purpose: the weakest rival.
TEST_F(CrowdPilotRun, GathersWhatLiesClearOfTheRivalsBeforeTakingOnTheWeakest) {
  Store().SetInt(zurlings::StoredKeys::kLevelIndex, 6);  // three rival crowds
  Store().SetInt(zurlings::StoredKeys::kMergeTutorialFinished, zurlings::StoredKeys::kFlagSetValue);
  for (int n = 0; n < 4; ++n) zurlings::GridCell::BackUpZurling(n, 0, 2);
  App().LoadScene(0);
  Cult* crowd = nullptr;
  for (float t = 0.0f; t < 300.0f && !(crowd && crowd->AttackCult()); t += kFrame) {
    App().GetInput().BeginFrame();
    m_Bot.Act(App(), kFrame);
    App().Frame(kFrame);
    zurlings::ClientCultController* c = zurlings::ClientCultController::Instance();
    crowd = c && c->PCult() && c->PCult()->IsAttackMode() ? c->PCult() : crowd;
  }
  ASSERT_TRUE(crowd && crowd->AttackCult()) << "no fight within 300 s";
  const Cult* fought = crowd->AttackCult();
  const float reach = 2.0f * crowd->FightcheckRadious() + zurlings::CrowdPilot::kAvoidMargin;
  std::vector<Cult*> rivals;
  Scene().FindObjectsOfType(rivals);
  std::erase(rivals, crowd);
  auto clear = [&](const engine::GameObject& item) {
    for (const Cult* rival : rivals)
      if (engine::FlatDistance(item.Position(), rival->Owner().Position()) < reach) return false;
    return true;
  };
  int left = 0;
  for (const zurlings::Ball* ball : AllInScene<zurlings::Ball>()) left += !ball->IsCollected() && clear(ball->Owner());
  for (const zurlings::ChestBox* chest : AllInScene<zurlings::ChestBox>()) left += !chest->IsOpen() && clear(chest->Owner());
  EXPECT_EQ(left, 0) << "balls and chests clear of the rivals left before the first fight";
  auto strength = [](const Cult& c) {
    double health = 0, damage = 0;
    for (const auto& m : c.Zurlings())
      if (const zurlings::Zurling* z = m.Get(); z && z->Health() > 0 && z->Owner().ActiveInHierarchy()) {
        health += z->Health();
        damage += z->ZurlingDataInfo()->CardInfo.AttackDamage;
      }
    return health * damage;
  };
  for (const Cult* rival : rivals) {
    if (rival == fought) continue;
    EXPECT_LE(strength(*fought), strength(*rival)) << fought->Owner().Name() << " before " << rival->Owner().Name();
  }
}

// A new battle controller made in the very memory the last one left (the block freed
// last is the next one handed out) is still a new battle to the pilot: it lifts the
// finger for a frame, so the new controller sees a fresh press. The pilot's own steering
// must not hang on where components happen to lie in memory.
TEST_F(CrowdPilotRun, LiftsTheFingerForAFrameWhenANewControllerTakesTheOldOnesMemory) {
  Store().SetInt(zurlings::StoredKeys::kLevelIndex, 1);
  Store().SetInt(zurlings::StoredKeys::kMergeTutorialFinished, zurlings::StoredKeys::kFlagSetValue);
  App().LoadScene(0);
  BotPlaysUntil(120.0f, InBattle);
  zurlings::CrowdPilot pilot;
  ASSERT_TRUE(PilotPresses(pilot)) << "the finger went down in the battle";
  zurlings::ClientCultController* first = zurlings::ClientCultController::Instance();
  const void* firstMemory = first;
  engine::GameObject& holder = first->Owner();
  Scene().Destroy(first);
  App().Frame(kFrame);  // its memory goes back at the end of the frame
  ASSERT_EQ(zurlings::ClientCultController::Instance(), nullptr);
  zurlings::ClientCultController* second = holder.AddComponent<zurlings::ClientCultController>();
  ASSERT_EQ(zurlings::ClientCultController::Instance(), second);
  ASSERT_EQ(static_cast<const void*>(second), firstMemory) << "the case shown: the new one in the old one's memory";
  EXPECT_FALSE(pilot.Finger(App(), kFrame)) << "the finger is lifted for the new controller's first frame";
  EXPECT_TRUE(pilot.Finger(App(), kFrame)) << "and goes down again in the next";
}

// The battle loaded again in its place: its controller can be made in the very memory
// the last one left, and the pilot still takes it for a new battle and lifts the
// finger for a frame, so the new battle's touch controller sees a fresh press.
TEST_F(CrowdPilotRun, LiftsTheFingerForAFrameWhenTheBattleIsLoadedAgain) {
  Store().SetInt(zurlings::StoredKeys::kLevelIndex, 1);
  Store().SetInt(zurlings::StoredKeys::kMergeTutorialFinished, zurlings::StoredKeys::kFlagSetValue);
  App().LoadScene(0);
  BotPlaysUntil(120.0f, InBattle);
  zurlings::CrowdPilot pilot;
  ASSERT_TRUE(PilotPresses(pilot)) << "the finger went down in the first battle";
  engine::Ref<zurlings::ClientCultController> first = zurlings::ClientCultController::Instance();
  App().LoadScene(0);
  BotPlaysUntil(120.0f, [&] { return !first && InBattle(); });
  zurlings::ClientCultController* second = zurlings::ClientCultController::Instance();
  ASSERT_TRUE(!first && second) << "the battle was made again";
  EXPECT_FALSE(pilot.Finger(App(), kFrame)) << "the finger is lifted for the new battle's first frame";
  EXPECT_TRUE(pilot.Finger(App(), kFrame)) << "and goes down again in the next";
}

}  // namespace
