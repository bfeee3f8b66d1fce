/*
 * Checks the navigation mesh that a surface component builds from box colliders, by way of its
 * path and position queries, its version number and the cache's bake count. The fixture puts the
 * surface on an object named Level and hangs the boxes under it. A test arranges boxes, calls
 * BuildNavMesh and then queries, since a moved or changed box shows up only after the next build.
 * Route length is the main evidence: from x = -5 to x = 5 an open field gives 10 m and a wall
 * between them gives more.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavMeshModifier.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "support/TestApp.h"

namespace {

using engine::Vec3;

// Starts at the second corner, so an empty or one-corner path has length 0.
float Length(const std::vector<Vec3>& corners) {
  float length = 0.0f;
  for (size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
  return length;
}

class NavMeshSurfaceTest : public ::testing::Test {
 protected:
  NavMeshSurfaceTest() {
    level = app.Scene().CreateObject("Level");
    surface = level->AddComponent<engine::NavMeshSurface>();
  }
  // The size is the full extent, not the half: a box 1 m thick at y = -0.5 has its top at 0.
  // Without a parent the box goes under the level object, which carries the surface.
  engine::GameObject* AddBox(const std::string& name, Vec3 position, Vec3 size, engine::GameObject* parent = nullptr) {
    engine::GameObject* object = app.Scene().CreateObject(name, parent ? parent : level);
    object->SetPosition(position);
    object->AddComponent<engine::BoxCollider>()->SetSize(size);
    return object;
  }
  // A 20 m square floor, a metre thick, its top at y = 0, and a 2 m tall wall
  // across the middle that leaves a way round at both ends.
  engine::GameObject* FieldWithWall() {
    AddBox("Floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(20.0f, 1.0f, 20.0f));
    // The wall runs from z = -6 to 6 on a floor that ends at -10 and 10, so 4 m of floor lie
    // beyond each end of it.
    return AddBox("Wall", Vec3(0.0f, 1.0f, 0.0f), Vec3(1.0f, 2.0f, 12.0f));
  }

  testing_support::TestApp app;
  engine::GameObject* level = nullptr;
  engine::NavMeshSurface* surface = nullptr;
  engine::NavPath path;
};

TEST_F(NavMeshSurfaceTest, PathGoesAroundAnObstacleBox) {
  FieldWithWall();
  surface->BuildNavMesh();
  ASSERT_TRUE(surface->FindPath(Vec3(-5.0f, 0.0f, 0.0f), Vec3(5.0f, 0.0f, 0.0f), path));
  EXPECT_GT(path.corners.size(), 2u);
  // Past the bare wall's corners at x = -0.5 and 0.5, z = 6, the route is 7.5 + 1 + 7.5 = 16 m, so
  // the bound of 14 leaves some slack.
  EXPECT_GT(Length(path.corners), 14.0f) << "the straight line is 10 m; round the wall is further";
  for (const Vec3& corner : path.corners) EXPECT_NEAR(corner.y, 0.0f, 0.3f) << "never on the wall's lid";
}

TEST_F(NavMeshSurfaceTest, PathToAPointOffTheMeshFails) {
  FieldWithWall();
  surface->BuildNavMesh();
  EXPECT_FALSE(surface->FindPath(Vec3(-5.0f, 0.0f, 0.0f), Vec3(40.0f, 0.0f, 0.0f), path));
  EXPECT_TRUE(path.corners.empty());
  Vec3 onMesh(0.0f);
  EXPECT_FALSE(surface->SamplePosition(Vec3(40.0f, 0.0f, 0.0f), onMesh));
  ASSERT_TRUE(surface->SamplePosition(Vec3(-5.0f, 0.5f, 3.0f), onMesh));
  EXPECT_NEAR(onMesh.y, 0.0f, 0.3f);
}

TEST_F(NavMeshSurfaceTest, IgnoredInactiveAndTriggerBoxesAreLeftOut) {
  const auto leftOut = [&](engine::GameObject& wall) {
    // The ways share one wall, so each is undone before the next; left in place, an earlier way
    // would clear the route and hide a failure of a later one. The last needs no undoing.
    for (int way = 0; way < 3; ++way) {
      if (way == 0) wall.AddComponent<engine::NavMeshModifier>()->SetIgnoreFromBuild(true);
      if (way == 1) wall.SetActive(false);
      if (way == 2) wall.GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
      surface->BuildNavMesh();
      ASSERT_TRUE(surface->FindPath(Vec3(-5.0f, 0.0f, 0.0f), Vec3(5.0f, 0.0f, 0.0f), path)) << way;
      EXPECT_NEAR(Length(path.corners), 10.0f, 0.1f) << way;
      // Undo for the next way.
      if (way == 0) wall.GetScene()->DestroyImmediate(wall.GetComponent<engine::NavMeshModifier>());
      if (way == 1) wall.SetActive(true);
    }
  };
  engine::GameObject* wall = FieldWithWall();
  leftOut(*wall);
}

TEST_F(NavMeshSurfaceTest, RebuildingUnchangedBoxesReusesTheBakeAndAMovedBoxBakesAgain) {
  engine::GameObject* wall = FieldWithWall();
  const auto& cache = app.App().Service<engine::NavMeshCache>();
  surface->BuildNavMesh();
  surface->BuildNavMesh();
  EXPECT_EQ(cache.Bakes(), 1);
  wall->SetPosition(Vec3(0.0f, 1.0f, 30.0f));  // off the field: the straight way is free
  surface->BuildNavMesh();
  EXPECT_EQ(cache.Bakes(), 2);
  ASSERT_TRUE(surface->FindPath(Vec3(-5.0f, 0.0f, 0.0f), Vec3(5.0f, 0.0f, 0.0f), path));
  EXPECT_NEAR(Length(path.corners), 10.0f, 0.1f);
}

TEST_F(NavMeshSurfaceTest, EveryBuildGivesTheMeshANewVersionNoOtherSurfaceHas) {
  FieldWithWall();
  EXPECT_EQ(surface->MeshVersion(), 0u) << "not built yet";
  surface->BuildNavMesh();
  const uint64_t first = surface->MeshVersion();
  surface->BuildNavMesh();  // the same bake again, still a new mesh
  const uint64_t second = surface->MeshVersion();
  engine::GameObject* other = app.Scene().CreateObject("Other");
  app.Scene().CreateObject("Floor", other)->AddComponent<engine::BoxCollider>()->SetSize(Vec3(5.0f, 1.0f, 5.0f));
  auto* otherSurface = other->AddComponent<engine::NavMeshSurface>();
  otherSurface->BuildNavMesh();
  // 0 is the version of a surface that was never built, so no build may hand it out.
  EXPECT_NE(first, 0u);
  EXPECT_NE(second, first);
  EXPECT_NE(otherSurface->MeshVersion(), first);
  EXPECT_NE(otherSurface->MeshVersion(), second);
}

TEST_F(NavMeshSurfaceTest, SurfaceWithoutGeometryWarnsAndAnswersEveryQueryEmpty) {
  surface->BuildNavMesh();
  EXPECT_TRUE(surface->Mesh().IsEmpty());
  const auto& lines = app.App().Log().Captured();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("'Level'"), std::string::npos) << lines.back();
  // The planted corner shows that a failed query clears the path rather than leaving old corners
  // in it.
  path.corners.push_back(Vec3(1.0f));
  EXPECT_FALSE(surface->FindPath(Vec3(0.0f), Vec3(1.0f, 0.0f, 0.0f), path));
  EXPECT_TRUE(path.corners.empty());
}

}  // namespace
