#include "platform/navigation/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace engine {

static_assert(std::is_same_v<dtPolyRef, NavPolyRef>, "NavPolyRef must match the Detour build");

namespace {

bool IsFinite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void NavMesh::DetourDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
void NavMesh::DetourDeleter::operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }

NavMesh::NavMesh() = default;
NavMesh::NavMesh(NavMesh&& other) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&& other) noexcept {
  // The query points into the mesh, so it goes first.
  m_Query = std::move(other.m_Query);
  m_Mesh = std::move(other.m_Mesh);
  m_Filter = std::move(other.m_Filter);
  m_QueryExtents = other.m_QueryExtents;
  m_Footprints = std::move(other.m_Footprints);
  return *this;
}
NavMesh::~NavMesh() = default;

NavMesh NavMesh::Build(const NavGeometry& geometry, const NavMeshSettings& settings, std::string* warning) {
  std::string whyEmpty;
  NavTileData tile = BuildNavTile(geometry, settings, whyEmpty);
  if (warning != nullptr) *warning = whyEmpty;
  return FromTile(std::move(tile), warning);
}

NavMesh NavMesh::FromTile(NavTileData tile, std::string* warning) {
  NavMesh result;
  if (tile.IsEmpty()) return result;
  std::string whyEmpty;
  std::unique_ptr<dtNavMesh, DetourDeleter> mesh(dtAllocNavMesh());
  std::unique_ptr<dtNavMeshQuery, DetourDeleter> query(dtAllocNavMeshQuery());
  if (!mesh || !query) {
    whyEmpty = "navigation mesh is empty: out of memory for the Detour mesh";
  } else if (dtStatusFailed(mesh->init(tile.Bytes(), tile.Size(), DT_TILE_FREE_DATA))) {
    whyEmpty = "navigation mesh is empty: Detour refused the built tile";
  } else {
    tile.Release();  // the mesh frees it now
    if (dtStatusFailed(query->init(mesh.get(), kQueryNodes))) {
      whyEmpty = "navigation mesh is empty: out of memory for the Detour query";
    } else {
      result.m_Mesh = std::move(mesh);
      result.m_Query = std::move(query);
      result.m_Filter = std::make_unique<dtQueryFilter>();  // every area, every flag
      const dtNavMesh& built = *result.m_Mesh;
      if (const dtMeshTile* only = built.getTile(0); only && only->header)
        result.m_Footprints = NavPolyFootprints(*only);
    }
  }
  if (warning != nullptr) *warning = whyEmpty;
  return result;
}

bool NavMesh::IsEmpty() const { return m_Query == nullptr; }

NavPolyRef NavMesh::NearestPoly(glm::vec3 point, float* onMesh) const {
  if (IsEmpty() || !IsFinite(point)) return 0;
  dtPolyRef ref = 0;
  // Off the mesh Detour reports success with a zero reference, so the reference decides.
  const dtStatus status =
      m_Query->findNearestPoly(glm::value_ptr(point), glm::value_ptr(m_QueryExtents), m_Filter.get(), &ref, onMesh);
  return dtStatusSucceed(status) ? ref : 0;
}

NavPolyRef NavMesh::NearestPoly(glm::vec3 point, float* onMesh, NavPolyRef guess) const {
  return IsNearestPoly(guess, point, onMesh) ? guess : NearestPoly(point, onMesh);
}

bool NavMesh::FindPath(glm::vec3 from, glm::vec3 to, NavPath& out) const {
  NavPolyRef fromPoly = 0;
  NavPolyRef toPoly = 0;
  return FindPath(from, to, out, fromPoly, toPoly);
}

