#include <gtest/gtest.h>

#include "app/common/HeadlessBot.h"
#include "data/CoinSystem.h"
#include "level/LevelLoader.h"
#include "support/GameSceneTest.h"

namespace {

class HeadlessBotRun : public testing_support::GameSceneTest {};

TEST_F(HeadlessBotRun, PlaysTheFirstLevelThroughToTheNextOne) {
  // The first level's one rival crowd is beaten once the bot's crowd has walked to it.
  App().LoadScene(0);
  zurlings::HeadlessBot bot;
  for (int frame = 0; frame < 60 * 180 && zurlings::LevelLoader::RawLevelIdx() == 0; ++frame) {
    App().GetInput().BeginFrame();
    bot.Act(App(), kFrame);
    App().Frame(kFrame);
  }
  EXPECT_EQ(zurlings::LevelLoader::RawLevelIdx(), 1);
  EXPECT_GE(bot.Presses(), 1);
  EXPECT_GT(zurlings::CoinSystem::Instance().Coins(), 300);
}

}  // namespace
