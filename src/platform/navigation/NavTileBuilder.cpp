/*
 * Turns triangles and box obstacles into the packed bytes of one Detour tile, or into an empty
 * result with a sentence saying why. BuildNavTile checks its input, marks the triangles flat
 * enough to walk on, sizes a grid and then runs Recast's stages: heightfield, compact field,
 * regions, contours, polygons, height detail. Each stage reads what earlier ones left, so their
 * order and the lifetime of the structures between them matter. Failures leave early through Fail.
 * The bytes belong to a NavTileData, which returns them with dtFree unless Release hands them
 * over.
 */
#include "platform/navigation/NavTileBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

namespace engine {

// The source is left null and zero-sized, so the bytes keep exactly one owner and are freed once.
NavTileData::NavTileData(NavTileData&& other) noexcept
    : m_Bytes(std::exchange(other.m_Bytes, nullptr)), m_Size(std::exchange(other.m_Size, 0)) {}

NavTileData& NavTileData::operator=(NavTileData&& other) noexcept {
  // Without this test a self-move would free the very bytes it is about to take over.
  if (this != &other) {
    dtFree(m_Bytes);
    m_Bytes = std::exchange(other.m_Bytes, nullptr);
    m_Size = std::exchange(other.m_Size, 0);
  }
  return *this;
}

NavTileData::~NavTileData() { dtFree(m_Bytes); }

// A deep copy, allocated with dtAlloc because the destructor gives the memory back with dtFree. An
// empty result means either that this tile was empty or that the allocation failed; a caller who
// must tell the two apart has to look at the source.
NavTileData NavTileData::Copy() const {
  if (m_Bytes == nullptr) return NavTileData();
  auto* bytes = static_cast<unsigned char*>(dtAlloc(static_cast<std::size_t>(m_Size), DT_ALLOC_PERM));
  if (bytes == nullptr) return NavTileData();
  std::memcpy(bytes, m_Bytes, static_cast<std::size_t>(m_Size));
  return NavTileData(bytes, m_Size);
}

// Gives up ownership: the caller must free the bytes with dtFree or pass them to something that
// does. The size is zeroed too, so it has to be read before this call.
unsigned char* NavTileData::Release() {
  m_Size = 0;
  return std::exchange(m_Bytes, nullptr);
}

namespace {

// The default Detour query filter only passes polygons with a non-zero flag.
constexpr unsigned short kWalkableFlag = 1;
// Most vertices Detour allows per polygon (DT_VERTS_PER_POLYGON).
constexpr int kVertsPerPoly = 6;
// One tile's grid side; Detour stores vertex positions in 16 bits, and the
// heightfield costs a pointer per cell, so larger levels need a coarser cell.
constexpr float kMaxGridSide = 4096.0f;
// Recast keeps the headroom of a compact span in 8 bits and erodes at most 254 cells.
constexpr float kMaxHeightCells = 255.0f;
constexpr float kMaxRadiusCells = 254.0f;
// Recast needs at least this many cells of headroom to tell floors apart.
constexpr int kMinHeightCells = 3;
// Isolated patches smaller than this (cells) are dropped as noise; regions below
// the merge size are folded into a neighbour, giving fewer, larger polygons.
constexpr int kMinRegionCells = 8 * 8;
// Both region sizes count cells, so their ground area grows with the square of the cell size: at
// 0.5 m cells, 64 cells are 16 square metres and 400 cells are 100.
constexpr int kMergeRegionCells = 20 * 20;
// Contour simplification: allowed deviation (cells) and longest edge (metres).
constexpr float kContourMaxError = 1.3f;
// MakeGrid turns this into cells, for instance 24 at a cell size of 0.5 m.
constexpr float kMaxEdgeLength = 12.0f;
// How far above an obstacle's top its carving reaches, in cells (see CarveObstacles).
constexpr float kLidMarginCells = 1.5f;
// Height detail: sample spacing in cells and allowed error in cell heights.
constexpr float kDetailSampleCells = 6.0f;
constexpr float kDetailMaxErrorCells = 1.0f;

// Keeps the first error Recast reports so a failed build can say why.
class RecastLog final : public rcContext {
 public:
  // The base is built with logging on, which doLog depends on; only the timers are switched off
  // again.
  RecastLog() : rcContext(true) { enableTimer(false); }
  const std::string& FirstError() const { return m_FirstError; }

