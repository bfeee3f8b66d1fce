/*
 * Hands out navigation meshes, baking a tile only when no kept entry has bitwise equal geometry
 * and settings. On a match a copy of the kept tile becomes the mesh. Otherwise the fresh tile is
 * copied into the list, then given away itself.
 */
#include "platform/navigation/NavMeshCache.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

namespace engine {

namespace {

// Bit for bit, so that -0 and 0 differ and a NaN matches nothing unlike itself:
// the same bits in give the same mesh out.
template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  // An empty vector may have a null data pointer, which memcmp must not be given even for zero
  // bytes.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool SameInput(const NavGeometry& geometry, const NavMeshSettings& settings, const NavGeometry& keptGeometry,
               const NavMeshSettings& keptSettings) {
  // Six floats leave no padding, so memcmp sees only values; a field added later stops the build
  // here.
  static_assert(sizeof(NavMeshSettings) == 6 * sizeof(float), "compare every setting");
  static_assert(sizeof(NavObstacle) == 6 * sizeof(float), "compare both corners");
  return std::memcmp(&settings, &keptSettings, sizeof(NavMeshSettings)) == 0 &&
         SameBits(geometry.vertices, keptGeometry.vertices) && SameBits(geometry.indices, keptGeometry.indices) &&
         SameBits(geometry.obstacles, keptGeometry.obstacles);
}

}  // namespace

NavMesh NavMeshCache::Build(const NavGeometry& geometry, const NavMeshSettings& settings, std::string* warning) {
  for (auto it = m_Kept.begin(); it != m_Kept.end(); ++it) {
    if (!SameInput(geometry, settings, it->geometry, it->settings)) continue;
    std::rotate(it, std::next(it), m_Kept.end());  // now the most recently used
    // FromTile takes its tile over, so the kept one must stay behind. It leaves the warning alone
    // for an empty tile, so the text set below survives.
    NavTileData copy = m_Kept.back().tile.Copy();
    if (copy.IsEmpty() && warning != nullptr) *warning = "navigation mesh is empty: out of memory for the tile";
    return NavMesh::FromTile(std::move(copy), warning);
  }
  ++m_Bakes;
  std::string whyEmpty;
  NavTileData tile = BuildNavTile(geometry, settings, whyEmpty);
  if (warning != nullptr) *warning = whyEmpty;
  if (tile.IsEmpty()) return NavMesh();
  NavTileData kept = tile.Copy();
  if (!kept.IsEmpty()) {
    // Hits rotate to the back (A B C becomes B C A when A matches), so the front is the least
    // recently used.
    if (m_Kept.size() >= kMaxKept) m_Kept.erase(m_Kept.begin());
    m_Kept.push_back(Kept{geometry, settings, std::move(kept)});
  }
  return NavMesh::FromTile(std::move(tile), warning);
}

}  // namespace engine
