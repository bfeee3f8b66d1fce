#include <sstream>

#include <gtest/gtest.h>

#include "app/common/Autoplay.h"
#include "data/LoadDataAsset.h"
#include "data/StoredKeys.h"
#include "data/ZurlingData.h"
#include "merge/Tutorials.h"
#include "platform/content/AssetLoader.h"
#include "support/GameSceneTest.h"

namespace {

using testing_support::GameSceneTest;
using zurlings::Autoplay;
namespace keys = zurlings::StoredKeys;

// The built-in player on a fresh store, as a new player starts the game.
class AutoplayFreshStoreTest : public GameSceneTest {
 protected:
  // Plays frame by frame until done says so or the player is; fails past maxFrames.
  template <class Done>
  void PlayUntil(Autoplay& player, int maxFrames, Done done) {
    App().LoadScene(0);
    for (int frame = 0; frame < maxFrames && !player.Done() && !done(); ++frame) {
      App().GetInput().BeginFrame();
      player.Act(App(), kFrame);
      App().Frame(kFrame);
    }
    ASSERT_FALSE(player.Stuck()) << out.str();
    ASSERT_TRUE(done()) << "not done within " << maxFrames << " frames\n" << out.str();
  }

  std::ostringstream out;
};

TEST_F(AutoplayFreshStoreTest, PlaysThroughTheMergeTutorialOnAFreshStore) {
  ASSERT_FALSE(zurlings::Tutorials::IsMergeTutorialFinished());
  Autoplay player(1, out);
  PlayUntil(player, 60 * 900, [&player] { return player.Reports().size() == 1; });
  EXPECT_EQ(Store().GetInt(keys::kMergeTutorialFinished), 69);
  EXPECT_FALSE(zurlings::LoadDataAsset<zurlings::ZurlingData>(App().Assets(), "data/zurlings/Fernling")->CardInfo.IsLocked())
      << "the tutorial merge made the second generation";
  EXPECT_EQ(Store().GetInt(keys::kGameplayTutorialFinished), 69) << "the player steered the crowd";
}

}  // namespace
