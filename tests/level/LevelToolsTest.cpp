/*
 * Tests three level tools on small templates written as JSON: the baker that builds the navigation
 * mesh, the setter that dresses character meshes, and the tool that scatters objects. Each
 * template is written, loaded and instantiated, then a frame, a key press or a direct call sets
 * the tool to work. The last two tests load the whole game, to show that the authored scene
 * triggers the same tools by itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/GameContentApp.h"
#include "level/LevelRandomizerTool.h"
#include "level/RuntimeMaterialSetter.h"
#include "platform/content/AssetLoader.h"
#include "platform/effects/MeshRenderer.h"
#include "platform/navigation/NavMeshSurface.h"
#include "support/GameSceneTest.h"
#include "support/TestApp.h"

namespace {

using engine::Vec3;
using testing_support::TestApp;

// Sums the straight pieces between neighbouring corners; a path with no corner or just one has
// length 0.
float Length(const std::vector<Vec3>& corners) {
  float length = 0.0f;
  for (size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
  return length;
}

// A 20 m floor with a wall across its middle, baked on the first frame; ignoreList is
// the baker's authored list.
engine::GameObject& BakedField(TestApp& t, const std::string& ignoreList) {
  testing_support::InstallWholeGame(t);
  t.WriteAsset("level/Field", R"({"root": {"name": "Field",
    "components": [{"type": "NavMeshSurface"}, {"type": "NavmeshAutoBaker", "m_ignoreList": )" +
                                  ignoreList + R"(}],
    "children": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "Size": [20, 1, 20]}]},
      {"name": "Wall", "id": "wall", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "Size": [1, 2, 12]}]}
    ]}})");
  engine::GameObject* field = t.Scene().Instantiate(t.App().Assets().LoadTemplate("level/Field"));
  // The bake happens in this frame, so callers can ask the surface for paths as soon as the field
  // is returned.
  t.Frames(1);
  return *field;
}

TEST(NavmeshAutoBaker, BuildsOnTheFirstFrameWithTheIgnoredObjectsLeftOutAndBackAfterwards) {
  TestApp t;
  // The null entry is an empty slot in the list; the baker has to step over it and still leave the
  // wall out.
  engine::GameObject& field = BakedField(t, R"([{"ref": "wall"}, null])");
  engine::NavPath path;
  ASSERT_TRUE(field.GetComponent<engine::NavMeshSurface>()->FindPath(Vec3(-5, 0, 0), Vec3(5, 0, 0), path));
  // The ends lie 10 m apart, so a length of 10 means the path runs straight through the place
  // where the wall stands.
  EXPECT_NEAR(Length(path.corners), 10.0f, 0.1f) << "the wall was kept out of the mesh";
  EXPECT_TRUE(field.FindChild("Wall")->ActiveSelf()) << "and is shown again";
}

TEST(NavmeshAutoBaker, AnEmptyIgnoreListBuildsWithEveryObject) {
  TestApp t;
  engine::GameObject& field = BakedField(t, "[]");
  engine::NavPath path;
  ASSERT_TRUE(field.GetComponent<engine::NavMeshSurface>()->FindPath(Vec3(-5, 0, 0), Vec3(5, 0, 0), path));
  // The wall reaches from z = -6 to 6 and is 1 m thick, so even a path hugging its corners takes
  // 7.5 + 1 + 7.5 = 16 m. A limit of 14 lies clearly between that and the straight 10 m.
  EXPECT_GT(Length(path.corners), 14.0f) << "the way goes round the wall";
}

TEST(RuntimeMaterialSetter, GivesTheTwoCharacterMeshesTheirMaterialsAndLeavesOthersAlone) {
  TestApp t;
  testing_support::InstallWholeGame(t);
  t.WriteAsset("meshes/manifest", R"({"capsule": {"shape": "capsule"}})");
  // Builds the JSON of one mesh child that starts with the material "Own", so an untouched mesh
  // can be told from a dressed one.
  const auto mesh = [](const std::string& name, bool active) {
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [{"type": "MeshRenderer", "Mesh": "capsule", "Materials": ["Own"]}]})";
  };
  t.WriteAsset("level/Meshes", R"({"root": {"name": "Meshes",
    "components": [{"type": "RuntimeMaterialSetter", "PlayerMaterials": ["P1", "P2"], "EnemyMaterials": ["E"]}],
    "children": [)" + mesh("rdmobj03.002", true) + "," + mesh("Body.005", true) + "," +
                                       mesh("Body.005", false) + "," + mesh("Body.006", true) + "]}}");
  engine::GameObject* root = t.Scene().Instantiate(t.App().Assets().LoadTemplate("level/Meshes"));
  // No frame runs before this call: the setter can be reached through Instance() right after
  // Instantiate.
  zurlings::RuntimeMaterialSetter::Instance()->UpdateMaterials();

  // In child order: the first name takes the player's list and the active Body.005 the enemy's.
  // The inactive Body.005 and the other name, Body.006, keep their own material.
  const std::vector<std::vector<std::string>> expected = {{"P1", "P2"}, {"E"}, {"Own"}, {"Own"}};
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(root->GetChild(i)->GetComponent<engine::MeshRenderer>()->Materials(), expected[i]) << i;
}

TEST(LevelRandomizerTool, QWithRadiusZeroMovesEveryObjectToTheToolKeepingItsHeight) {
  TestApp t;
  testing_support::InstallWholeGame(t);
  t.WriteAsset("level/Scatter", R"({"root": {"name": "Tool", "position": [4, 9, -3],
    "components": [{"type": "LevelRandomizerTool", "m_Radious": 0, "m_AllObjects": [{"ref": "a"}, {"ref": "b"}]}],
    "children": [{"name": "A", "id": "a", "position": [10, 1, 10]}, {"name": "B", "id": "b", "position": [-7, 2.5, 0]}]}})");
  engine::GameObject* tool = t.Scene().Instantiate(t.App().Assets().LoadTemplate("level/Scatter"));
  // With radius 0 the random offset vanishes, so the positions below can be compared exactly.
  t.App().GetInput().FeedKey(engine::Key::Q, true);
  t.Frames(1);
  // The children's authored positions are relative to the tool, so A starts at world height 9 + 1
  // = 10 and B at 9 + 2.5 = 11.5. Only x and z change, to the tool's 4 and -3.
  EXPECT_EQ(tool->FindChild("A")->Position(), Vec3(4, 10, -3));
  EXPECT_EQ(tool->FindChild("B")->Position(), Vec3(4, 11.5f, -3));
}

TEST(LevelRandomizerTool, ScattersInsideTheCircleOnWholeDegrees) {
  TestApp t;
  testing_support::InstallWholeGame(t);
  t.WriteAsset("level/Scatter", R"({"root": {"name": "Tool", "position": [1, 0, 2],
    "components": [{"type": "LevelRandomizerTool", "m_Radious": 5}]}})");
  auto* tool = t.Scene().Instantiate(t.App().Assets().LoadTemplate("level/Scatter"))->GetComponent<zurlings::LevelRandomizerTool>();
  // The draws are random, so the limits are checked over many of them instead of against one
  // expected value.
  for (int i = 0; i < 200; ++i) {
    const Vec3 direction = tool->GetRandomDirection();
    EXPECT_NEAR(glm::length(direction), 1.0f, 1e-5f);
    EXPECT_EQ(direction.y, 0.0f);
    // The argument becomes the height of the point unchanged; only x and z are drawn, around the
    // tool at (1, 2).
    const Vec3 point = tool->GetRandomLocation(7.0f);
    EXPECT_EQ(point.y, 7.0f);
    // The height is set to 0 on both sides so that only the distance on the ground counts; the
    // small extra absorbs float rounding.
    EXPECT_LE(glm::distance(Vec3(point.x, 0, point.z), Vec3(1, 0, 2)), 5.0f + 1e-4f);
  }
}

class LevelToolsInTheGame : public testing_support::GameSceneTest {};

TEST_F(LevelToolsInTheGame, ShowingTheBattleFieldDressesThePlayersTrainer) {
  LoadGame();
  StartBattle();
  std::vector<std::string> trainerMaterials;
  // Several objects can share this mesh name, so the inactive ones are skipped and only a trainer
  // that is on show is compared.
  for (engine::MeshRenderer* mesh : AllNamed<engine::MeshRenderer>("rdmobj03.002"))
    if (mesh->Owner().ActiveInHierarchy()) trainerMaterials = mesh->Materials();
  // The expected list is read from the authored scene, so changing the materials there does not
  // break the test.
  EXPECT_EQ(trainerMaterials, AuthoredField("RuntimeMaterialSetter", "PlayerMaterials").get<std::vector<std::string>>());
}

TEST_F(LevelToolsInTheGame, EStartsTheSceneAfresh) {
  LoadGame();
  // This object exists only at run time, so a freshly loaded scene cannot contain it: its absence
  // proves the reload, and finding the authored tool proves that the scene came back.
  Scene().CreateObject("LeftFromBefore");
  App().GetInput().FeedKey(engine::Key::E, true);
  Frame();
  EXPECT_EQ(Scene().FindObject("LeftFromBefore"), nullptr);
  EXPECT_NE(Scene().FindObject("LevelRandomizerTool"), nullptr);
}

}  // namespace
