#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMeshSettings.h"
#include "platform/navigation/NavPath.h"
#include "platform/navigation/NavPolyFootprint.h"
#include "platform/navigation/NavStartHint.h"
#include "platform/navigation/NavTileBuilder.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;
struct dtMeshTile;

namespace engine {

// A walkable surface built once from level geometry, answering path queries.
// Single tile. Move-only; a moved-from mesh is empty. Queries share one Detour
// query object, so a mesh must not be queried from two threads at once.
class NavMesh {
 public:
  static constexpr glm::vec3 kDefaultQueryExtents{2.0f, 4.0f, 2.0f};

  NavMesh();  // empty: every query fails
  NavMesh(NavMesh&& other) noexcept;
  NavMesh& operator=(NavMesh&& other) noexcept;
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;
  ~NavMesh();

  // Builds the mesh, blocking (tens of milliseconds for a 100 m square level).
  // When the geometry or settings are unusable or nothing walkable is left, the
  // result is empty and *warning says why; on success *warning is cleared.
  // warning may be null.
  static NavMesh Build(const NavGeometry& geometry, const NavMeshSettings& settings, std::string* warning);
  // The mesh of an already built tile (see BuildNavTile), taking the tile over.
  // An empty tile, or one Detour refuses, gives an empty mesh and *warning says
  // why (left as it was for an empty tile). warning may be null.
  static NavMesh FromTile(NavTileData tile, std::string* warning);

  bool IsEmpty() const;

  // Fills out.corners (always cleared first) with the corners of the shortest
  // path from `from` to `to` (world space), both ends snapped onto the mesh
  // within the query extents. Returns false, corners empty, when either point
  // is off the mesh or not finite, when `to` cannot be reached, when the route
  // needs more polygons than out.MaxPolys(), or when the mesh is empty.
  // Never allocates: all memory comes from `out`.
  bool FindPath(glm::vec3 from, glm::vec3 to, NavPath& out) const;
  // The same answer as FindPath(from, to, out), bit for bit; fromPoly and toPoly are
  // guesses at the polygons under the two ends, spared a search each exactly as
  // PathStart's guess is, and are set to the polygons found (0 for an end off the
  // mesh, or not looked for because the start was off it).
  bool FindPath(glm::vec3 from, glm::vec3 to, NavPath& out, NavPolyRef& fromPoly, NavPolyRef& toPoly) const;

  // Sets start to the first corner FindPath(point, point, ...) would give (the
  // nearest point on the mesh, kept inside its polygon's edges) and returns true;
  // false, start left alone, where FindPath would fail. One polygon search
  // instead of FindPath's two and its corridor; never allocates.
  bool PathStart(glm::vec3 point, glm::vec3& start) const;
  // The same answer as PathStart(point, start), bit for bit; `poly` is a guess at
  // the polygon under the point (0 for none; the polygon of an earlier answer for
  // a point nearby serves well) and is set to the answer's polygon (0 where this
  // returns false). Where the point lies well inside the guessed polygon seen
  // from above, over it within the climb (or above that by less than its depth
  // inside the polygon), and no other polygon overlaps that one seen from above,
  // the guess is the nearest polygon and the search is spared; so is it for the
  // polygon the point lies well inside, guessed or not (FindPath and
  // SamplePosition spare theirs the same way). Anywhere else (near an edge,
  // stacked floors, off the mesh) the search decides.
  bool PathStart(glm::vec3 point, glm::vec3& start, NavPolyRef& poly) const;
  // The same answer again, bit for bit, with the hint of the last answer in place of
  // the polygon guess (the hint is updated to this answer): a point still well inside
  // the level polygon of that answer, and within the climb of it, is answered from the
  // hint alone.
  bool PathStart(glm::vec3 point, glm::vec3& start, NavStartHint& hint) const;

  // Sets onMesh to the nearest point on the mesh within the query extents of
  // `point` and returns true; returns false and leaves onMesh alone otherwise.
  bool SamplePosition(glm::vec3 point, glm::vec3& onMesh) const;

  // Half size (metres) of the box searched around a point to find the mesh
  // under it. Each component must be finite and positive; otherwise the call
  // returns false and the extents stay as they were.
  bool SetQueryExtents(glm::vec3 halfExtents);
  glm::vec3 QueryExtents() const { return m_QueryExtents; }

