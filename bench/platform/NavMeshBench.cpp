/*
 * Times path queries through NavMesh against the same queries made directly on Detour, and times
 * building a mesh. Two fixtures, an open field and one with crates, each pair a built mesh with a
 * fixed query list, and both sides of a comparison read the same fixture. The timed loops count
 * paths found and corners returned, and Check turns these into an error or a counter, so a side
 * that did less work shows up. The ratios registered near the end pair the benchmarks by name.
 */
#include <benchmark/benchmark.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "bench/BenchRatios.h"
#include "platform/navigation/NavMesh.h"

namespace engine {
namespace {

constexpr float kFieldHalfSize = 50.0f;  // a 100 m x 100 m field

NavGeometry Field() {
  NavGeometry geometry;
  const float h = kFieldHalfSize;
  // This corner order gives a right-hand normal along +y, so the quad faces up.
  geometry.AddQuad({-h, 0.0f, h}, {h, 0.0f, h}, {h, 0.0f, -h}, {-h, 0.0f, -h});
  return geometry;
}

// The same field with 6 x 6 crates of 8 m x 8 m, 16 m apart: walkers go round them
// through corridors 8 m wide.
constexpr int kCrates = 6;
constexpr float kCrateSpacing = 16.0f;
constexpr float kCrateHalfSize = 4.0f;
// Centres the row on the origin: 2.5 is (kCrates - 1) / 2 written out, so it must change with
// kCrates. Indices 0 to 5 give -40 to 40, and the outer crates end at 44, inside the field's edge
// at 50.
float CrateCentre(int i) { return kCrateSpacing * (static_cast<float>(i) - 2.5f); }

NavGeometry FieldWithCrates() {
  NavGeometry geometry = Field();
  for (int i = 0; i < kCrates; ++i) {
    for (int j = 0; j < kCrates; ++j) {
      const glm::vec3 centre(CrateCentre(i), 0.0f, CrateCentre(j));
      // Only the upper corner is raised, so each crate stands on the ground and is 2 m high.
      geometry.obstacles.push_back({centre - glm::vec3(kCrateHalfSize, 0.0f, kCrateHalfSize),
                                    centre + glm::vec3(kCrateHalfSize, 2.0f, kCrateHalfSize)});
    }
  }
  return geometry;
}

using Query = std::pair<glm::vec3, glm::vec3>;

// A crowd asks for a path from each follow point to itself, many per step.
constexpr int kSelfQueries = 10000;

std::vector<Query> SelfQueries() {
  std::vector<Query> queries;
  queries.reserve(kSelfQueries);
  for (int i = 0; i < kSelfQueries; ++i) {
    // A 100 x 100 grid, i % 100 along x and i / 100 along z. It runs from -47 to 99 * 0.95 - 47 =
    // 47.05, which keeps the points almost 3 m inside the field's edge.
    const glm::vec3 point(static_cast<float>(i % 100) * 0.95f - 47.0f, 0.0f, static_cast<float>(i / 100) * 0.95f - 47.0f);
    queries.emplace_back(point, point);
  }
  return queries;
}

// Walkers crossing the crate field: from one corridor point to another, chosen by a
// fixed sequence so every run asks the same. Corridor points lie between two crates
// on one axis, anywhere in line with a crate or a gap on the other.
constexpr int kCrossingQueries = 1000;

std::vector<Query> CrossingQueries() {
  std::vector<glm::vec3> points;
  for (int gap = 0; gap < kCrates - 1; ++gap) {
    // Halfway between neighbouring crate centres: gap 0 gives -40 + 8 = -32, with crate faces 4 m
    // away on either side.
    const float between = CrateCentre(gap) + kCrateSpacing * 0.5f;
    for (int along = 0; along < 2 * kCrates - 1; ++along) {
      // Half-spacing steps from -40 to 40, alternating between crate centres and gaps.
      const float at = CrateCentre(0) + kCrateSpacing * 0.5f * static_cast<float>(along);
      points.emplace_back(between, 0.0f, at);
      // The mirrored point covers corridors along the other axis. Where two corridors cross, the
      // same point is entered twice, which only makes it likelier to be drawn.
      points.emplace_back(at, 0.0f, between);
    }
  }
  std::vector<Query> queries;
  uint32_t seed = 12345;
  const auto next = [&] {
    // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on each platform. The
    // shift drops the low bits, which repeat soonest in such a generator.
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % points.size();
  };
  while (queries.size() < kCrossingQueries) {
    // Two separate statements fix which draw becomes the start; as arguments of one call their
    // order would be unspecified.
    const glm::vec3 from = points[next()];
    const glm::vec3 to = points[next()];
    // Drops pairs no more than one spacing apart, including a point paired with itself; the loop
    // draws on until the list is full.
    if (glm::distance(from, to) > kCrateSpacing) queries.emplace_back(from, to);
  }
  return queries;
}

struct QueryFixture {
  NavMesh mesh;
  std::vector<Query> queries;
};

const QueryFixture& OpenField() {
  // The benchmark library may call a benchmark function several times while choosing its iteration
  // count. The static keeps the mesh from being rebuilt each time, and the build happens before
  // the timed loop starts.
  static const QueryFixture fixture{NavMesh::Build(Field(), NavMeshSettings{}, nullptr), SelfQueries()};
  return fixture;  // built once; read-only afterwards
}

const QueryFixture& CrateField() {
  static const QueryFixture fixture{NavMesh::Build(FieldWithCrates(), NavMeshSettings{}, nullptr), CrossingQueries()};
  return fixture;
}

// Every query must find a path; the "corners" counter (per run) reads the same on both sides.
void Check(benchmark::State& state, const QueryFixture& fixture, std::size_t found, std::size_t corners) {
  const auto runs = static_cast<std::size_t>(state.iterations());
  if (found != runs * fixture.queries.size()) state.SkipWithError("a query found no path");
  // The integer division loses nothing when each run returns the same corners; the test avoids
  // dividing by zero runs.
  state.counters["corners"] = runs ? static_cast<double>(corners / runs) : 0.0;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(fixture.queries.size()));
}

void FindPaths(benchmark::State& state, const QueryFixture& fixture) {
  // One path object serves all the queries, as the bare side reuses its own buffers.
  NavPath path;
  std::size_t found = 0;
  std::size_t corners = 0;
  for (auto _ : state) {
    for (const auto& [from, to] : fixture.queries) {
      if (fixture.mesh.FindPath(from, to, path)) ++found;
      corners += path.corners.size();
    }
  }
  Check(state, fixture, found, corners);
}

// The same queries on the same mesh, straight through Detour with no checks.
void BareDetourFindPaths(benchmark::State& state, const QueryFixture& fixture) {
  // Detour allocates the query with its own allocator, so it must go back through
  // dtFreeNavMeshQuery, not delete.
  std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query(dtAllocNavMeshQuery(), dtFreeNavMeshQuery);
  // Uses NavMesh's own node limit, since a different search pool could change both the cost and
  // the paths.
  if (!query || dtStatusFailed(query->init(fixture.mesh.DetourMesh(), NavMesh::kQueryNodes))) {
    state.SkipWithError("no Detour query");
    return;
  }
  const dtQueryFilter filter;
  const glm::vec3 extents = NavMesh::kDefaultQueryExtents;
  constexpr int kMaxPolys = NavPath::kDefaultMaxPolys;
  std::vector<dtPolyRef> polys(kMaxPolys);
  // Three floats per corner. A corridor of n polygons has n - 1 shared edges, so with start and
  // end it needs at most n + 1 corners.
  std::vector<float> straight(3 * (kMaxPolys + 1));
  std::size_t found = 0;
  std::size_t corners = 0;
  for (auto _ : state) {
    for (const auto& [from, to] : fixture.queries) {
      dtPolyRef startRef = 0;
      dtPolyRef endRef = 0;
      float start[3];
      float end[3];
      // Replaces the requested point by the nearest one on the mesh; the later calls need that
      // point and its polygon.
      query->findNearestPoly(glm::value_ptr(from), glm::value_ptr(extents), &filter, &startRef, start);
      query->findNearestPoly(glm::value_ptr(to), glm::value_ptr(extents), &filter, &endRef, end);
      int polyCount = 0;
      query->findPath(startRef, endRef, start, end, &filter, polys.data(), &polyCount, kMaxPolys);
      int cornerCount = 0;
      query->findStraightPath(start, end, polys.data(), polyCount, straight.data(), nullptr, nullptr, &cornerCount,
                              kMaxPolys + 1);
      // cornerCount starts at 0, so a query that yields no corners stays uncounted and Check
      // reports it.
      if (cornerCount > 0) ++found;
      corners += static_cast<std::size_t>(cornerCount);
    }
  }
  Check(state, fixture, found, corners);
}

void BM_NavMeshFindPathToSelf(benchmark::State& state) { FindPaths(state, OpenField()); }
void BM_BareDetourFindPathToSelf(benchmark::State& state) { BareDetourFindPaths(state, OpenField()); }
void BM_NavMeshFindPathAcrossCrates(benchmark::State& state) { FindPaths(state, CrateField()); }
void BM_BareDetourFindPathAcrossCrates(benchmark::State& state) { BareDetourFindPaths(state, CrateField()); }
BENCHMARK(BM_NavMeshFindPathToSelf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDetourFindPathToSelf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavMeshFindPathAcrossCrates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDetourFindPathAcrossCrates)->Unit(benchmark::kMillisecond);

// Initialising this constant registers the ratios before main runs. The strings must match the
// function names given to BENCHMARK, so rename both together.
const bool kRatios = bench::AddRatio({"10,000 path queries, start = end / bare Detour", "BM_NavMeshFindPathToSelf",
                                      "BM_BareDetourFindPathToSelf", 1.2}) &&
                     bench::AddRatio({"1,000 path queries across a field of 36 crates / bare Detour",
                                      "BM_NavMeshFindPathAcrossCrates", "BM_BareDetourFindPathAcrossCrates", 1.2});

void BM_NavMeshBuildField100m(benchmark::State& state) {
  const NavGeometry geometry = Field();
  for (auto _ : state) {
    // The mesh lives inside the loop, so its destruction is timed along with the build; the
    // geometry is prepared outside.
    NavMesh mesh = NavMesh::Build(geometry, NavMeshSettings{}, nullptr);
    if (mesh.IsEmpty()) state.SkipWithError("empty mesh");
    benchmark::DoNotOptimize(mesh);
  }
}
BENCHMARK(BM_NavMeshBuildField100m)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine
