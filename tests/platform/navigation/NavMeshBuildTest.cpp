/*
 * Builds navigation meshes from small hand-made geometry and checks which input gives a usable
 * mesh. Bad geometry or settings do not throw: the result is an empty mesh, and the warning, if
 * the caller passed a string for it, says why. An empty mesh, whether from a failed build or from
 * being moved from, must answer every query with a plain failure. The last tests place obstacles
 * and sample the ground near them to see what was cut away.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavTestGeometry.h"

namespace engine {
namespace {

using navtest::AddBoxSurface;
using navtest::Field;
using navtest::Winding;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

void ExpectEveryQueryFails(const NavMesh& mesh) {
  NavPath path;
  EXPECT_FALSE(mesh.FindPath({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 1.0f}, path));
  EXPECT_TRUE(path.corners.empty());
  // Sevens are a mark no query at the origin would give, so a write to the output on failure would
  // show.
  glm::vec3 onMesh(7.0f);
  EXPECT_FALSE(mesh.SamplePosition({0.0f, 0.0f, 0.0f}, onMesh));
  EXPECT_EQ(onMesh, glm::vec3(7.0f));
  EXPECT_EQ(mesh.DetourMesh(), nullptr);
}

TEST(NavMeshBuild, WalkableGeometryGivesMeshAndClearsWarning) {
  // Starts with text in it, so the test fails if a successful build merely leaves the string
  // alone.
  std::string warning = "left over from an earlier build";
  const NavMesh mesh = NavMesh::Build(Field(10.0f), NavMeshSettings{}, &warning);
  EXPECT_FALSE(mesh.IsEmpty());
  EXPECT_NE(mesh.DetourMesh(), nullptr);
  EXPECT_TRUE(warning.empty()) << warning;
}

TEST(NavMeshBuild, EitherWindingCountsAsGround) {
  for (Winding winding : {Winding::CounterClockwise, Winding::Clockwise}) {
    const NavMesh mesh = NavMesh::Build(Field(10.0f, winding), NavMeshSettings{}, nullptr);
    glm::vec3 onMesh;
    EXPECT_TRUE(mesh.SamplePosition({3.0f, 0.0f, -3.0f}, onMesh)) << static_cast<int>(winding);
  }
}

NavGeometry Walls() {
  NavGeometry geometry;
  AddBoxSurface(geometry, {-5.0f, 0.0f, -5.0f}, {5.0f, 3.0f, 5.0f});
  // Six indices are the two triangles of one face; this relies on AddBoxSurface adding the lid
  // last.
  geometry.indices.resize(geometry.indices.size() - 6);  // drop the lid: walls only
  return geometry;
}

// A raised walkway 20 m long; Recast drops its edge cells as the brink of a fall.
NavGeometry Strip(float width) {
  NavGeometry geometry;
  const float half = width / 2.0f;
  // The strip is centred on z = 0: a width of 1.2 runs from z = 0.6 to z = -0.6.
  geometry.AddQuad({-10.0f, 0.0f, half}, {10.0f, 0.0f, half}, {10.0f, 0.0f, -half}, {-10.0f, 0.0f, -half});
  return geometry;
}

// Takes a plain function pointer, so the lambdas passed in cannot capture; they can still use
// kNaN, a constant at namespace scope.
NavGeometry FieldWith(void (*spoil)(NavGeometry&)) {
  NavGeometry geometry = Field(10.0f);
  spoil(geometry);
  return geometry;
}

TEST(NavMeshBuild, UnusableGeometryGivesEmptyMeshAndSaysWhy) {
  struct Case {
    const char* name;
    NavGeometry geometry;
    const char* reason;
  };
  // The two strips fail at different stages: at 0.6 m all cells are lost as brink, while at 1.2 m
  // some outlast that but no patch remains for an agent. The messages count triangles from 0, so
  // index 4 belongs to triangle 4 / 3 = 1.
  const std::vector<Case> cases = {
      {"nothing", NavGeometry{}, "no triangles"},
      {"walls only", Walls(), "flat enough"},
      {"strip too thin to leave anything but its brink", Strip(0.6f), "brink of a drop"},
      {"strip narrower than an agent", Strip(1.2f), "no walkable patch"},
      {"index past the vertices", FieldWith([](NavGeometry& g) { g.indices[4] = 9; }),
       "triangle 1 refers to vertex 9"},
      {"negative index", FieldWith([](NavGeometry& g) { g.indices[0] = -1; }), "triangle 0 refers to vertex -1"},
      {"partial triangle", FieldWith([](NavGeometry& g) { g.indices.pop_back(); }), "whole number of triangles"},
      {"vertex not a number", FieldWith([](NavGeometry& g) { g.vertices[2].y = kNaN; }), "vertex 2"},
      {"obstacle not a number",
       FieldWith([](NavGeometry& g) { g.obstacles.push_back({{0.0f, 0.0f, 0.0f}, {1.0f, kNaN, 1.0f}}); }),
       "obstacle 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string warning;
    const NavMesh mesh = NavMesh::Build(c.geometry, NavMeshSettings{}, &warning);
    EXPECT_TRUE(mesh.IsEmpty());
    EXPECT_NE(warning.find("navigation mesh is empty"), std::string::npos) << warning;
    // The first check accepts any empty mesh; this one makes sure it is empty for the expected
    // reason.
    EXPECT_NE(warning.find(c.reason), std::string::npos) << warning;
    ExpectEveryQueryFails(mesh);
  }
}

TEST(NavMeshBuild, UnusableSettingGivesEmptyMeshNamingIt) {
  struct Case {
    const char* setting;
    // A pointer to member lets one loop set a different field for each case.
    float NavMeshSettings::*field;
    float value;
  };
  // One field is bad at a time and the rest keep their defaults, so the warning has to name that
  // one. NaN needs its own case because every ordered comparison with it is false, so a test such
  // as value <= 0 would not catch it. A slope of exactly 90 is already refused.
  const Case cases[] = {
      {"cellSize", &NavMeshSettings::cellSize, 0.0f},
      {"cellSize", &NavMeshSettings::cellSize, kNaN},
      {"cellHeight", &NavMeshSettings::cellHeight, -0.2f},
      {"agentRadius", &NavMeshSettings::agentRadius, -1.0f},
      {"agentRadius", &NavMeshSettings::agentRadius, 100.0f},  // too many cells to erode
      {"agentHeight", &NavMeshSettings::agentHeight, 0.0f},
      {"agentHeight", &NavMeshSettings::agentHeight, std::numeric_limits<float>::infinity()},
      {"agentMaxClimb", &NavMeshSettings::agentMaxClimb, -0.1f},
      {"agentMaxSlope", &NavMeshSettings::agentMaxSlope, 90.0f},
      {"agentMaxSlope", &NavMeshSettings::agentMaxSlope, -5.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " = " + std::to_string(c.value));
    NavMeshSettings settings;
    settings.*c.field = c.value;
    std::string warning;
    const NavMesh mesh = NavMesh::Build(Field(10.0f), settings, &warning);
    EXPECT_TRUE(mesh.IsEmpty());
    EXPECT_NE(warning.find(c.setting), std::string::npos) << warning;
  }
}

TEST(NavMeshBuild, GeometryTooLargeForOneTileGivesEmptyMesh) {
  std::string warning;
  const NavMesh mesh = NavMesh::Build(Field(1000.0f), NavMeshSettings{}, &warning);
  EXPECT_TRUE(mesh.IsEmpty());
  // Larger cells mean fewer of them over the same ground, so the warning offers that as the way
  // out.
  EXPECT_NE(warning.find("raise cellSize"), std::string::npos) << warning;
}

TEST(NavMeshBuild, WarningMayBeOmitted) {
  // Null must be accepted both when there is a warning to give and when there is none.
  EXPECT_TRUE(NavMesh::Build(NavGeometry{}, NavMeshSettings{}, nullptr).IsEmpty());
  EXPECT_FALSE(NavMesh::Build(Field(10.0f), NavMeshSettings{}, nullptr).IsEmpty());
}

TEST(NavMeshBuild, MovedMeshKeepsAnsweringAndSourceBecomesEmpty) {
  NavMesh source = NavMesh::Build(Field(10.0f), NavMeshSettings{}, nullptr);
  NavMesh moved(std::move(source));
  NavPath path;
  EXPECT_TRUE(moved.FindPath({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, path));
  EXPECT_TRUE(source.IsEmpty());  // the moved-from state is part of the contract

  // The same contract for move assignment, here into a mesh that was empty.
  NavMesh assigned;
  assigned = std::move(moved);
  EXPECT_TRUE(assigned.FindPath({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, path));
  EXPECT_TRUE(moved.IsEmpty());
  ExpectEveryQueryFails(moved);
}

// Ground within the obstacle, or too close under it for an agent's head, is removed;
// the nearest ground found from its centre lies outside its footprint.
TEST(NavMeshBuild, ObstacleRemovesGroundAnAgentWouldShareWithIt) {
  const glm::vec3 low(-2.0f, 0.0f, -2.0f);
  const glm::vec3 high(2.0f, 1.0f, 2.0f);
  // It shares x and z with the high box, so one footprint check serves all the cases.
  const glm::vec3 lowBox(2.0f, 0.7f, 2.0f);  // low enough to step onto
  struct Case {
    const char* name;
    NavObstacle obstacle;
    bool withBoxSurface;
  };
  // The hanging box leaves a gap of 1.5 m, too low for an agent, so the ground below goes too. In
  // the reversed case min is greater than max on each axis, and the build must still cut the same
  // volume.
  const Case cases[] = {
      {"volume only", {low, high}, false},
      {"volume and its closed surface", {low, high}, true},
      {"low box: volume and its closed surface", {low, lowBox}, true},
      {"corners given in reverse", {high, low}, false},
      {"hanging lower than an agent is tall", {{low.x, 1.5f, low.z}, {high.x, 3.0f, high.z}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavGeometry geometry = Field(10.0f);
    geometry.obstacles.push_back(c.obstacle);
    // The box's own top could count as ground; the obstacle must remove that as well.
    if (c.withBoxSurface) AddBoxSurface(geometry, c.obstacle.min, c.obstacle.max);
    NavMesh mesh = NavMesh::Build(geometry, NavMeshSettings{}, nullptr);
    // The samples start at the centre, 2 m from the edge of the footprint, and ground near the
    // edge may be gone too. Reaching 6 m sideways makes sure there is something to find.
    ASSERT_TRUE(mesh.SetQueryExtents({6.0f, 4.0f, 6.0f}));
    glm::vec3 nearest;
    ASSERT_TRUE(mesh.SamplePosition({0.0f, 0.5f, 0.0f}, nearest));
    EXPECT_FALSE(navtest::InsideFootprint(nearest, low, high)) << nearest.x << ", " << nearest.z;
  }
}

TEST(NavMeshBuild, ObstacleHighAboveTheGroundLeavesItWalkable) {
  NavGeometry geometry = Field(10.0f);
  // Its underside is at 2.5 m, against 1.5 m for the hanging box above, which leaves headroom for
  // an agent.
  geometry.obstacles.push_back({{-2.0f, 2.5f, -2.0f}, {2.0f, 4.0f, 2.0f}});
  const NavMesh mesh = NavMesh::Build(geometry, NavMeshSettings{}, nullptr);
  glm::vec3 nearest;
  ASSERT_TRUE(mesh.SamplePosition({0.0f, 0.0f, 0.0f}, nearest));
  // With the ground kept, the nearest point is the one asked for; had it been cut, the answer
  // would lie off to the side.
  EXPECT_NEAR(nearest.x, 0.0f, 1e-3f);
  EXPECT_NEAR(nearest.z, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace engine
