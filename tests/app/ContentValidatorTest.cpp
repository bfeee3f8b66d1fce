/*
 * Feeds game content to the validator and checks which faults it reports, and how often. The
 * content is either the game's own, a handful of JSON files written for one test, or a copy of the
 * game's files with one thing broken. Every application gets InstallGame before it validates or
 * bakes. Most checks fix the number of messages as well as their wording, so one fault that is
 * told twice fails too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "app/common/ContentValidator.h"
#include "app/common/GameSetup.h"
#include "platform/content/AssetLoader.h"
#include "platform/TempDirectory.h"
#include "support/TestApp.h"

namespace {

TEST(ContentValidator, TheGamesOwnContentLoadsCleanly) {
  engine::ApplicationConfig config;
  config.assetRoot = ZURLINGS_ASSET_DIR;
  config.echoLog = false;
  engine::Application app(std::move(config));
  zurlings::InstallGame(app);
  const zurlings::ContentReport report = zurlings::ValidateContent(app);
  // Guards against an empty success: a validator that found no files would have no errors either.
  EXPECT_GT(report.filesChecked, 40);
  // front() on an empty list would be undefined, but GoogleTest evaluates the streamed message
  // only when the expectation fails.
  EXPECT_TRUE(report.errors.empty()) << report.errors.front();
  EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
}

// A scene list with one scene whose parameters reach levelCount level templates.
void WriteGame(testing_support::TestApp& t, const std::string& levelCount) {
  // levelCount goes into the JSON text unquoted, so "1" becomes the number 1.
  t.WriteAsset("scenes", R"({"scenes": ["scenes/Game"]})");
  t.WriteAsset("scenes/Game", R"({"objects": [{"name": "GlobalParameters", "components": [
      {"type": "GlobalParameters", "TotalLevelCount": )" + levelCount + "}]}]}");
}

TEST(ContentValidator, ReportsEveryBrokenFileByName) {
  testing_support::TestApp t;
  zurlings::InstallGame(t.App());
  WriteGame(t, "1");
  // One level is announced, so this template has to exist; otherwise its absence would add a third
  // error to the two expected below.
  t.WriteAsset("levels/Gameplay 0 Variant", R"({"root": {"name": "L"}})");
  t.WriteAsset("levels/Broken", R"({"root": {"name": "L", "components": [{"type": "NoSuchThing"}]}})");
  t.WriteAsset("levels/Malformed", R"({"root": )");
  // A valid template that the level count does not reach. It must add no error, while the two
  // broken ones are reported although no level leads to them either.
  t.WriteAsset("levels/Fine", R"({"root": {"name": "L"}})");
  const zurlings::ContentReport report = zurlings::ValidateContent(t.App());
  ASSERT_EQ(report.errors.size(), 2u);
  EXPECT_NE(report.errors[0].find("levels/Broken"), std::string::npos);
  EXPECT_NE(report.errors[1].find("levels/Malformed"), std::string::npos);
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(ContentValidator, RefusesEveryFaultTheGameWouldMeetOnItsWayToTheLevels) {
  // An empty levelCount means that the field is left out of the scene altogether.
  struct Case {
    const char* name;
    const char* levelCount;
    bool writeSecondLevel;
    const char* fragment;
  };
  for (const Case& c : {Case{"a level template missing", "2", false, "levels/Gameplay 1 Variant: no such level template"},
                        Case{"a negative level count", "-1", true, "field 'GlobalParameters.TotalLevelCount': must be at least 1"},
                        Case{"no level count", "", true, "field 'GlobalParameters.TotalLevelCount': required field is missing"}}) {
    testing_support::TestApp t;
    zurlings::InstallGame(t.App());
    t.WriteAsset("scenes", R"({"scenes": ["scenes/Game"]})");
    // Tests the first character: "" gives no text at all, while "2" gives the field with its
    // leading comma, which continues the component's object after its type.
    const std::string count = *c.levelCount ? std::string(R"(, "TotalLevelCount": )") + c.levelCount : "";
    t.WriteAsset("scenes/Game", R"({"objects": [{"name": "GlobalParameters", "components": [{"type": "GlobalParameters")" +
                                    count + "}]}]}");
    t.WriteAsset("levels/Gameplay 0 Variant", R"({"root": {"name": "L"}})");
    // Written for the cases about the count itself, so that a missing template cannot be the error
    // they see. In the first case two levels are announced and only template 0 exists, which
    // leaves template 1 as the single fault.
    if (c.writeSecondLevel) t.WriteAsset("levels/Gameplay 1 Variant", R"({"root": {"name": "L"}})");
    const zurlings::ContentReport report = zurlings::ValidateContent(t.App());
    ASSERT_EQ(report.errors.size(), 1u) << c.name << "\n" << Joined(report.errors);
    EXPECT_NE(report.errors[0].find(c.fragment), std::string::npos) << c.name << ": " << report.errors[0];
  }
}

TEST(ContentValidator, SceneListWithoutScenesIsRefused) {
  testing_support::TestApp t;
  zurlings::InstallGame(t.App());
  t.WriteAsset("scenes", R"({"scenes": []})");
  const zurlings::ContentReport report = zurlings::ValidateContent(t.App());
  ASSERT_EQ(report.errors.size(), 1u) << Joined(report.errors);
  EXPECT_NE(report.errors[0].find("scenes: field 'scenes': names no scene"), std::string::npos) << report.errors[0];
}

TEST(ContentValidator, TemplateThatSpawnsItselfIsRefusedNamingTheChainOnce) {
  testing_support::TestApp t;
  zurlings::InstallGame(t.App());
  WriteGame(t, "1");
  // The level itself is sound, so both errors come from templates that the level does not mention.
  t.WriteAsset("levels/Gameplay 0 Variant", R"({"root": {"name": "L"}})");
  // A Zurling whose spawn effect is itself, and an effect that places one that spawns it.
  t.WriteAsset("characters/Loop", R"({"root": {"name": "Loop", "components": [
      {"type": "Zurling", "m_SpawnParticlePrefabs": {"template": "characters/Loop"}}]}})");
  // Ping places Pong as a child, and Pong's component names Ping, so the loop runs through two
  // files and two kinds of reference.
  t.WriteAsset("effects/Ping", R"({"root": {"name": "Ping", "children": [{"name": "Echo", "template": "effects/Pong"}]}})");
  t.WriteAsset("effects/Pong", R"({"root": {"name": "Pong", "components": [
      {"type": "Zurling", "m_SpellParticlePrefabs": {"template": "effects/Ping"}}]}})");
  const zurlings::ContentReport report = zurlings::ValidateContent(t.App());
  // Three templates take part in loops, but there are two loops: the one through Ping and Pong is
  // told from Ping and not again from Pong.
  ASSERT_EQ(report.errors.size(), 2u) << Joined(report.errors);
  EXPECT_EQ(report.errors[0],
            "characters/Loop: spawns itself without end when instantiated: "
            "characters/Loop (Loop, Zurling.m_SpawnParticlePrefabs) -> characters/Loop");
  // Each step of the chain names the template, then in brackets the object path and what leads on:
  // a component's field, or "template" for a placed child.
  EXPECT_EQ(report.errors[1],
            "effects/Ping: spawns itself without end when instantiated: effects/Ping (Ping/Echo, template) "
            "-> effects/Pong (Pong, Zurling.m_SpellParticlePrefabs) -> effects/Ping");
}

// A copy of the game's own content that a test may break.
class GameContentCopy {
 public:
  // The target folder already exists, so the contents of the asset folder land directly in it and
  // resource paths stay the same.
  GameContentCopy() {
    std::filesystem::copy(ZURLINGS_ASSET_DIR, m_Dir.Path(), std::filesystem::copy_options::recursive);
  }
  // Takes a resource path without its ending: scenes/Game becomes scenes/Game.json inside the
  // copy.
  std::filesystem::path File(const std::string& resourcePath) const { return m_Dir.Path() / (resourcePath + ".json"); }
  // Replaces the first match of pattern in the file; false when nothing matched.
  bool Edit(const std::string& resourcePath, const std::string& pattern, const std::string& replacement) {
    std::stringstream read;
    // The temporary stream is closed at the end of this statement, before the same file is opened
    // for writing and emptied below.
    read << std::ifstream(File(resourcePath)).rdbuf();
    const std::string text = read.str();
    const std::string edited =
        std::regex_replace(text, std::regex(pattern), replacement, std::regex_constants::format_first_only);
    // Closed at the end of the statement as well, which flushes the text, so a following Validate
    // reads the whole edited file.
    std::ofstream(File(resourcePath)) << edited;
    // Compares the texts, so a replacement equal to what it replaces would also count as no
    // change.
    return edited != text;
  }
  // False when there was no such file, which lets a case notice that it broke nothing.
  bool Remove(const std::string& resourcePath) { return std::filesystem::remove(File(resourcePath)); }
  // Builds a new application on each call, so nothing loaded by an earlier one can hide a change
  // on disk.
  zurlings::ContentReport Validate() {
    engine::ApplicationConfig config;
    config.assetRoot = m_Dir.Path();
    config.echoLog = false;
    engine::Application app(std::move(config));
    zurlings::InstallGame(app);
    return zurlings::ValidateContent(app);
  }

 private:
  engine::TempDirectory m_Dir;
};

TEST(ContentValidator, EachFaultInTheGamesContentIsToldOnceHoweverManyFilesMeetIt) {
  struct Case {
    const char* name;
    std::function<bool(GameContentCopy&)> breakIt;
    const char* fragment;
  };
  // The patterns that leave out a field also take its trailing comma, so the rest stays valid JSON
  // and the missing field is the only fault. The theme's pattern ends at the first closing brace
  // and so fits only an object without nested ones. Doubling the first brace is what makes the
  // catalogue malformed.
  const Case cases[] = {
      {"TotalLevelCount left out", [](GameContentCopy& c) { return c.Edit("scenes/Game", R"("TotalLevelCount": *[0-9]+,)", ""); },
       "scenes/Game: object 'GlobalParameters': field 'GlobalParameters.TotalLevelCount': required field is missing"},
      {"a theme left out", [](GameContentCopy& c) { return c.Edit("scenes/Game", R"("m_theme2": *\{[^}]*\},)", ""); },
       "field 'LevelLoader.m_theme2': required field is missing"},
      {"a level template deleted", [](GameContentCopy& c) { return c.Remove("levels/Gameplay 1 Variant"); },
       "levels/Gameplay 1 Variant: no such level template"},
      {"the catalogue malformed", [](GameContentCopy& c) { return c.Edit("data/Catalogue", R"(\{)", "{{"); },
       "data/Catalogue: malformed JSON"},
      {"the sprite manifest deleted", [](GameContentCopy& c) { return c.Remove("sprites/manifest"); },
       "sprites/manifest: missing"},
      {"the mesh manifest deleted", [](GameContentCopy& c) { return c.Remove("meshes/manifest"); },
       "meshes/manifest: missing"},
  };
  for (const Case& c : cases) {
    GameContentCopy content;
    // Without this check, a pattern that no longer matches would leave the content whole and the
    // failure below would point at the validator.
    ASSERT_TRUE(c.breakIt(content)) << c.name << ": the content no longer has what the case breaks";
    const zurlings::ContentReport report = content.Validate();
    // A fault may come as an error or as a warning; the two lists are counted together, so one
    // fault told in both would also fail.
    const std::string all = Joined(report.errors) + Joined(report.warnings);
    EXPECT_EQ(report.errors.size() + report.warnings.size(), 1u) << c.name << ":\n" << all;
    EXPECT_NE(all.find(c.fragment), std::string::npos) << c.name << ":\n" << all;
  }
}

TEST(ContentValidator, RefusesABakedNavigationFileThatIsMissingOrNotWhatTheSceneBakesTo) {
  testing_support::TestApp t;
  zurlings::InstallGame(t.App());
  t.WriteAsset("scenes", R"({"scenes": ["scenes/Game"]})");
  t.WriteAsset("scenes/Game", R"({"objects": [{"name": "BattleGround", "components": [
      {"type": "NavMeshSurface"}, {"type": "NavmeshAutoBaker", "m_bakedMesh": "battle/Ground"}],
      "children": [{"name": "Floor", "components": [{"type": "BoxCollider", "Size": [20, 1, 20]}]}]}]})");
  // Only the path is taken here; the file does not exist until BakeNavigation writes it.
  const std::filesystem::path file = t.App().Assets().FileOf("battle/Ground", ".navmesh");
  zurlings::ContentReport report = zurlings::ValidateContent(t.App());
  ASSERT_EQ(report.errors.size(), 1u) << Joined(report.errors);
  EXPECT_EQ(report.errors[0], "battle/Ground.navmesh: is missing: write it with zurlings_validate --bake-navigation");

  ASSERT_TRUE(zurlings::BakeNavigation(t.App()).errors.empty());
  EXPECT_TRUE(zurlings::ValidateContent(t.App()).errors.empty()) << "written and current";

  std::stringstream read;
  // Read and written in binary mode, so that no newline translation alters bytes other than the
  // one flipped.
  read << std::ifstream(file, std::ios::binary).rdbuf();
  std::string bytes = read.str();
  // Flips the lowest bit of the last byte. The length stays the same, so a check of presence or
  // size alone would miss the change.
  bytes.back() ^= 1;
  std::ofstream(file, std::ios::binary) << bytes;
  report = zurlings::ValidateContent(t.App());
  ASSERT_EQ(report.errors.size(), 1u) << Joined(report.errors);
  EXPECT_EQ(report.errors[0],
            "battle/Ground.navmesh: is not what the scene bakes to today: write it with zurlings_validate --bake-navigation");
}

}  // namespace