bool NavMesh::FindPath(glm::vec3 from, glm::vec3 to, NavPath& out, NavPolyRef& fromPoly, NavPolyRef& toPoly) const {
  out.corners.clear();
  float start[3];
  float end[3];
  const dtPolyRef startRef = fromPoly = NearestPoly(from, start, fromPoly);
  if (startRef == 0) {
    toPoly = 0;
    return false;
  }
  const dtPolyRef endRef = toPoly = NearestPoly(to, end, toPoly);
  if (endRef == 0) return false;

  int polyCount = 0;
  const dtStatus corridor = m_Query->findPath(startRef, endRef, start, end, m_Filter.get(), out.m_Polys.data(),
                                              &polyCount, out.MaxPolys());
  // A partial corridor ends somewhere else: the goal is cut off or too far for the buffer.
  if (dtStatusFailed(corridor) || dtStatusDetail(corridor, DT_PARTIAL_RESULT | DT_BUFFER_TOO_SMALL) ||
      polyCount == 0) {
    return false;
  }

  const int maxCorners = static_cast<int>(out.m_CornerCoords.size() / 3);
  int cornerCount = 0;
  const dtStatus straight = m_Query->findStraightPath(start, end, out.m_Polys.data(), polyCount,
                                                      out.m_CornerCoords.data(), nullptr, nullptr, &cornerCount,
                                                      maxCorners);
  if (dtStatusFailed(straight) || dtStatusDetail(straight, DT_BUFFER_TOO_SMALL) || cornerCount == 0) return false;
  for (int i = 0; i < cornerCount; ++i) {
    const float* corner = &out.m_CornerCoords[static_cast<std::size_t>(3 * i)];
    out.corners.emplace_back(corner[0], corner[1], corner[2]);
  }
  return true;
}

bool NavMesh::IsNearestPoly(NavPolyRef guess, glm::vec3 point, float* onMesh) const {
  if (guess == 0 || IsEmpty() || !IsFinite(point) || !m_Query->isValidPolyRef(guess, m_Filter.get())) return false;
  const dtNavMesh& mesh = *m_Mesh;
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  mesh.getTileAndPolyByRefUnsafe(guess, &tile, &poly);
  const auto index = static_cast<std::size_t>(poly - tile->polys);
  if (tile != mesh.getTile(0)) return false;
  const dtMeshHeader& header = *tile->header;
  // The search box must reach the guess's bounds (kept in its tree to within a cell)
  // from any point over it within the climb, or the search might not see it.
  const float cell = 1.0f / header.bvQuantFactor;
  if (header.bvNodeCount == 0 || m_QueryExtents.x < 2.0f * cell || m_QueryExtents.z < 2.0f * cell ||
      m_QueryExtents.y < header.walkableClimb + 2.0f * cell) {
    return false;
  }
  // Well inside the guess seen from above, and no polygon overlaps the guess: the
  // point is over no other polygon and at least a millimetre from each.
  if (!m_Footprints.WellInsideAlone(index, point)) return false;
  float level = 0.0f;
  if (m_Footprints.LevelHeight(index, level)) {
    // Detour's height anywhere over a level polygon is that level, to the bit.
    onMesh[0] = point.x;
    onMesh[1] = level;
    onMesh[2] = point.z;
  } else {
    bool over = false;
    if (dtStatusFailed(m_Query->closestPointOnPoly(guess, glm::value_ptr(point), onMesh, &over)) || !over)
      return false;
  }
  // The search counts a polygon the point is over, within the climb, as at distance
  // 0 and every other one in the box, being farther, as more: this one is nearest.
  const float beyondClimb = std::fabs(point.y - onMesh[1]) - header.walkableClimb;
  return !(beyondClimb > 0.0f);
}

bool NavMesh::PathStart(glm::vec3 point, glm::vec3& start) const {
  NavPolyRef poly = 0;
  return PathStart(point, start, poly);
}

bool NavMesh::PathStart(glm::vec3 point, glm::vec3& start, NavPolyRef& poly) const {
  float nearest[3];
  if (IsNearestPoly(poly, point, nearest)) {
    // Inside the polygon seen from above, where its boundary's nearest point is the point itself.
    start = glm::vec3(nearest[0], nearest[1], nearest[2]);
    return true;
  }
  poly = NearestPoly(point, nearest);
  if (poly == 0) return false;
  // What findStraightPath does with a path's first polygon and start point.
  float corner[3];
  if (dtStatusFailed(m_Query->closestPointOnPolyBoundary(poly, nearest, corner))) {
    poly = 0;
    return false;
  }
  start = glm::vec3(corner[0], corner[1], corner[2]);
  return true;
}

bool NavMesh::SamplePosition(glm::vec3 point, glm::vec3& onMesh) const {
  glm::vec3 nearest;
  if (NearestPoly(point, glm::value_ptr(nearest)) == 0) return false;
  onMesh = nearest;
  return true;
}

bool NavMesh::SetQueryExtents(glm::vec3 halfExtents) {
  if (!IsFinite(halfExtents) || glm::any(glm::lessThanEqual(halfExtents, glm::vec3(0.0f)))) return false;
  m_QueryExtents = halfExtents;
  return true;
}

}  // namespace engine
