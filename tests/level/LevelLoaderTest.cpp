/*
 * Checks what a stored level index turns into when the game scene loads: the gameplay template,
 * the level label, the theme, the two environment pictures, the progress dots and the level type
 * for analytics. Each test writes the store first and then calls LoadGame, because the index is
 * read while loading. The fixture's helpers read the result back from the scene objects by name.
 * Wrapping past the last level, indexes outside the bands and negative values have cases of their
 * own.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "data/CoinSystem.h"
#include "data/StoredKeys.h"
#include "level/GlobalParameters.h"
#include "level/LevelLoader.h"
#include "platform/ui/Image.h"
#include "support/GameSceneTest.h"

namespace {

using testing_support::GameSceneTest;
using zurlings::LevelLoader;
using zurlings::StoredKeys::kLevelIndex;

class LevelLoaderTest : public GameSceneTest {
 protected:
  std::string Picture(const std::string& name) { return ComponentOn<engine::Image>(name).GetSprite().name; }
  engine::Color DotColor(int i) {
    return ComponentOn<engine::Image>("Dot" + std::to_string(i)).GetColor();
  }
  static engine::Color AuthoredColor(const std::string& field) {
    const auto c = AuthoredField("LevelInfoView", field);
    // The colour is authored as an array of red, green, blue and alpha, in that order.
    return {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()};
  }
  // Number of dots, from the first, that carry the completed colour.
  int CompletedDots() {
    int count = 0;
    while (count < 5 && DotColor(count) == AuthoredColor("completedColor")) ++count;
    // The dots after the counted ones must all carry the other colour, so a gap such as done,
    // open, done fails instead of passing as 1.
    for (int i = count; i < 5; ++i) EXPECT_EQ(DotColor(i), AuthoredColor("uncompltedColor")) << "dot " << i;
    return count;
  }
  // 1, 2 or 3 for the one active theme; 0 when none is; -1 when several are.
  int ActiveTheme() {
    int active = 0;
    // The first active theme sets the number and a further one turns it into -1. It cannot become
    // a valid number again, since only 0 is replaced by a theme.
    for (int theme = 1; theme <= 3; ++theme)
      if (ObjectNamed("Theme" + std::to_string(theme)).ActiveSelf()) active = active == 0 ? theme : -1;
    return active;
  }
  void ExpectEveryLevelLabel(const std::string& text) {
    const auto labels = AllNamed<engine::Text>("LevelText");
    // Two objects share this name and both must show the level; without the size check an empty
    // list would pass.
    ASSERT_EQ(labels.size(), 2u);
    for (const engine::Text* label : labels) EXPECT_EQ(label->GetText(), text);
  }
};

TEST_F(LevelLoaderTest, FreshStorePlaysTheFirstLevel) {
  LoadGame();

  EXPECT_EQ(zurlings::CoinSystem::Instance().Coins(), 300);
  // The 300 coins are a default: neither the wallet nor the level index is written by merely
  // loading.
  EXPECT_FALSE(Store().HasKey(zurlings::CoinSystem::kKey));
  EXPECT_FALSE(Store().HasKey(kLevelIndex));
  ExpectEveryLevelLabel("Level 1");
  ASSERT_NE(Scene().FindObject("Gameplay 0 Variant"), nullptr);
  EXPECT_EQ(Scene().FindObject("Gameplay 0 Variant")->Position(), engine::Vec3(0.0f));
  EXPECT_EQ(ActiveTheme(), 1);
  EXPECT_EQ(Picture("CurrentLevelImage"), "environment_meadow");
  EXPECT_EQ(Picture("NextLevelImage"), "environment_canyon");
  EXPECT_EQ(CompletedDots(), 1);
  EXPECT_TRUE(ObjectNamed("NonBossImage").ActiveSelf());
  EXPECT_EQ(LevelLoader::GetLevelTypeForAnalytics(), "normal");
  EXPECT_TRUE(Logged("CCC currentLevel0"));
  EXPECT_TRUE(Logged("CCC endIndex 5"));
  EXPECT_TRUE(Logged("CCC remaingingCompletedIndex 5"));
}

TEST_F(LevelLoaderTest, TheSceneTakesOneTouchAtATime) {
  LoadGame();
  EXPECT_FALSE(App().GetInput().MultiTouchEnabled());
}

// The expected values follow from the stored index. With 15 levels, 29 wraps to 14, which plays
// template 14, belongs to the third group of five and so to theme 3, and is the fifth level there,
// so five dots are done and the type is boss. The label ignores the wrap and shows 29 + 1 = 30.
struct BandCase {
  int stored;
  const char* levelTemplate;
  const char* label;
  int theme;
  const char* currentPicture;
  const char* nextPicture;
  int completedDots;
  bool nonBossShown;
  const char* levelType;
};
// GoogleTest finds this by its name and prints it for a failing case instead of the raw bytes.
void PrintTo(const BandCase& c, std::ostream* os) { *os << "stored " << c.stored; }

class LevelBandTest : public LevelLoaderTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(LevelBandTest, StoredIndexChoosesTemplateThemePicturesAndDots) {
  const BandCase& c = GetParam();
  Store().SetInt(kLevelIndex, c.stored);
  LoadGame();

  ASSERT_NE(Scene().FindObject(c.levelTemplate), nullptr) << c.levelTemplate;
  ExpectEveryLevelLabel(c.label);
  EXPECT_EQ(ActiveTheme(), c.theme);
  EXPECT_EQ(Picture("CurrentLevelImage"), c.currentPicture);
  EXPECT_EQ(Picture("NextLevelImage"), c.nextPicture);
  EXPECT_EQ(CompletedDots(), c.completedDots);
  EXPECT_EQ(ObjectNamed("NonBossImage").ActiveSelf(), c.nonBossShown);
  EXPECT_EQ(LevelLoader::GetLevelTypeForAnalytics(), c.levelType);
  // This matters most for 15 and 29, where the level played differs from the stored index.
  EXPECT_EQ(Store().GetInt(kLevelIndex), c.stored) << "loading never rewrites the stored index";
}

INSTANTIATE_TEST_SUITE_P(
    BandEdgesAndWrap, LevelBandTest,
    ::testing::Values(
        BandCase{0, "Gameplay 0 Variant", "Level 1", 1, "environment_meadow", "environment_canyon", 1, true, "normal"},
        BandCase{4, "Gameplay 4 Variant", "Level 5", 1, "environment_meadow", "environment_canyon", 5, false, "boss"},
        BandCase{5, "Gameplay 5 Variant", "Level 6", 2, "environment_canyon", "environment_glacier", 1, true, "normal"},
        BandCase{9, "Gameplay 9 Variant", "Level 10", 2, "environment_canyon", "environment_glacier", 5, false, "boss"},
        BandCase{10, "Gameplay 10 Variant", "Level 11", 3, "environment_glacier", "environment_meadow", 1, true,
                 "normal"},
        BandCase{14, "Gameplay 14 Variant", "Level 15", 3, "environment_glacier", "environment_meadow", 5, false,
                 "boss"},
        // TotalLevelCount is 15: the sixteenth level plays the first template again.
        BandCase{15, "Gameplay 0 Variant", "Level 16", 1, "environment_meadow", "environment_canyon", 1, true, "normal"},
        BandCase{29, "Gameplay 14 Variant", "Level 30", 3, "environment_glacier", "environment_meadow", 5, false,
                 "boss"}));

TEST_F(LevelLoaderTest, IndexOutsideTheBandsShowsNoThemeAndNoTemplate) {
  Store().SetInt(kLevelIndex, 19);
  // A total of 0 turns the wrapping off, so 19 reaches the band lookup as it is instead of
  // becoming 4.
  LoadGame([] { zurlings::GlobalParameters::Instance()->TotalLevelCount = 0; });  // no wrap

  EXPECT_EQ(LevelLoader::LevelIdx(), 19);
  EXPECT_EQ(ActiveTheme(), 0);
  EXPECT_EQ(Picture("CurrentLevelImage"), "environment_meadow") << "as authored";
  EXPECT_EQ(Picture("NextLevelImage"), "environment_canyon") << "as authored";
  EXPECT_EQ(Scene().FindObject("Gameplay 19 Variant"), nullptr);
  ExpectEveryLevelLabel("Level 20");
  // As the last of its five, 19 would be a boss level by position alone, but outside the bands it
  // counts as normal.
  EXPECT_EQ(LevelLoader::GetLevelTypeForAnalytics(), "normal");
  // The end index is the next multiple of five above the level: 5 for level 0, 20 for level 19.
  EXPECT_TRUE(Logged("CCC endIndex 20"));
}

TEST_F(LevelLoaderTest, NegativeStoredIndexPlaysTheFirstLevelAndKeepsTheStoredValue) {
  Store().SetInt(kLevelIndex, -3);
  LoadGame();

  // The correction to 0 applies to play only; the store keeps -3, as checked below, and the log
  // tells of the difference.
  EXPECT_EQ(LevelLoader::LevelIdx(), 0);
  EXPECT_NE(Scene().FindObject("Gameplay 0 Variant"), nullptr);
  EXPECT_EQ(ActiveTheme(), 1);
  EXPECT_EQ(Store().GetInt(kLevelIndex), -3);
  EXPECT_TRUE(Logged("The stored level index -3 under \"LevelLoader\" is negative; playing level index 0"));
}

TEST(LevelLoaderText, TemplatePathAndLabelUsePlainDecimals) {
  EXPECT_EQ(LevelLoader::TemplatePath(0), "levels/Gameplay 0 Variant");
  EXPECT_EQ(LevelLoader::TemplatePath(12), "levels/Gameplay 12 Variant");
  EXPECT_EQ(LevelLoader::LevelLabel(0), "Level 1");
  // The label is the index plus one, which for the largest int no longer fits an int, so the sum
  // needs a wider type.
  EXPECT_EQ(LevelLoader::LevelLabel(2147483647), "Level 2147483648");
}

}  // namespace
