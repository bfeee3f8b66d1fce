/*
 * Checks the per-polygon footprint data made from a Detour tile: whether a polygon shares its
 * ground plan with another, whether it is level and at what height, and whether a point lies well
 * inside it. Each test builds a small mesh from floors, ramps, obstacles or decks, makes the
 * footprints from its one tile, and finds the polygons it wants by position, because the bake
 * decides their numbering. The last test compares the point lookup with a plain scan over the
 * polygons.
 */
#include <gtest/gtest.h>

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <cmath>
#include <cstddef>
#include <limits>

#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavPolyFootprint.h"
#include "platform/navigation/NavTestGeometry.h"

namespace engine {
namespace {

// Reads the tile in slot 0. The reference points into the mesh, so the mesh has to outlive it.
const dtMeshTile& OnlyTile(const NavMesh& mesh) { return *mesh.DetourMesh()->getTile(0); }

// The polygon whose first corner lies within `near` of height y and whose footprint
// holds (x, z); -1 when none.
int PolyAround(const dtMeshTile& tile, float x, float y, float z, float near = 0.5f) {
  for (int p = 0; p < tile.header->polyCount; ++p) {
    const dtPoly& poly = tile.polys[p];
    // Detour polygons hold indices into the tile's shared vertex array, while dtPointInPolygon
    // wants the corners packed one after another, so they are copied out first.
    float corners[3 * DT_VERTS_PER_POLYGON];
    for (int i = 0; i < poly.vertCount; ++i)
      for (int k = 0; k < 3; ++k) corners[3 * i + k] = tile.verts[3 * poly.verts[i] + k];
    const float point[3] = {x, y, z};
    // dtPointInPolygon looks at x and z only. The height of the first corner is what tells a deck
    // at y = 3 from the field at y = 0 below it.
    if (std::abs(corners[1] - y) < near && dtPointInPolygon(point, corners, poly.vertCount)) return p;
  }
  return -1;
}

TEST(NavPolyFootprints, PolygonsOfOneFloorAreAlone) {
  NavGeometry geometry = navtest::Field(10.0f);
  geometry.obstacles.push_back({{-2.0f, 0.0f, -2.0f}, {2.0f, 1.0f, 2.0f}});
  const NavMesh mesh = NavMesh::Build(geometry, NavMeshSettings{}, nullptr);
  const int count = OnlyTile(mesh).header->polyCount;
  EXPECT_GT(count, 4);  // the ring around the box: edges and corners shared
  const NavPolyFootprints footprints(OnlyTile(mesh));
  for (int p = 0; p < count; ++p) EXPECT_TRUE(footprints.IsAlone(static_cast<std::size_t>(p))) << p;
  // The count is one past the last polygon, and such an index must answer false.
  EXPECT_FALSE(footprints.IsAlone(static_cast<std::size_t>(count)));
}

TEST(NavPolyFootprints, FloorsSeenOverEachOtherAreNotAlone) {
  NavGeometry geometry = navtest::Field(10.0f);
  navtest::AddFloor(geometry, glm::vec2(1.0f, 0.5f), 4.0f, 3.0f);  // a deck over the field
  const NavMesh mesh = NavMesh::Build(geometry, NavMeshSettings{}, nullptr);
  const dtMeshTile& tile = OnlyTile(mesh);
  const NavPolyFootprints footprints(tile);
  const int deck = PolyAround(tile, 1.0f, 3.0f, 0.5f);
  const int under = PolyAround(tile, 1.0f, 0.0f, 0.5f);
  // The deck covers x from -3 to 5 and z from -3.5 to 4.5, so this corner of the field is well
  // clear of it.
  const int far = PolyAround(tile, -8.0f, 0.0f, 8.0f);
  ASSERT_GE(deck, 0);
  ASSERT_GE(under, 0);
  ASSERT_GE(far, 0);
  EXPECT_FALSE(footprints.IsAlone(static_cast<std::size_t>(deck)));
  EXPECT_FALSE(footprints.IsAlone(static_cast<std::size_t>(under)));
  // The point is over the deck polygon, yet the answer is false because the polygon has to be
  // alone as well.
  EXPECT_FALSE(footprints.WellInsideAlone(static_cast<std::size_t>(deck), {1.0f, 3.0f, 0.5f}));
  EXPECT_TRUE(footprints.IsAlone(static_cast<std::size_t>(far))) << "ground that reaches nowhere under the deck";
}

TEST(NavPolyFootprints, OnlyLevelPolygonsHaveALevelHeight) {
  NavGeometry geometry = navtest::Field(10.0f);
  // A ramp that joins the field at x = 10 and climbs 2 m over the next 10 m.
  geometry.AddQuad({10.0f, 0.0f, 10.0f}, {20.0f, 2.0f, 10.0f}, {20.0f, 2.0f, -10.0f}, {10.0f, 0.0f, -10.0f});
  const NavMesh mesh = NavMesh::Build(geometry, NavMeshSettings{}, nullptr);
  const dtMeshTile& tile = OnlyTile(mesh);
  const NavPolyFootprints footprints(tile);
  const int flat = PolyAround(tile, -8.0f, 0.0f, 8.0f);
  // At x = 15 the ramp is 1 m up, but the polygon's first corner may be at either end, near 0 or
  // near 2. The usual tolerance of 0.5 would miss both, so 1.5 is passed.
  const int rising = PolyAround(tile, 15.0f, 1.0f, 0.0f, 1.5f);
  ASSERT_GE(flat, 0);
  ASSERT_GE(rising, 0);
  float height = -1.0f;
  ASSERT_TRUE(footprints.LevelHeight(static_cast<std::size_t>(flat), height));
  // Compared exactly: the height has to be the stored y of the polygon's corners, not a value near
  // it.
  EXPECT_EQ(height, tile.verts[3 * tile.polys[flat].verts[0] + 1]);
  EXPECT_FALSE(footprints.LevelHeight(static_cast<std::size_t>(rising), height));
  EXPECT_FALSE(footprints.LevelHeight(static_cast<std::size_t>(tile.header->polyCount), height));
}

TEST(NavPolyFootprints, WellInsideKeepsAMillimetreFromEveryEdge) {
  const NavMesh mesh = NavMesh::Build(navtest::Field(10.0f), NavMeshSettings{}, nullptr);
  const dtMeshTile& tile = OnlyTile(mesh);
  const int p = PolyAround(tile, -9.0f, 0.0f, -9.0f);
  ASSERT_GE(p, 0);
  const dtPoly& poly = tile.polys[p];
  const NavPolyFootprints footprints(tile);
  // Along the line from the polygon's centre through its first corner, and across
  // the middle of its first edge.
  glm::vec3 centre(0.0f);
  // The mean of the corners lies inside because Detour's polygons are convex. The height is left
  // at 0, as the test looks at x and z alone.
  for (int i = 0; i < poly.vertCount; ++i) {
    const float* v = &tile.verts[3 * poly.verts[i]];
    centre += glm::vec3(v[0], 0.0f, v[2]) / static_cast<float>(poly.vertCount);
  }
  const float* c0 = &tile.verts[3 * poly.verts[0]];
  const float* c1 = &tile.verts[3 * poly.verts[1]];
  const glm::vec3 corner(c0[0], 0.0f, c0[2]);
  const glm::vec3 middle = 0.5f * (corner + glm::vec3(c1[0], 0.0f, c1[2]));
  const glm::vec3 out = glm::normalize(corner - centre);
  // This direction need not be square to the edge, so a point moved back along it by some step is
  // at most that step away from the edge.
  const glm::vec3 across = glm::normalize(middle - centre);
  const float toEdge = glm::distance(middle, centre);
  struct Case {
    glm::vec3 point;
    bool inside;
  };
  // The cases fall on both sides of the millimetre: 0.0005 m short of the corner or the edge is
  // refused, 0.01 m short of the edge is accepted.
  const Case cases[] = {
      {centre, true},
      {corner, false},
      {corner - 0.0005f * out, false},
      {corner + 0.1f * out, false},
      {corner - 0.5f * glm::distance(corner, centre) * out, true},
      {middle, false},
      {centre + (toEdge - 0.0005f) * across, false},  // half a millimetre inside the edge
      {centre + (toEdge - 0.01f) * across, true},
      {centre + glm::vec3(0.0f, 50.0f, 0.0f), true},  // height plays no part
  };
  for (const Case& k : cases)
    EXPECT_EQ(footprints.WellInsideAlone(static_cast<std::size_t>(p), k.point), k.inside) << k.point.x << " " << k.point.z;
  EXPECT_FALSE(NavPolyFootprints().WellInsideAlone(0, centre)) << "no polygons";
}

// The grid finds, for any point, the one alone polygon it lies well inside: each
// polygon's centre finds that polygon, its corners and points off the floor, under
// the deck or not finite find none, and no point well inside one polygon finds another.
TEST(NavPolyFootprints, APointFindsTheAlonePolygonItLiesWellInside) {
  NavGeometry geometry = navtest::Field(10.0f);
  geometry.obstacles.push_back({{-2.0f, 0.0f, -2.0f}, {2.0f, 1.0f, 2.0f}});
  navtest::AddFloor(geometry, glm::vec2(30.0f, 0.0f), 4.0f);  // an island apart
  // The deck is smaller than the island, 2.5 against 4 in half size, and lies 3 m above its
  // middle.
  navtest::AddFloor(geometry, glm::vec2(30.0f, 0.0f), 2.5f, 3.0f);  // and a deck over it
  const NavMesh mesh = NavMesh::Build(geometry, NavMeshSettings{}, nullptr);
  const dtMeshTile& tile = OnlyTile(mesh);
  const NavPolyFootprints footprints(tile);
  const std::size_t count = static_cast<std::size_t>(tile.header->polyCount);
  for (std::size_t p = 0; p < count; ++p) {
    const dtPoly& poly = tile.polys[p];
    glm::vec3 centre(0.0f);
    for (int i = 0; i < poly.vertCount; ++i) {
      const float* v = &tile.verts[3 * poly.verts[i]];
      centre += glm::vec3(v[0], v[1], v[2]) / static_cast<float>(poly.vertCount);
      EXPECT_EQ(footprints.WellInsideWhich(glm::vec3(v[0], v[1], v[2])), NavPolyFootprints::kNone) << "a corner";
    }
    // A polygon that shares its ground plan gives kNone even at its own centre, so the expected
    // value depends on IsAlone.
    EXPECT_EQ(footprints.WellInsideWhich(centre), footprints.IsAlone(p) ? p : NavPolyFootprints::kNone) << p;
  }
  // The sweep covers the field up to x = 10, the gap, the island from 26 to 34 and the empty space
  // past it, so points on and off the floor are both tried.
  for (float x = -15.0f; x <= 40.0f; x += 0.1f)
    for (float z = -12.0f; z <= 12.0f; z += 0.7f) {
      const glm::vec3 point(x, 0.0f, z);
      const std::size_t found = footprints.WellInsideWhich(point);
      std::size_t inside = NavPolyFootprints::kNone;
      // The scan asks each polygon in turn and stops at the first that holds the point; the lookup
      // must give the same index, or kNone where the scan finds nothing.
      for (std::size_t p = 0; p < count && inside == NavPolyFootprints::kNone; ++p)
        if (footprints.WellInsideAlone(p, point)) inside = p;
      EXPECT_EQ(found, inside) << x << " " << z;
    }
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(footprints.WellInsideWhich({30.0f, 0.0f, 0.0f}), NavPolyFootprints::kNone) << "under the deck";
  EXPECT_EQ(footprints.WellInsideWhich({kNaN, 0.0f, 0.0f}), NavPolyFootprints::kNone);
  // Finite, but far beyond what an int can hold, so a lookup that turned coordinates into cell
  // numbers without checking their range would go wrong here.
  EXPECT_EQ(footprints.WellInsideWhich({1e30f, 0.0f, -1e30f}), NavPolyFootprints::kNone);
  EXPECT_EQ(NavPolyFootprints().WellInsideWhich({0.0f, 0.0f, 0.0f}), NavPolyFootprints::kNone) << "no polygons";
}

}  // namespace
}  // namespace engine
