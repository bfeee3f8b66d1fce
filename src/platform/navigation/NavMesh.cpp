#include "platform/navigation/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace engine {

static_assert(std::is_same_v<dtPolyRef, NavPolyRef>, "NavPolyRef must match the Detour build");

namespace {

bool IsFinite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// What the filter lets a search see (Detour's own test, which its library keeps to itself).
bool Passes(const dtQueryFilter& filter, const dtPoly& poly) {
  return (poly.flags & filter.getIncludeFlags()) != 0 && (poly.flags & filter.getExcludeFlags()) == 0;
}

// The last spared stamp drawn; stamps only tell one state of one mesh from every other.
std::atomic<std::uint64_t> g_LastSparedStamp{0};

// How much of a polygon's measured depth a hint's reach leaves out: far more than the
// rounding of the depth's own sum (about 1e-15 of the coordinates' size), so that a
// point within the reach is measured well inside the polygon again, whatever the bits.
double ReachMargin(double x, double z) { return 1e-6 * (1.0 + std::fabs(x) + std::fabs(z)); }

}  // namespace

void NavMesh::DetourDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
void NavMesh::DetourDeleter::operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }

NavMesh::NavMesh() = default;
NavMesh::NavMesh(NavMesh&& other) noexcept { *this = std::move(other); }
NavMesh& NavMesh::operator=(NavMesh&& other) noexcept {
  // The query points into the mesh, so it goes first.
  m_Query = std::move(other.m_Query);
  m_Mesh = std::move(other.m_Mesh);
  m_Filter = std::move(other.m_Filter);
  m_QueryExtents = other.m_QueryExtents;
  m_Footprints = std::move(other.m_Footprints);
  // The tile moves with the Detour mesh; the moved-from mesh spares nothing.
  m_SparedTile = std::exchange(other.m_SparedTile, nullptr);
  m_PolyBase = std::exchange(other.m_PolyBase, 0);
  m_SparedStamp = std::exchange(other.m_SparedStamp, 0);  // hints measured on it hold here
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
      result.KeepSparedTile();
    }
  }
  if (warning != nullptr) *warning = whyEmpty;
  return result;
}

bool NavMesh::IsEmpty() const { return m_Query == nullptr; }

NavPolyRef NavMesh::NearestPoly(glm::vec3 point, float* onMesh, NavPolyRef guess) const {
  if (const NavPolyRef spared = SparedNearestPoly(guess, point, onMesh)) return spared;
  return SearchNearestPoly(point, onMesh);
}

