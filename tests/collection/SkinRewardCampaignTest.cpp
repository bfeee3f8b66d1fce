#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/common/Autoplay.h"
#include "characters/Player.h"
#include "data/LoadDataAsset.h"
#include "data/PlayerData.h"
#include "data/PlayerType.h"
#include "data/StoredKeys.h"
#include "platform/content/AssetLoader.h"
#include "support/GameSceneTest.h"

namespace {

using testing_support::GameSceneTest;
using zurlings::PlayerType;
using zurlings::StoredKeys::kLevelIndex;

// A campaign from a fresh store, every level won in the real scene and the scene
// loaded afresh for the next one, as Continue does.
class SkinRewardCampaignTest : public GameSceneTest {
 protected:
  // Plays the stored level to a victory. A boss level's boss trainer is taken out,
  // so the crowd watch decides the level.
  void WinTheStoredLevel() {
    LoadGame();
    for (zurlings::Player* trainer : AllInScene<zurlings::Player>())
      if (trainer->PlayerDataInfo()->PlayerType == PlayerType::AI_BOSS) Scene().DestroyImmediate(&trainer->Owner());
    StartBattle();
    DefeatCrowdsOf(PlayerType::AI);
    Frame();
    RunFor(2.1f);  // the result screen, after the reward and the level advance
  }
  std::set<std::string> UnlockedSkins() {
    std::set<std::string> unlocked;
    for (const char* skin : {"Rookie", "Ranger", "Sage", "Champion"})
      if (!zurlings::LoadDataAsset<zurlings::PlayerData>(App().Assets(), std::string("data/trainers/") + skin)
               ->CardInfo.IsLocked())
        unlocked.insert(skin);
    return unlocked;
  }
};

// With the fifteen authored levels the sixteenth level is the first template again
// (stored index 15); winning it still gives the last skin.
TEST_F(SkinRewardCampaignTest, WinningPastTheSixteenthLevelUnlocksAllFourSkins) {
  const std::set<std::string> rookie{"Rookie"};
  const std::set<std::string> ranger{"Rookie", "Ranger"};
  const std::set<std::string> sage{"Rookie", "Ranger", "Sage"};
  const std::set<std::string> all{"Rookie", "Ranger", "Sage", "Champion"};
  for (int level = 0; level <= 15; ++level) {
    WinTheStoredLevel();
    ASSERT_EQ(Results().size(), static_cast<size_t>(level + 1)) << "level index " << level;
    ASSERT_TRUE(Results().back()) << "level index " << level;
    const std::set<std::string>& expected = level < 5 ? rookie : level < 10 ? ranger : level < 15 ? sage : all;
    EXPECT_EQ(UnlockedSkins(), expected) << "after winning level index " << level;
  }
  EXPECT_EQ(Store().GetInt(kLevelIndex), 1) << "the sixteenth level wraps to the second template";

  // The next start keeps them all.
  LoadGame();
  EXPECT_EQ(UnlockedSkins(), all);
}

// The built-in player from a fresh store, the merge tutorial first, with no level
// limit: once it has won the sixteenth level (stored index 15), every skin reward
// is in the store, whatever it lost on the way.
TEST_F(SkinRewardCampaignTest, AnAutoplayedCampaignWonPastTheSixteenthLevelEndsWithAllFourSkins) {
  std::ostringstream out;
  zurlings::Autoplay player(0, out);
  auto wonSixteenth = [&player] {
    for (const zurlings::LevelReport& r : player.Reports())
      if (r.won && r.levelIndex == 15) return true;
    return false;
  };
  App().LoadScene(0);
  // An hour of game time at most: about twice what the campaign takes.
  for (int frame = 0; frame < 60 * 3600 && !player.Done() && !wonSixteenth(); ++frame) {
    App().GetInput().BeginFrame();
    player.Act(App(), kFrame);
    Frame();
  }
  ASSERT_FALSE(player.Stuck()) << out.str();
  ASSERT_TRUE(wonSixteenth()) << out.str();
  const std::set<std::string> all{"Rookie", "Ranger", "Sage", "Champion"};
  EXPECT_EQ(UnlockedSkins(), all) << out.str();

  // The next start keeps them all.
  LoadGame();
  EXPECT_EQ(UnlockedSkins(), all);
}

}  // namespace