 protected:
  // Recast calls this for each message it logs. Only the first error is kept, because later ones
  // are often consequences of it. One log serves the whole build, so the text kept may come from
  // an earlier stage than the one that finally failed.
  void doLog(const rcLogCategory category, const char* message, const int length) override {
    if (category == RC_LOG_ERROR && m_FirstError.empty() && length > 0) {
      m_FirstError.assign(message, static_cast<std::size_t>(length));
    }
  }

 private:
  std::string m_FirstError;
};

// One overload per Recast type, since each has its own free function. Through RecastPtr every
// early return in BuildNavTile releases whatever has been built so far.
struct RecastDeleter {
  void operator()(rcHeightfield* field) const { rcFreeHeightField(field); }
  void operator()(rcCompactHeightfield* field) const { rcFreeCompactHeightfield(field); }
  void operator()(rcContourSet* contours) const { rcFreeContourSet(contours); }
  void operator()(rcPolyMesh* mesh) const { rcFreePolyMesh(mesh); }
  void operator()(rcPolyMeshDetail* mesh) const { rcFreePolyMeshDetail(mesh); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

// Sets the reason and returns the empty tile in one go, so that a caller can write "return
// Fail(...)" and cannot forget either half.
NavTileData Fail(std::string& whyEmpty, const std::string& reason) {
  whyEmpty = "navigation mesh is empty: " + reason;
  return {};
}

NavTileData FailInRecast(std::string& whyEmpty, const char* stage, const RecastLog& log) {
  const std::string detail = log.FirstError().empty() ? "no detail given" : log.FirstError();
  return Fail(whyEmpty, std::string("Recast failed while ") + stage + " (" + detail + ")");
}

// Shortest form of a number for messages ("0.3", not "0.300000").
std::string Text(float value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

bool IsFinite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Returns the first broken rule as text, or nothing when all settings can be used. It runs before
// anything else because later code divides by the cell sizes and casts the quotients to int.
std::optional<std::string> CheckSettings(const NavMeshSettings& settings) {
  constexpr float kNoLimit = std::numeric_limits<float>::max();
  struct Rule {
    const char* name;
    float value;
    float lowest;
    bool lowestAllowed;
    float highest;  // exclusive
  };
  const Rule rules[] = {
      {"cellSize", settings.cellSize, 0.0f, false, kNoLimit},
      {"cellHeight", settings.cellHeight, 0.0f, false, kNoLimit},
      {"agentRadius", settings.agentRadius, 0.0f, true, kNoLimit},
      {"agentHeight", settings.agentHeight, 0.0f, false, kNoLimit},
      {"agentMaxClimb", settings.agentMaxClimb, 0.0f, true, kNoLimit},
      {"agentMaxSlope", settings.agentMaxSlope, 0.0f, true, 90.0f},
  };
  for (const Rule& rule : rules) {
    const bool aboveLowest = rule.lowestAllowed ? rule.value >= rule.lowest : rule.value > rule.lowest;
    // The finite test is needed on its own because NaN fails every comparison and would slip past
    // the upper limit. A slope of 90 is refused since the highest value is exclusive, and the
    // message then reads "setting agentMaxSlope is 90, it must be at least 0 and less than 90".
    if (!std::isfinite(rule.value) || !aboveLowest || rule.value >= rule.highest) {
      return std::string("setting ") + rule.name + " is " + Text(rule.value) +
             (rule.lowestAllowed ? ", it must be at least " : ", it must be more than ") +
             Text(rule.lowest) +
             (rule.highest < kNoLimit ? " and less than " + Text(rule.highest) : "");
    }
  }
  struct CellRule {
    const char* name;
    float cells;
    float most;
  };
  // These divisions are sound only because the loop above has established that both cell sizes are
  // above zero. The limits are whole numbers, so rounding a passing quotient up later cannot
  // exceed them: 253.2 cells of radius become 254.
  const CellRule cellRules[] = {
      {"agentRadius", settings.agentRadius / settings.cellSize, kMaxRadiusCells},
      {"agentHeight", settings.agentHeight / settings.cellHeight, kMaxHeightCells},
      {"agentMaxClimb", settings.agentMaxClimb / settings.cellHeight, kMaxHeightCells},
  };
  for (const CellRule& rule : cellRules) {
    // Written as a negated "at most" so that a quotient that is not a number is refused too; one
    // that overflowed to infinity fails in the same way.
    if (!(rule.cells <= rule.most)) {
      return std::string("setting ") + rule.name + " spans " + Text(rule.cells) +
             " cells, at most " + Text(rule.most) + " fit; raise the cell size";
    }
  }
  return std::nullopt;
}

// Returns the first fault found, or nothing. ClassifyTriangles indexes the vertices without checks
// of its own and relies on this having passed. Empty lists pass here; BuildNavTile turns them away
// beforehand.
std::optional<std::string> CheckGeometry(const NavGeometry& geometry) {
  if (geometry.indices.size() % 3 != 0) {
    return "the index list has " + std::to_string(geometry.indices.size()) +
           " entries, which is not a whole number of triangles";
  }
  // Recast takes its counts as int, and the casts in BuildNavTile rely on this limit.
  constexpr std::size_t kMaxCount = static_cast<std::size_t>(std::numeric_limits<int>::max());
  if (geometry.vertices.size() > kMaxCount || geometry.indices.size() > kMaxCount) {
    return std::string("the geometry has more vertices or indices than a build can take");
  }
  for (std::size_t v = 0; v < geometry.vertices.size(); ++v) {
    if (!IsFinite(geometry.vertices[v])) return "vertex " + std::to_string(v) + " is not a finite position";
  }
  const auto vertexCount = static_cast<long long>(geometry.vertices.size());
  for (std::size_t i = 0; i < geometry.indices.size(); ++i) {
    const int index = geometry.indices[i];
    if (index < 0 || index >= vertexCount) {
      // Three indices make a triangle, so a bad entry at position 7 is reported as triangle 2.
      return "triangle " + std::to_string(i / 3) + " refers to vertex " + std::to_string(index) + ", but there are " +
             std::to_string(vertexCount) + " vertices";
    }
  }
  for (std::size_t o = 0; o < geometry.obstacles.size(); ++o) {
    const NavObstacle& obstacle = geometry.obstacles[o];
    if (!IsFinite(obstacle.min) || !IsFinite(obstacle.max)) {
      return "obstacle " + std::to_string(o) + " has a corner that is not a finite position";
    }
  }
  return std::nullopt;
}

// Area id per triangle: walkable when flat enough, whichever way it winds.
std::vector<unsigned char> ClassifyTriangles(const NavGeometry& geometry, float maxSlopeDegrees) {
  // The upward part of a unit normal is the cosine of the slope, so a steeper limit gives a
  // smaller threshold: 45 degrees gives about 0.707, and a 30 degree slope, at about 0.866,
  // passes.
  const float minUpComponent = std::cos(glm::radians(maxSlopeDegrees));
  std::vector<unsigned char> areas(geometry.indices.size() / 3, RC_NULL_AREA);
  for (std::size_t t = 0; t < areas.size(); ++t) {
    const glm::vec3 a = geometry.vertices[static_cast<std::size_t>(geometry.indices[3 * t])];
    const glm::vec3 b = geometry.vertices[static_cast<std::size_t>(geometry.indices[3 * t + 1])];
    const glm::vec3 c = geometry.vertices[static_cast<std::size_t>(geometry.indices[3 * t + 2])];
    const glm::vec3 normal = glm::cross(b - a, c - a);
    const float length = glm::length(normal);
    // Comparing against the scaled length avoids normalising, and the absolute value makes the
    // winding irrelevant. A triangle without area has length 0 and stays unwalkable.
    if (length > 0.0f && std::abs(normal.y) > minUpComponent * length) areas[t] = RC_WALKABLE_AREA;
  }
  return areas;
}

// Recast reads vertices as a plain run of x, y, z floats, so vertex i starts at 3 * i and the
// geometry's indices stay valid unchanged.
std::vector<float> FlattenVertices(const std::vector<glm::vec3>& vertices) {
  std::vector<float> coords;
  coords.reserve(3 * vertices.size());
  for (const glm::vec3& v : vertices) coords.insert(coords.end(), {v.x, v.y, v.z});
  return coords;
}

// Clearances are rounded up and the climb down, so the grid never grants an agent more than its
// settings do: a radius of 0.6 at 0.25 cells becomes 3 cells, a climb of 0.6 at 0.25 becomes 2.
int CeilCells(float length, float cell) { return static_cast<int>(std::ceil(length / cell)); }
int FloorCells(float length, float cell) { return static_cast<int>(std::floor(length / cell)); }

// The configuration may be used only when fault is empty.
struct Grid {
  rcConfig config{};
  std::optional<std::string> fault;
};

// Converts the settings from metres to the cells Recast counts in and fits the grid to the bounds
// of the vertices. It expects settings that passed CheckSettings and at least one vertex.
Grid MakeGrid(const std::vector<float>& coords, const NavMeshSettings& settings) {
  Grid grid;
  rcConfig& config = grid.config;
  config.cs = settings.cellSize;
  config.ch = settings.cellHeight;
  // An agent 0.5 m tall at a cell height of 0.25 m would need 2 cells and is raised to the minimum
  // of 3.
  config.walkableHeight = std::max(kMinHeightCells, CeilCells(settings.agentHeight, settings.cellHeight));
  config.walkableClimb = FloorCells(settings.agentMaxClimb, settings.cellHeight);
  config.walkableRadius = CeilCells(settings.agentRadius, settings.cellSize);
  // The cap is applied before the cast, so a tiny cell size cannot produce a number too large for
  // int.
  config.maxEdgeLen = static_cast<int>(std::min(kMaxEdgeLength / settings.cellSize, kMaxGridSide));
  config.maxSimplificationError = kContourMaxError;
  config.minRegionArea = kMinRegionCells;
  config.mergeRegionArea = kMergeRegionCells;
  config.maxVertsPerPoly = kVertsPerPoly;
  // The two detail values stay in world units, unlike the cell counts above: with 0.25 m cells,
  // samples lie 1.5 m apart.
  config.detailSampleDist = kDetailSampleCells * settings.cellSize;
  config.detailSampleMaxError = kDetailMaxErrorCells * settings.cellHeight;
  rcCalcBounds(coords.data(), static_cast<int>(coords.size() / 3), config.bmin, config.bmax);

  const float width = (config.bmax[0] - config.bmin[0]) / config.cs;
  const float depth = (config.bmax[2] - config.bmin[2]) / config.cs;
  // The agent's headroom is added because the compact field extends that far above the highest
  // geometry.
  const float height = (config.bmax[1] - config.bmin[1]) / config.ch + static_cast<float>(config.walkableHeight);
  // Negated so that a span that overflowed to infinity or is not a number also counts as a fault.
  // For example, 500 m at 0.1 m cells is about 5000 cells and is refused.
  if (!(width < kMaxGridSide && depth < kMaxGridSide)) {
    grid.fault = "the geometry spans " + Text(width) + " x " + Text(depth) + " cells, at most " +
                 std::to_string(static_cast<int>(kMaxGridSide)) + " per side fit in one tile; raise cellSize";
  } else if (!(height < static_cast<float>(RC_SPAN_MAX_HEIGHT))) {
    grid.fault = "the geometry is " + Text(height) + " cells tall, at most " +
                 std::to_string(RC_SPAN_MAX_HEIGHT) + " fit; raise cellHeight";
  }
  rcCalcGridSize(config.bmin, config.bmax, config.cs, &config.width, &config.height);
  // A sliver thinner than half a cell still gets one column of cells.
  config.width = std::max(config.width, 1);
  config.height = std::max(config.height, 1);
  return grid;
}

// Removes the ground an agent could not stand on without its body entering the
// obstacle: feet from one agent height below the box up to its lid. Recast lays
// a surface one cell above its geometry, so the lid reaches 1.5 cells higher
// (the half cell absorbs rounding). Done before eroding so agents also keep
// their radius from obstacles.
void CarveObstacles(rcContext& log, const std::vector<NavObstacle>& obstacles, const NavMeshSettings& settings,
                    rcCompactHeightfield& field) {
  const glm::vec3 fieldMin(field.bmin[0], field.bmin[1], field.bmin[2]);
  const glm::vec3 fieldMax(field.bmax[0], field.bmax[1], field.bmax[2]);
  for (const NavObstacle& obstacle : obstacles) {
    // Sorting each axis lets an obstacle name any two opposite corners. With an agent height of 2
    // and a cell height of 0.2, a box from y = 1 to y = 3 carves ground from y = -1 to y = 3.3.
    glm::vec3 low = glm::min(obstacle.min, obstacle.max);
    glm::vec3 high = glm::max(obstacle.min, obstacle.max);
    low.y -= settings.agentHeight;
    high.y += kLidMarginCells * settings.cellHeight;
    // Boxes wholly outside must be dropped before the clamping below, which would otherwise
    // flatten them onto the border and carve ground there.
    if (glm::any(glm::lessThan(high, fieldMin)) || glm::any(glm::greaterThan(low, fieldMax))) continue;
    // Clamped so far-off corners cannot overflow Recast's cell arithmetic.
    low = glm::clamp(low, fieldMin, fieldMax);
    high = glm::clamp(high, fieldMin, fieldMax);
    // Only the area ids of spans inside the box change; the spans themselves stay. The call reads
    // three floats from each address, relying on glm::vec3 holding x, y and z side by side.
    rcMarkBoxArea(&log, &low.x, &high.x, RC_NULL_AREA, field);
  }
}

}  // namespace

// On success whyEmpty is left as it was, so callers should judge by the returned tile and not by
// the text.
NavTileData BuildNavTile(const NavGeometry& geometry, const NavMeshSettings& settings, std::string& whyEmpty) {
  if (auto fault = CheckSettings(settings)) return Fail(whyEmpty, *fault);
  if (geometry.vertices.empty() || geometry.indices.empty()) return Fail(whyEmpty, "the geometry has no triangles");
  if (auto fault = CheckGeometry(geometry)) return Fail(whyEmpty, *fault);

  std::vector<unsigned char> areas = ClassifyTriangles(geometry, settings.agentMaxSlope);
  // Stops before any grid is allocated when nothing could come of it. Otherwise the steep
  // triangles are rasterised along with the flat ones, since they still block headroom and
  // movement.
  if (std::none_of(areas.begin(), areas.end(), [](unsigned char area) { return area != RC_NULL_AREA; })) {
    return Fail(whyEmpty, "no triangle is flat enough to walk on (steepest walkable slope " +
                              Text(settings.agentMaxSlope) + " degrees)");
  }
  const std::vector<float> coords = FlattenVertices(geometry.vertices);
  const Grid grid = MakeGrid(coords, settings);
  if (grid.fault) return Fail(whyEmpty, *grid.fault);
  const rcConfig& config = grid.config;

  RecastLog log;
  RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&log, *solid, config.width, config.height, config.bmin, config.bmax,
                                     config.cs, config.ch)) {
    return FailInRecast(whyEmpty, "creating the heightfield", log);
  }
  if (!rcRasterizeTriangles(&log, coords.data(), static_cast<int>(coords.size() / 3), geometry.indices.data(),
                            areas.data(), static_cast<int>(areas.size()), *solid, config.walkableClimb)) {
    return FailInRecast(whyEmpty, "rasterising the triangles", log);
  }
  // This filter goes first because it can make a span walkable again when the one just below is
  // walkable and within climbing reach, as with a kerb. Run later, it could undo what the next two
  // filters remove.
  rcFilterLowHangingWalkableObstacles(&log, config.walkableClimb, *solid);
  rcFilterLedgeSpans(&log, config.walkableHeight, config.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&log, config.walkableHeight, *solid);
  // Counts only walkable spans, so zero means the filters left no ground, even though solid spans
  // may remain.
  if (rcGetHeightFieldSpanCount(&log, *solid) == 0) {
    return Fail(whyEmpty, "no ground is left that has " + Text(settings.agentHeight) +
                              " m of headroom and is not the brink of a drop");
  }