NavPolyRef NavMesh::SearchNearestPoly(glm::vec3 point, float* onMesh) const {
  if (IsEmpty() || !IsFinite(point)) return 0;
  dtPolyRef ref = 0;
  // Off the mesh Detour reports success with a zero reference, so the reference decides.
  const dtStatus status =
      m_Query->findNearestPoly(glm::value_ptr(point), glm::value_ptr(m_QueryExtents), m_Filter.get(), &ref, onMesh);
  return dtStatusSucceed(status) ? ref : 0;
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

void NavMesh::KeepSparedTile() {
  m_SparedTile = nullptr;
  m_PolyBase = 0;
  m_SparedStamp = 0;
  if (IsEmpty()) return;
  const dtNavMesh& mesh = *m_Mesh;
  const dtMeshTile* tile = mesh.getTile(0);
  if (tile == nullptr || tile->header == nullptr) return;
  const dtMeshHeader& header = *tile->header;
  const float cell = 1.0f / header.bvQuantFactor;
  if (header.bvNodeCount == 0 || m_QueryExtents.x < 2.0f * cell || m_QueryExtents.z < 2.0f * cell ||
      m_QueryExtents.y < header.walkableClimb + 2.0f * cell) {
    return;
  }
  m_SparedTile = tile;
  m_PolyBase = mesh.getPolyRefBase(tile);
  m_SparedStamp = g_LastSparedStamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

NavPolyRef NavMesh::SparedNearestPoly(NavPolyRef guess, glm::vec3 point, float* onMesh, double* depth) const {
  if (m_SparedTile == nullptr || !IsFinite(point)) return 0;
  const dtMeshTile& tile = *m_SparedTile;
  // A polygon of the only tile (its reference carries that tile's number and salt)
  // that the filter lets through, as Detour's own check of a reference asks.
  auto certain = [&](std::size_t index) {
    return index < static_cast<std::size_t>(tile.header->polyCount) && Passes(*m_Filter, tile.polys[index]) &&
           IsNearestPoly(m_PolyBase | static_cast<dtPolyRef>(index), index, point, onMesh, depth);
  };
  const unsigned int guessed = m_Mesh->decodePolyIdPoly(guess);
  const bool ofThisTile = guess != 0 && (m_PolyBase | guessed) == guess;
  if (ofThisTile && certain(guessed)) return guess;
  // Else the polygon the point lies well inside, if any (the guess's next door, mostly).
  const std::size_t under = m_Footprints.WellInsideWhich(point);
  if (under != NavPolyFootprints::kNone && !(ofThisTile && under == guessed) && certain(under))
    return m_PolyBase | static_cast<dtPolyRef>(under);
  return 0;
}

bool NavMesh::IsNearestPoly(NavPolyRef ref, std::size_t index, glm::vec3 point, float* onMesh,
                            double* depthOut) const {
  // Well inside the polygon seen from above, and no polygon overlaps it: the point
  // is over no other polygon and at least `depth` less the touch tolerance (so at
  // least 0.9 mm) from each.
  const double depth = m_Footprints.DepthAlone(index, point);
  if (!(depth > NavPolyFootprints::kInside)) return false;
  float nearest[3];
  float level = 0.0f;
  if (m_Footprints.LevelHeight(index, level)) {
    // Detour's height anywhere over a level polygon is that level, to the bit.
    nearest[0] = point.x;
    nearest[1] = level;
    nearest[2] = point.z;
  } else {
    bool over = false;
    if (dtStatusFailed(m_Query->closestPointOnPoly(ref, glm::value_ptr(point), nearest, &over)) || !over) return false;
  }
  // The search counts a polygon the point is over, within the climb, as at distance
  // 0 and every other one in the box, being farther, as more: this one is nearest.
  const dtMeshHeader& header = *m_SparedTile->header;
  const float rise = std::fabs(point.y - nearest[1]);
  const float beyondClimb = rise - header.walkableClimb;
  // Higher up it counts this polygon as far as the point is beyond the climb, and
  // every other one at least as far as its footprint: this one is still nearest
  // while that is the shorter by a millimetre, and the box reaches it from there.
  if (beyondClimb > 0.0f && !(static_cast<double>(beyondClimb) < depth - NavPolyFootprints::kInside &&
                              rise + 2.0f / header.bvQuantFactor <= m_QueryExtents.y)) {
    return false;
  }
  std::copy(nearest, nearest + 3, onMesh);
  if (depthOut != nullptr) *depthOut = depth;
  return true;
}

bool NavMesh::PathStart(glm::vec3 point, glm::vec3& start) const {
  NavPolyRef poly = 0;
  return PathStart(point, start, poly);
}

bool NavMesh::PathStart(glm::vec3 point, glm::vec3& start, NavPolyRef& poly) const {
  float nearest[3];
  if (const NavPolyRef spared = SparedNearestPoly(poly, point, nearest)) {
    // Inside the polygon seen from above, where its boundary's nearest point is the point itself.
    poly = spared;
    start = glm::vec3(nearest[0], nearest[1], nearest[2]);
    return true;
  }
  return SearchedPathStart(point, start, poly);
}

bool NavMesh::SearchedPathStart(glm::vec3 point, glm::vec3& start, NavPolyRef& poly) const {
  float nearest[3];
  poly = SearchNearestPoly(point, nearest);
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

bool NavMesh::MeasuredPathStart(glm::vec3 point, glm::vec3& start, NavStartHint& hint) const {
  hint.m_Stamp = 0;
  float nearest[3];
  double depth = 0.0;
  if (const NavPolyRef spared = SparedNearestPoly(hint.m_Poly, point, nearest, &depth)) {
    hint.m_Poly = spared;
    start = glm::vec3(nearest[0], nearest[1], nearest[2]);
    // The same polygon stays certain, at the same level, while the point keeps within
    // the climb and less than the depth (less a millimetre) from here: the depth
    // changes no faster than the point moves.
    float level = 0.0f;
    const double x = point.x;
    const double z = point.z;
    const double reach = depth - NavPolyFootprints::kInside - ReachMargin(x, z);
    if (m_Footprints.LevelHeight(m_Mesh->decodePolyIdPoly(spared), level) && reach > 0.0) {
      hint.m_Stamp = m_SparedStamp;
      hint.m_X = x;
      hint.m_Z = z;
      hint.m_Reach2 = reach * reach;
      hint.m_Level = level;
      hint.m_Climb = m_SparedTile->header->walkableClimb;
    }
    return true;
  }
  return SearchedPathStart(point, start, hint.m_Poly);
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
  KeepSparedTile();
  return true;
}

}  // namespace engine
