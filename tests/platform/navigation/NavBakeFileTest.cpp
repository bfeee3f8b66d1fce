/*
 * Writes a baked navigation tile to a file image in memory, then reads it back whole, with changed
 * inputs, and damaged. A hash of the geometry and settings ties a file to what it was baked from:
 * another hash makes it stale, while broken contents make it damaged. In both cases the caller
 * gets an empty tile and a reason. The last test takes the same three outcomes through a
 * NavMeshSurface, where a refused file must leave the surface as it was.
 */
#include <gtest/gtest.h>

#include <DetourNavMesh.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/navigation/NavBakeFile.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavTestGeometry.h"
#include "platform/physics/BoxCollider.h"
#include "support/TestApp.h"

namespace engine {
namespace {

// The checksum fills the last eight of these bytes, from offset 24, and the tile follows directly.
constexpr std::size_t kHeader = 32;  // magic, format, size, input hash, checksum

// The inputs are kept beside the file so a test can build the tile afresh, or alter a copy and
// hash it again.
struct Baked {
  NavGeometry geometry;
  NavMeshSettings settings;
  uint64_t hash = 0;
  std::string file;
};

// A field with a crate on it, baked and written.
Baked BakedField() {
  Baked b;
  b.geometry = navtest::Field(10.0f);
  b.geometry.obstacles.push_back(NavObstacle{glm::vec3(1.0f, 0.0f, 1.0f), glm::vec3(2.0f, 2.0f, 2.0f)});
  std::string why;
  const NavTileData tile = BuildNavTile(b.geometry, b.settings, why);
  b.hash = NavBakeInputHash(b.geometry, b.settings);
  b.file = WriteNavBake(b.hash, tile);
  return b;
}

// 64-bit FNV-1a, as the file's checksum, so a test can alter a tile and keep it sound.
uint64_t Checksum(const char* bytes, std::size_t size) {
  uint64_t hash = 1469598103934665603ull;
  // The cast keeps bytes from 0x80 up from being sign-extended, which would flip the upper bits of
  // the hash as well.
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
  return hash;
}

// Only the bytes after the header are summed. Resealing lets an altered tile pass the checksum, so
// the checks on the tile itself have to find the fault.
void Reseal(std::string& file) {
  const uint64_t sum = Checksum(file.data() + kHeader, file.size() - kHeader);
  std::memcpy(file.data() + 24, &sum, sizeof(sum));
}

TEST(NavBakeFile, AWrittenBakeReadsBackAsTheSameTileAndAnswersLikeAFreshBuild) {
  const Baked b = BakedField();
  ASSERT_GT(b.file.size(), kHeader);
  std::string why;
  const NavTileData fresh = BuildNavTile(b.geometry, b.settings, why);
  NavTileData read;
  ASSERT_EQ(ReadNavBake(b.file, b.hash, read, why), NavBakeRead::kUsable) << why;
  ASSERT_EQ(read.Size(), fresh.Size());
  // Equal sizes were asserted first, so the comparison stays within both tiles. Equal bytes also
  // require that two builds from the same input give the same result.
  EXPECT_EQ(std::memcmp(read.Bytes(), fresh.Bytes(), static_cast<std::size_t>(fresh.Size())), 0);

  const NavMesh loaded = NavMesh::FromTile(std::move(read), &why);
  const NavMesh built = NavMesh::Build(b.geometry, b.settings, &why);
  NavPath a;
  NavPath c;
  ASSERT_TRUE(loaded.FindPath({-8.0f, 0.0f, -8.0f}, {8.0f, 0.0f, 8.0f}, a));
  ASSERT_TRUE(built.FindPath({-8.0f, 0.0f, -8.0f}, {8.0f, 0.0f, 8.0f}, c));
  // Compared without tolerance: both meshes hold the same tile, so the same query must give the
  // same corners.
  EXPECT_EQ(a.corners, c.corners);
}

TEST(NavBakeFile, AnEmptyTileWritesNothing) { EXPECT_TRUE(WriteNavBake(1, NavTileData()).empty()); }

TEST(NavBakeFile, AnyChangeOfGeometryOrSettingsMakesTheFileStale) {
  const Baked b = BakedField();
  // Each entry makes one change. Moving a coordinate to the next float shows that exact values are
  // hashed, not rounded ones; swapping two indices keeps the same corners and only reverses the
  // triangle.
  const std::vector<std::pair<const char*, std::function<void(NavGeometry&, NavMeshSettings&)>>> changes = {
      {"a vertex moved by its last bit", [](NavGeometry& g, NavMeshSettings&) { g.vertices[0].x = std::nextafter(g.vertices[0].x, 0.0f); }},
      {"a triangle turned", [](NavGeometry& g, NavMeshSettings&) { std::swap(g.indices[0], g.indices[1]); }},
      {"an obstacle moved", [](NavGeometry& g, NavMeshSettings&) { g.obstacles[0].max.y = 3.0f; }},
      {"an obstacle more", [](NavGeometry& g, NavMeshSettings&) { g.obstacles.push_back(g.obstacles[0]); }},
      {"a coarser cell", [](NavGeometry&, NavMeshSettings& s) { s.cellSize = 0.5f; }},
      {"a wider walker", [](NavGeometry&, NavMeshSettings& s) { s.agentRadius = 0.6f; }},
      {"a steeper slope", [](NavGeometry&, NavMeshSettings& s) { s.agentMaxSlope = 50.0f; }},
  };
  for (const auto& [what, change] : changes) {
    NavGeometry g = b.geometry;
    NavMeshSettings s = b.settings;
    change(g, s);
    NavTileData tile;
    std::string why;
    // The file is untouched here; only the hash expected of it differs, so the answer must be
    // stale, not damaged.
    EXPECT_EQ(ReadNavBake(b.file, NavBakeInputHash(g, s), tile, why), NavBakeRead::kStale) << what;
    EXPECT_TRUE(tile.IsEmpty()) << what;
    EXPECT_FALSE(why.empty()) << what;
  }
}

TEST(NavBakeFile, ADamagedFileIsToldAndNeverHandedOn) {
  const Baked b = BakedField();
  // The first seven leave the old checksum in place, so size, header or checksum can give them
  // away. The last three are resealed and can be told only by looking into the tile.
  const std::vector<std::pair<const char*, std::function<void(std::string&)>>> damages = {
      {"empty", [](std::string& f) { f.clear(); }},
      {"cut inside the header", [](std::string& f) { f.resize(kHeader - 1); }},
      {"another kind of file", [](std::string& f) { f[0] = '{'; }},
      {"a later format", [](std::string& f) { f[8] = 2; }},
      {"cut short", [](std::string& f) { f.pop_back(); }},
      {"longer than told", [](std::string& f) { f.push_back('\0'); }},
      {"a tile byte altered", [](std::string& f) { f[kHeader + 100] ^= 0x10; }},
      {"a tile of another mesh version, resealed",
       [](std::string& f) {
         // Version is the second four-byte integer of Detour's tile header, after the magic
         // number, hence the offset of 4.
         f[kHeader + 4] ^= 0x01;  // dtMeshHeader::version
         Reseal(f);
       }},
      {"a count that does not fit, resealed",
       [](std::string& f) {
         dtMeshHeader header;
         std::memcpy(&header, f.data() + kHeader, sizeof(header));
         // The tile keeps its length, so the counts now describe more data than there is.
         header.polyCount += 1000;
         std::memcpy(f.data() + kHeader, &header, sizeof(header));
         Reseal(f);
       }},
      {"a negative count, resealed",
       [](std::string& f) {
         dtMeshHeader header;
         std::memcpy(&header, f.data() + kHeader, sizeof(header));
         // A test for counts that are too large would let a negative one through.
         header.vertCount = -4;
         std::memcpy(f.data() + kHeader, &header, sizeof(header));
         Reseal(f);
       }},
  };
  for (const auto& [what, damage] : damages) {
    std::string file = b.file;
    damage(file);
    NavTileData tile;
    std::string why;
    // The right input hash is passed, so none of these refusals can come from staleness.
    EXPECT_EQ(ReadNavBake(file, b.hash, tile, why), NavBakeRead::kDamaged) << what;
    EXPECT_TRUE(tile.IsEmpty()) << what;
    EXPECT_FALSE(why.empty()) << what;
  }
}

TEST(NavBakeFile, ASurfaceTakesOnlyTheBakeOfItsOwnGeometryAndSettings) {
  testing_support::TestApp app;
  GameObject* level = app.Scene().CreateObject("Level");
  auto* surface = level->AddComponent<NavMeshSurface>();
  GameObject* floor = app.Scene().CreateObject("Floor", level);
  // A box one metre high centred at -0.5 has its top at y = 0, the height of the path ends below.
  floor->SetPosition(Vec3(0.0f, -0.5f, 0.0f));
  floor->AddComponent<BoxCollider>()->SetSize(Vec3(20.0f, 1.0f, 20.0f));
  std::string why;
  // Baked directly, not through the surface, so the cache's count of bakes can still be 0 further
  // down.
  const std::string file =
      WriteNavBake(NavBakeInputHash(surface->CollectGeometry(), surface->Settings()),
                   BuildNavTile(surface->CollectGeometry(), surface->Settings(), why));
  const auto& cache = app.App().Service<NavMeshCache>();
  NavPath path;

  NavMeshSettings wider = surface->Settings();
  wider.agentRadius = 0.8f;
  surface->SetSettings(wider);
  // The file was baked with the surface's first settings, so the wider radius changes the hash.
  // The surface has no mesh yet, and its version must stay at 0.
  EXPECT_EQ(surface->UseBakedNavMesh(file, why), NavBakeRead::kStale);
  EXPECT_EQ(surface->MeshVersion(), 0u) << "nothing changed";
  EXPECT_FALSE(surface->FindPath(Vec3(-5.0f, 0.0f, 0.0f), Vec3(5.0f, 0.0f, 0.0f), path));

  // Brings back the settings the file was baked with, so the same bytes that were stale are now
  // usable.
  surface->SetSettings(NavMeshSettings{});
  ASSERT_EQ(surface->UseBakedNavMesh(file, why), NavBakeRead::kUsable) << why;
  EXPECT_NE(surface->MeshVersion(), 0u) << "a new mesh, as after a build";
  EXPECT_EQ(cache.Bakes(), 0) << "taken from the file, not baked";
  EXPECT_TRUE(surface->FindPath(Vec3(-5.0f, 0.0f, 0.0f), Vec3(5.0f, 0.0f, 0.0f), path));

  const uint64_t version = surface->MeshVersion();
  // Forty bytes hold the whole header and eight bytes of the tile, so the header reads well but
  // the contents are cut short.
  EXPECT_EQ(surface->UseBakedNavMesh(file.substr(0, 40), why), NavBakeRead::kDamaged);
  EXPECT_EQ(surface->MeshVersion(), version) << "the mesh it had is kept";
  EXPECT_TRUE(surface->FindPath(Vec3(-5.0f, 0.0f, 0.0f), Vec3(5.0f, 0.0f, 0.0f), path));
}

}  // namespace
}  // namespace engine
