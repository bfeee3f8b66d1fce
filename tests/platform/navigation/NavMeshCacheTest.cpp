/*
 * Exercises NavMeshCache through its bake counter: a repeated request must be answered without
 * another bake, while any altered input must cause one. Meshes that come out of the cache are
 * compared with one built directly by NavMesh::Build, first byte by byte and then by the path they
 * give. The last test fills a cache to its limit to see which mesh is dropped, then asks twice for
 * an empty one.
 */
#include <gtest/gtest.h>

#include <DetourNavMesh.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "NavTestGeometry.h"
#include "platform/navigation/NavMeshCache.h"

namespace {

using engine::NavGeometry;
using engine::NavMesh;
using engine::NavMeshCache;
using engine::NavMeshSettings;

// A 20 m field with a crate in the middle.
NavGeometry FieldWithCrate() {
  NavGeometry geometry = engine::navtest::Field(10.0f);
  geometry.obstacles.push_back({glm::vec3(-1.0f, 0.0f, -1.0f), glm::vec3(1.0f, 2.0f, 1.0f)});
  return geometry;
}

// The tile as Detour holds it, links included.
std::vector<unsigned char> TileBytes(const NavMesh& mesh) {
  // Detour's non-const getTile is private, so the call must go through a const pointer. Only tile
  // 0 is compared.
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh.DetourMesh())->getTile(0);
  return std::vector<unsigned char>(tile->data, tile->data + tile->dataSize);
}

TEST(NavMeshCacheTest, TheSameInputIsBakedOnceIntoTheSameMeshAsAFreshBake) {
  NavMeshCache cache;
  // Starts non-empty so that the check below fails unless Build clears it.
  std::string warning = "stale";
  const NavMesh first = cache.Build(FieldWithCrate(), NavMeshSettings{}, &warning);
  const NavMesh second = cache.Build(FieldWithCrate(), NavMeshSettings{}, &warning);
  // Bypasses the cache, so it does not add to Bakes().
  const NavMesh fresh = NavMesh::Build(FieldWithCrate(), NavMeshSettings{}, nullptr);
  EXPECT_EQ(cache.Bakes(), 1);
  EXPECT_TRUE(warning.empty()) << warning;
  // Stops here on an empty mesh, since TileBytes reads through the tile pointer unchecked.
  ASSERT_FALSE(second.IsEmpty());
  EXPECT_EQ(TileBytes(second), TileBytes(fresh));
  EXPECT_EQ(TileBytes(first), TileBytes(fresh));
  engine::NavPath kept;
  engine::NavPath baked;
  // The straight line along z = 0 runs through the crate, so the corners compared include a
  // detour.
  ASSERT_TRUE(second.FindPath(glm::vec3(-5.0f, 0.0f, 0.0f), glm::vec3(5.0f, 0.0f, 0.0f), kept));
  ASSERT_TRUE(fresh.FindPath(glm::vec3(-5.0f, 0.0f, 0.0f), glm::vec3(5.0f, 0.0f, 0.0f), baked));
  EXPECT_EQ(kept.corners, baked.corners);
}

TEST(NavMeshCacheTest, AnyChangeOfGeometryOrSettingsBakesAgain) {
  // Each entry alters one thing. Minus zero compares equal to zero as a float, so only a
  // comparison of the bits tells that case apart.
  const std::vector<std::pair<std::string, std::function<void(NavGeometry&, NavMeshSettings&)>>> changes = {
      {"a vertex moved by the smallest step",
       [](NavGeometry& g, NavMeshSettings&) { g.vertices[0].x = std::nextafter(g.vertices[0].x, 0.0f); }},
      {"zero turned into minus zero", [](NavGeometry& g, NavMeshSettings&) { g.obstacles[0].min.y = -0.0f; }},
      {"one more obstacle",
       [](NavGeometry& g, NavMeshSettings&) { g.obstacles.push_back({glm::vec3(4.0f), glm::vec3(5.0f)}); }},
      {"a triangle wound the other way", [](NavGeometry& g, NavMeshSettings&) { std::swap(g.indices[1], g.indices[2]); }},
      {"a wider walker", [](NavGeometry&, NavMeshSettings& s) { s.agentRadius += 0.1f; }},
      {"a finer grid", [](NavGeometry&, NavMeshSettings& s) { s.cellSize = 0.25f; }},
  };
  for (const auto& [what, change] : changes) {
    // A new cache per change keeps the expected count at 2: the unchanged field, then the changed
    // one.
    NavMeshCache cache;
    cache.Build(FieldWithCrate(), NavMeshSettings{}, nullptr);
    NavGeometry geometry = FieldWithCrate();
    NavMeshSettings settings;
    change(geometry, settings);
    const NavMesh changed = cache.Build(geometry, settings, nullptr);
    EXPECT_EQ(cache.Bakes(), 2) << what;
    EXPECT_FALSE(changed.IsEmpty()) << what;
  }
}

TEST(NavMeshCacheTest, KeepsTheMostRecentlyUsedMeshesAndNothingEmpty) {
  NavMeshCache cache;
  // Each i gives a field of another size, hence a separate entry.
  const auto field = [](int i) { return engine::navtest::Field(5.0f + static_cast<float>(i)); };
  for (int i = 0; i < static_cast<int>(NavMeshCache::kMaxKept); ++i) cache.Build(field(i), NavMeshSettings{}, nullptr);
  cache.Build(field(0), NavMeshSettings{}, nullptr);  // used again: field 1 is now the oldest
  cache.Build(field(100), NavMeshSettings{}, nullptr);  // one too many: field 1 goes
  // Counted after the fill, so the checks below hold whatever kMaxKept is.
  const long bakes = cache.Bakes();
  cache.Build(field(0), NavMeshSettings{}, nullptr);
  EXPECT_EQ(cache.Bakes(), bakes);
  cache.Build(field(1), NavMeshSettings{}, nullptr);
  EXPECT_EQ(cache.Bakes(), bakes + 1);

  std::string warning;
  NavMeshCache empty;
  EXPECT_TRUE(empty.Build(NavGeometry{}, NavMeshSettings{}, &warning).IsEmpty());
  EXPECT_FALSE(warning.empty());
  // Emptied so that the next warning can only come from the second call.
  warning.clear();
  EXPECT_TRUE(empty.Build(NavGeometry{}, NavMeshSettings{}, &warning).IsEmpty());
  EXPECT_FALSE(warning.empty()) << "an empty result is baked again and says why again";
  EXPECT_EQ(empty.Bakes(), 2);
}

}  // namespace