  // The Detour mesh underneath, for tools and measurements; null when empty.
  // Valid as long as this NavMesh lives and is not moved from.
  const dtNavMesh* DetourMesh() const { return m_Mesh.get(); }

  // Nodes the shared Detour query may visit per search.
  static constexpr int kQueryNodes = 2048;

 private:
  struct DetourDeleter {
    void operator()(dtNavMesh* mesh) const;
    void operator()(dtNavMeshQuery* query) const;
  };

  // Nearest polygon within the extents; 0 when there is none. `onMesh` is set only
  // then. Spared the search where SparedNearestPoly(guess, ...) is certain.
  NavPolyRef NearestPoly(glm::vec3 point, float* onMesh, NavPolyRef guess = 0) const;
  // The same, always through Detour's search.
  NavPolyRef SearchNearestPoly(glm::vec3 point, float* onMesh) const;
  // `guess` (may be 0 or any reference), or else the polygon the point lies well
  // inside, when that is certainly what the search returns, and then sets onMesh
  // as the search would; 0, onMesh left alone, when no polygon is certain.
  // When a polygon is returned and `depth` is not null, *depth is how far the point
  // lies inside that polygon's footprint (see NavPolyFootprints::DepthAlone).
  NavPolyRef SparedNearestPoly(NavPolyRef guess, glm::vec3 point, float* onMesh, double* depth = nullptr) const;
  // True when polygon `index` (reference `ref`, passing the filter) of the only
  // tile is certainly the nearest to `point`, and then sets onMesh as the search
  // would, and *depth (when not null) as SparedNearestPoly does; false, onMesh left
  // alone, when that is not certain. Only while m_SparedTile is set.
  bool IsNearestPoly(NavPolyRef ref, std::size_t index, glm::vec3 point, float* onMesh, double* depth) const;
  // PathStart's answer through Detour's search, for where no search may be spared.
  bool SearchedPathStart(glm::vec3 point, glm::vec3& start, NavPolyRef& poly) const;
  // PathStart's answer from the polygon guess alone, for the hint's reach not reaching.
  bool MeasuredPathStart(glm::vec3 point, glm::vec3& start, NavStartHint& hint) const;
  // Sets m_SparedTile and m_PolyBase: the only tile when the search box reaches
  // every polygon's bounds (kept in its tree to within a cell) from any point over
  // it within the climb, so that searches may be spared; else none. Again after
  // every change of the mesh or the extents, which also draws a new m_SparedStamp.
  void KeepSparedTile();

  // Declared in this order so the query, which points into the mesh, dies first.
  std::unique_ptr<dtNavMesh, DetourDeleter> m_Mesh;
  std::unique_ptr<dtNavMeshQuery, DetourDeleter> m_Query;
  std::unique_ptr<dtQueryFilter> m_Filter;
  glm::vec3 m_QueryExtents = kDefaultQueryExtents;
  // The polygons' outlines seen from above, for spared searches.
  NavPolyFootprints m_Footprints;
  // The only tile and the reference base of its polygons while searches may be
  // spared (see KeepSparedTile); null and 0 otherwise. Points into m_Mesh.
  const dtMeshTile* m_SparedTile = nullptr;
  NavPolyRef m_PolyBase = 0;
  // Drawn anew (never the same twice in the process) whenever searches may be spared
  // over other polygons or another search box; 0 while none may be. A hint's reach
  // holds while it carries this stamp.
  std::uint64_t m_SparedStamp = 0;
};

// Inline: asked for every follow point of a walking crowd every physics step.
inline bool NavMesh::PathStart(glm::vec3 point, glm::vec3& start, NavStartHint& hint) const {
  const double dx = static_cast<double>(point.x) - hint.m_X;
  const double dz = static_cast<double>(point.z) - hint.m_Z;
  // Still well inside the hint's polygon, which is level: the spared search's answer
  // for that guess is the point at that level, unless the point is beyond the climb.
  // A coordinate that is not finite fails one of the tests and goes to the measure.
  if (hint.m_Stamp == m_SparedStamp && hint.m_Stamp != 0 && dx * dx + dz * dz < hint.m_Reach2 &&
      std::fabs(point.y - hint.m_Level) - hint.m_Climb <= 0.0f) {
    start = glm::vec3(point.x, hint.m_Level, point.z);
    return true;
  }
  return MeasuredPathStart(point, start, hint);
}

}  // namespace engine
