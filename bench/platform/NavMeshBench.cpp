#include <benchmark/benchmark.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/navigation/NavMesh.h"

namespace engine {
namespace {

// A crowd asks for a path from each follow point to itself, many per step.
constexpr int kQueriesPerRun = 10000;
constexpr float kFieldHalfSize = 50.0f;  // a 100 m x 100 m field

NavGeometry Field() {
  NavGeometry geometry;
  const float h = kFieldHalfSize;
  geometry.AddQuad({-h, 0.0f, h}, {h, 0.0f, h}, {h, 0.0f, -h}, {-h, 0.0f, -h});
  return geometry;
}

// Points spread over the field, so queries touch different polygons.
std::vector<glm::vec3> QueryPoints() {
  std::vector<glm::vec3> points;
  points.reserve(kQueriesPerRun);
  for (int i = 0; i < kQueriesPerRun; ++i) {
    const float x = static_cast<float>(i % 100) * 0.95f - 47.0f;
    const float z = static_cast<float>(i / 100) * 0.95f - 47.0f;
    points.emplace_back(x, 0.0f, z);
  }
  return points;
}

struct QueryFixture {
  NavMesh mesh = NavMesh::Build(Field(), NavMeshSettings{}, nullptr);
  std::vector<glm::vec3> points = QueryPoints();
};

const QueryFixture& Fixture() {
  static const QueryFixture fixture;  // built once; read-only afterwards
  return fixture;
}

void BM_NavMeshFindPathToSelf(benchmark::State& state) {
  const QueryFixture& fixture = Fixture();
  NavPath path;
  std::size_t corners = 0;
  for (auto _ : state) {
    for (const glm::vec3& point : fixture.points) {
      fixture.mesh.FindPath(point, point, path);
      corners += path.corners.size();
    }
  }
  if (corners != static_cast<std::size_t>(state.iterations()) * kQueriesPerRun) state.SkipWithError("lost a corner");
  state.SetItemsProcessed(state.iterations() * kQueriesPerRun);
}
BENCHMARK(BM_NavMeshFindPathToSelf)->Unit(benchmark::kMillisecond);

// The same queries on the same mesh, straight through Detour with no checks.
void BM_BareDetourFindPathToSelf(benchmark::State& state) {
  const QueryFixture& fixture = Fixture();
  std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query(dtAllocNavMeshQuery(), dtFreeNavMeshQuery);
  if (!query || dtStatusFailed(query->init(fixture.mesh.DetourMesh(), NavMesh::kQueryNodes))) {
    state.SkipWithError("no Detour query");
    return;
  }
  const dtQueryFilter filter;
  const glm::vec3 extents = NavMesh::kDefaultQueryExtents;
  constexpr int kMaxPolys = NavPath::kDefaultMaxPolys;
  std::vector<dtPolyRef> polys(kMaxPolys);
  std::vector<float> straight(3 * (kMaxPolys + 1));
  std::size_t corners = 0;
  for (auto _ : state) {
    for (const glm::vec3& point : fixture.points) {
      dtPolyRef startRef = 0;
      dtPolyRef endRef = 0;
      float start[3];
      float end[3];
      query->findNearestPoly(glm::value_ptr(point), glm::value_ptr(extents), &filter, &startRef, start);
      query->findNearestPoly(glm::value_ptr(point), glm::value_ptr(extents), &filter, &endRef, end);
      int polyCount = 0;
      query->findPath(startRef, endRef, start, end, &filter, polys.data(), &polyCount, kMaxPolys);
      int cornerCount = 0;
      query->findStraightPath(start, end, polys.data(), polyCount, straight.data(), nullptr, nullptr, &cornerCount,
                              kMaxPolys + 1);
      corners += static_cast<std::size_t>(cornerCount);
    }
  }
  if (corners != static_cast<std::size_t>(state.iterations()) * kQueriesPerRun) state.SkipWithError("lost a corner");
  state.SetItemsProcessed(state.iterations() * kQueriesPerRun);
}
BENCHMARK(BM_BareDetourFindPathToSelf)->Unit(benchmark::kMillisecond);

void BM_NavMeshBuildField100m(benchmark::State& state) {
  const NavGeometry geometry = Field();
  for (auto _ : state) {
    NavMesh mesh = NavMesh::Build(geometry, NavMeshSettings{}, nullptr);
    if (mesh.IsEmpty()) state.SkipWithError("empty mesh");
    benchmark::DoNotOptimize(mesh);
  }
}
BENCHMARK(BM_NavMeshBuildField100m)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine
