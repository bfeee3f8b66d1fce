/*
 * Runs the roster check on a made-up scene and reads the warnings it returns: a roster of 3
 * entries gives one, a roster of 22 gives none.
 */
#include "level/DiffecultyModifierCheck.h"

#include <gtest/gtest.h>

#include <string>

#include "characters/GameContentApp.h"
#include "platform/content/AssetLoader.h"
#include "support/TestApp.h"

namespace {

// A scene list with one scene holding a difficulty modifier with `entries` roster entries.
std::vector<std::string> CheckRosterOf(int entries) {
  testing_support::TestApp t;
  testing_support::InstallWholeGame(t);
  std::string roster;
  // The comma goes before each entry but the first, so 3 entries become null,null,null and 0
  // entries an empty JSON array.
  for (int i = 0; i < entries; ++i) roster += std::string(i ? "," : "") + "null";
  t.WriteAsset("scenes", R"({"scenes": ["scenes/Test"]})");
  t.WriteAsset("scenes/Test", R"({"objects": [{"name": "Modifier", "components": [
      {"type": "DiffecultyModifier", "m_allZur": [)" + roster + "]}]}]}");
  return zurlings::CheckDiffecultyRosters(t.App().Assets());
}

TEST(DiffecultyModifierCheck, AShortRosterIsAWarningNamingFileObjectAndField) {
  const auto warnings = CheckRosterOf(3);
  ASSERT_EQ(warnings.size(), 1U);
  // A search with rfind from position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(warnings[0].rfind("scenes/Test: object 'Modifier': field 'DiffecultyModifier.m_allZur'", 0), 0U)
      << warnings[0];
  EXPECT_NE(warnings[0].find("3 entries"), std::string::npos);
  EXPECT_TRUE(CheckRosterOf(22).empty());
}

}  // namespace
