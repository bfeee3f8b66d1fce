/*
 * Checks that a scene whose GameController has no end-of-level bonus is refused on loading,
 * whether the list is empty or absent. The error has to name the file, the object and the field.
 */
#include <string>

#include <gtest/gtest.h>

#include "app/common/GameSetup.h"
#include "platform/content/ContentError.h"
#include "support/TestApp.h"

namespace {

struct BrokenBonusCase {
  const char* name;
  const char* bonusField;  // the authored field, or empty for none
};

class GameEndBonusCheckTest : public ::testing::TestWithParam<BrokenBonusCase> {};

TEST_P(GameEndBonusCheckTest, SceneWithoutEndOfLevelBonusIsRefusedNamingTheFile) {
  testing_support::TestApp t;
  zurlings::InstallGame(t.App());
  t.WriteAsset("scenes", R"({"scenes": ["scenes/NoBonus"]})");
  // The case's text is pasted directly after the type, so the Empty case brings its own leading
  // comma and the Missing case adds nothing. Both stay valid JSON, and the refusal is about the
  // bonus alone.
  t.WriteAsset("scenes/NoBonus", std::string(R"({"objects": [{"name": "Gameplay", "children": [{"name": "BattleField"}],
                 "components": [{"type": "GameController")") +
                                     GetParam().bonusField + "}]}]}");

  try {
    t.App().LoadScene(0);
    // Reached only when LoadScene returns normally, since a ContentError jumps to the handler
    // below.
    FAIL() << "the scene should have been refused";
  } catch (const engine::ContentError& e) {
    EXPECT_EQ(e.File(), "scenes/NoBonus");
    EXPECT_EQ(e.Object(), "Gameplay");
    EXPECT_EQ(e.Field(), "GameController.m_GameEndBonus");
  }
}

INSTANTIATE_TEST_SUITE_P(EmptyOrMissing, GameEndBonusCheckTest,
                         ::testing::Values(BrokenBonusCase{"Empty", R"(, "m_GameEndBonus": [])"},
                                           BrokenBonusCase{"Missing", ""}),
                         [](const ::testing::TestParamInfo<BrokenBonusCase>& param) { return std::string(param.param.name); });

}  // namespace
