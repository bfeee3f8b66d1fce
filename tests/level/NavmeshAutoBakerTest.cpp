/*
 * Checks how the baker chooses between a navigation mesh stored in a file and a bake at run time,
 * in a game of one scene with a plain floor. A current file must be loaded without a bake; a
 * missing, stale, damaged or unreadable one must lead to one bake, a working mesh and a logged
 * reason. BakeNavigation writes the good file, WriteBytes the bad ones, and the cache's bake count
 * together with the captured log shows which way was taken.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/common/ContentValidator.h"
#include "app/common/GameSetup.h"
#include "level/BakedNavigation.h"
#include "platform/content/AssetLoader.h"
#include "platform/navigation/NavBakeFile.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavTestGeometry.h"
#include "support/TestApp.h"

namespace {

// A battle ground whose baker keeps its mesh in `bakedMesh`: a 20 m floor, top at y = 0.
void WriteGround(testing_support::TestApp& t, const std::string& bakedMesh) {
  // The only scene in the list, so LoadScene(0) opens this ground.
  t.WriteAsset("scenes", R"({"scenes": ["scenes/Game"]})");
  t.WriteAsset("scenes/Game", R"({"objects": [{"name": "BattleGround", "components": [
      {"type": "NavMeshSurface", "CellSize": 0.5},
      {"type": "NavmeshAutoBaker", "m_bakedMesh": ")" + bakedMesh + R"("}],
      "children": [{"name": "Floor", "position": [0, -0.5, 0],
                    "components": [{"type": "BoxCollider", "Size": [20, 1, 20]}]}]}]})");
}

void WriteBytes(testing_support::TestApp& t, const std::string& path, const std::string& bytes) {
  // The extension comes from BakedNavigation itself, so the bytes land under the same name that
  // the baker looks for.
  const std::filesystem::path file = t.App().Assets().FileOf(path, zurlings::BakedNavigation::kExtension);
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // scene loads.
  std::ofstream(file, std::ios::binary) << bytes;
}

bool Logged(testing_support::TestApp& t, const std::string& fragment) {
  for (const std::string& line : t.App().Log().Captured())
    if (line.find(fragment) != std::string::npos) return true;
  return false;
}

// Holds for a loaded mesh and a baked one alike: it only asks whether a path across the floor is
// found.
bool MeshWorks(testing_support::TestApp& t) {
  const auto* surface = t.App().ActiveScene()->FindObjectOfType<engine::NavMeshSurface>();
  engine::NavPath path;
  return surface != nullptr && surface->FindPath(engine::Vec3(-5.0f, 0.0f, 0.0f), engine::Vec3(5.0f, 0.0f, 3.0f), path);
}

TEST(NavmeshAutoBaker, ACurrentBakedFileIsLoadedOnEveryStartWithoutABake) {
  testing_support::TestApp t;
  zurlings::InstallGame(t.App());
  WriteGround(t, "battle/Ground");
  const zurlings::ContentReport written = zurlings::BakeNavigation(t.App());
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(written.errors.empty()) << written.errors.front();
  // A written file is reported as a warning, so exactly one warning means exactly one file.
  ASSERT_EQ(written.warnings.size(), 1u);
  EXPECT_EQ(written.warnings[0], "battle/Ground.navmesh: written");
  for (int load = 0; load < 2; ++load) {
    // Clearing before each load ties the log check below to that load alone.
    t.App().Log().ClearCaptured();
    t.App().LoadScene(0);
    t.Frames(1);
    EXPECT_TRUE(MeshWorks(t)) << load;
    EXPECT_FALSE(Logged(t, "navigation:")) << load;
  }
  // Still 0 after both loads; the work done by BakeNavigation above does not show in this count
  // either.
  EXPECT_EQ(t.App().Service<engine::NavMeshCache>().Bakes(), 0);
  EXPECT_TRUE(zurlings::BakeNavigation(t.App()).warnings.empty()) << "a current file is not written again";
}

TEST(NavmeshAutoBaker, AMissingStaleDamagedOrUnreadableFileFallsBackToABakeAndSaysSo) {
  struct Case {
    const char* name;
    const char* bakedMesh;
    const char* contents;  // null: no file
    const char* logged;
  };
  const Case cases[] = {
      {"missing", "battle/Ground", nullptr, "battle/Ground.navmesh' is missing; baking instead"},
      {"stale", "battle/Ground", "", "battle/Ground.navmesh' is stale (baked from other geometry"},
      {"damaged", "battle/Ground", "{\"not\": \"a bake\"}", "battle/Ground.navmesh' is damaged (not a baked navigation file)"},
      {"outside the assets", "../Ground", nullptr, "../Ground.navmesh' cannot be read (../Ground: resource path leaves the assets folder); baking instead"},
  };
  for (const Case& c : cases) {
    // A new app for each case starts the bake count and the log afresh, so the count of 1 below
    // belongs to this case.
    testing_support::TestApp t;
    zurlings::InstallGame(t.App());
    WriteGround(t, c.bakedMesh);
    if (c.contents != nullptr) {
      // Contents have three meanings: null writes no file, an empty string asks for the stale bake
      // built here, and other text is written as it stands.
      std::string bytes = c.contents;
      if (bytes.empty()) {  // a sound bake of a smaller field
        std::string why;
        const engine::NavGeometry other = engine::navtest::Field(5.0f);
        // The file is well formed, but its hash comes from the smaller field, so it cannot match
        // the ground that is loaded.
        bytes = engine::WriteNavBake(engine::NavBakeInputHash(other, {}), engine::BuildNavTile(other, {}, why));
      }
      WriteBytes(t, c.bakedMesh, bytes);
    }
    t.App().LoadScene(0);
    t.Frames(1);
    EXPECT_TRUE(MeshWorks(t)) << c.name;
    EXPECT_EQ(t.App().Service<engine::NavMeshCache>().Bakes(), 1) << c.name;
    EXPECT_TRUE(Logged(t, c.logged)) << c.name << "\n" << t.App().Log().Captured().back();
  }
}

}  // namespace
