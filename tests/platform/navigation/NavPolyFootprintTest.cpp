#include <gtest/gtest.h>

#include <DetourNavMesh.h>

#include <vector>

#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavPolyFootprint.h"
#include "platform/navigation/NavTestGeometry.h"

namespace engine {
namespace {

const dtMeshTile& OnlyTile(const NavMesh& mesh) { return *mesh.DetourMesh()->getTile(0); }

// The polygon whose footprint holds (x, z) well inside, among those at about height y; -1 when none.
int PolyAround(const dtMeshTile& tile, float x, float y, float z) {
  for (int p = 0; p < tile.header->polyCount; ++p) {
    const float height = tile.verts[3 * tile.polys[p].verts[0] + 1];
    if (std::abs(height - y) < 0.5f && WellInsideFootprint(tile, tile.polys[p], {x, y, z})) return p;
  }
  return -1;
}

TEST(NavPolyFootprint, PolygonsOfOneFloorAreAloneFromAbove) {
  NavGeometry geometry = navtest::Field(10.0f);
  geometry.obstacles.push_back({{-2.0f, 0.0f, -2.0f}, {2.0f, 1.0f, 2.0f}});
  const NavMesh mesh = NavMesh::Build(geometry, NavMeshSettings{}, nullptr);
  const std::vector<bool> alone = PolysAloneFromAbove(OnlyTile(mesh));
  ASSERT_EQ(alone.size(), static_cast<size_t>(OnlyTile(mesh).header->polyCount));
  EXPECT_GT(alone.size(), 4u);  // the ring around the box: edges and corners shared
  for (size_t p = 0; p < alone.size(); ++p) EXPECT_TRUE(alone[p]) << p;
}

TEST(NavPolyFootprint, FloorsSeenOverEachOtherAreNotAlone) {
  NavGeometry geometry = navtest::Field(10.0f);
  navtest::AddFloor(geometry, glm::vec2(1.0f, 0.5f), 4.0f, 3.0f);  // a deck over the field
  const NavMesh mesh = NavMesh::Build(geometry, NavMeshSettings{}, nullptr);
  const dtMeshTile& tile = OnlyTile(mesh);
  const std::vector<bool> alone = PolysAloneFromAbove(tile);
  const int deck = PolyAround(tile, 1.0f, 3.0f, 0.5f);
  const int under = PolyAround(tile, 1.0f, 0.0f, 0.5f);
  const int far = PolyAround(tile, -8.0f, 0.0f, 8.0f);
  ASSERT_GE(deck, 0);
  ASSERT_GE(under, 0);
  ASSERT_GE(far, 0);
  EXPECT_FALSE(alone[static_cast<size_t>(deck)]);
  EXPECT_FALSE(alone[static_cast<size_t>(under)]);
  EXPECT_TRUE(alone[static_cast<size_t>(far)]) << "ground that reaches nowhere under the deck";
}

TEST(NavPolyFootprint, WellInsideKeepsAMillimetreFromEveryEdge) {
  const NavMesh mesh = NavMesh::Build(navtest::Field(10.0f), NavMeshSettings{}, nullptr);
  const dtMeshTile& tile = OnlyTile(mesh);
  const int p = PolyAround(tile, -9.0f, 0.0f, -9.0f);
  ASSERT_GE(p, 0);
  const dtPoly& poly = tile.polys[p];
  // Along the line from the polygon's centre through its first corner.
  glm::vec3 centre(0.0f);
  for (int i = 0; i < poly.vertCount; ++i) {
    const float* v = &tile.verts[3 * poly.verts[i]];
    centre += glm::vec3(v[0], 0.0f, v[2]) / static_cast<float>(poly.vertCount);
  }
  const float* c = &tile.verts[3 * poly.verts[0]];
  const glm::vec3 corner(c[0], 0.0f, c[2]);
  const glm::vec3 out = glm::normalize(corner - centre);
  struct Case {
    glm::vec3 point;
    bool inside;
  };
  const Case cases[] = {
      {centre, true},
      {corner, false},
      {corner - 0.0005f * out, false},
      {corner + 0.1f * out, false},
      {corner - 0.5f * glm::distance(corner, centre) * out, true},
      {centre + glm::vec3(0.0f, 50.0f, 0.0f), true},  // height plays no part
  };
  for (const Case& k : cases)
    EXPECT_EQ(WellInsideFootprint(tile, poly, k.point), k.inside) << k.point.x << " " << k.point.z;
}

}  // namespace
}  // namespace engine