  RecastPtr<rcCompactHeightfield> field(rcAllocCompactHeightfield());
  if (!field || !rcBuildCompactHeightfield(&log, config.walkableHeight, config.walkableClimb, *solid, *field)) {
    return FailInRecast(whyEmpty, "compacting the heightfield", log);
  }
  solid.reset();  // the largest structure; free it before the region stage
  CarveObstacles(log, geometry.obstacles, settings, *field);
  // Works inwards from every unwalkable cell and border, including those CarveObstacles has just
  // made. A radius of 0 asks for no clearance, so the step is skipped.
  if (config.walkableRadius > 0 && !rcErodeWalkableArea(&log, config.walkableRadius, *field)) {
    return FailInRecast(whyEmpty, "keeping agents clear of edges", log);
  }
  // Regions are grown from the distance field, so it has to be built first; the short circuit
  // keeps that order and stops at the first failure. The border size is 0 because this single tile
  // has no neighbours to overlap.
  if (!rcBuildDistanceField(&log, *field) ||
      !rcBuildRegions(&log, *field, 0, config.minRegionArea, config.mergeRegionArea)) {
    return FailInRecast(whyEmpty, "dividing the ground into regions", log);
  }

  RecastPtr<rcContourSet> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&log, *field, config.maxSimplificationError, config.maxEdgeLen, *contours)) {
    return FailInRecast(whyEmpty, "tracing region outlines", log);
  }
  // Recast does not treat an empty contour set as an error, so it is caught here with a reason of
  // its own. At 0.5 m cells the message names 16 square metres as the smallest patch.
  if (contours->nconts == 0) {
    return Fail(whyEmpty, "no walkable patch is left once agents keep " + Text(settings.agentRadius) +
                              " m from edges and obstacles and patches under " +
                              Text(static_cast<float>(kMinRegionCells) * config.cs * config.cs) +
                              " square metres are dropped");
  }
  RecastPtr<rcPolyMesh> polys(rcAllocPolyMesh());
  if (!polys || !rcBuildPolyMesh(&log, *contours, config.maxVertsPerPoly, *polys)) {
    return FailInRecast(whyEmpty, "building polygons", log);
  }
  // Heights are sampled from the compact field again here, so it must outlive the polygon stage.
  RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
  if (!detail ||
      !rcBuildPolyMeshDetail(&log, *polys, *field, config.detailSampleDist, config.detailSampleMaxError, *detail)) {
    return FailInRecast(whyEmpty, "adding height detail", log);
  }
  // Recast leaves the flags at zero, and queries with the default filter would then find no
  // polygon at all.
  std::fill(polys->flags, polys->flags + polys->npolys, kWalkableFlag);

  // Value-initialised, so there are no off-mesh links and the tile sits at grid position 0, 0. The
  // pointers set below are borrowed: polys and detail must stay alive until dtCreateNavMeshData
  // returns.
  dtNavMeshCreateParams params{};
  params.verts = polys->verts;
  params.vertCount = polys->nverts;
  params.polys = polys->polys;
  params.polyAreas = polys->areas;
  params.polyFlags = polys->flags;
  params.polyCount = polys->npolys;
  params.nvp = polys->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  // These three are in metres, taken from the settings, and not the rounded cell counts in config.
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.agentMaxClimb;
  std::copy(polys->bmin, polys->bmin + 3, params.bmin);
  std::copy(polys->bmax, polys->bmax + 3, params.bmax);
  params.cs = config.cs;
  params.ch = config.ch;
  params.buildBvTree = true;

  unsigned char* bytes = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &bytes, &size)) {
    return Fail(whyEmpty, "Detour could not pack " + std::to_string(polys->npolys) + " polygons with " +
                              std::to_string(polys->nverts) + " vertices into one tile");
  }
  // Detour allocated these bytes with its own allocator, which matches the dtFree in NavTileData;
  // from here on the returned object owns them.
  return NavTileData(bytes, size);
}

}  // namespace engine
