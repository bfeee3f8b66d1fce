#include <gtest/gtest.h>

#include <sstream>

#include "app/common/Autoplay.h"
#include "crowd/ClientCultController.h"
#include "crowd/Cult.h"
#include "data/StoredKeys.h"
#include "level/GameController.h"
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

}  // namespace
