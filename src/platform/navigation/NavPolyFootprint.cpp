#include "platform/navigation/NavPolyFootprint.h"

#include <DetourNavMesh.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numeric>

namespace engine {

namespace {

// In double, so that the tolerances above stay far above the rounding.
struct Footprint {
  std::array<glm::dvec2, DT_VERTS_PER_POLYGON> corners{};
  int count = 0;
  glm::dvec2 low{0.0};
  glm::dvec2 high{0.0};
};

Footprint FootprintOf(const dtMeshTile& tile, const dtPoly& poly) {
  Footprint f;
  f.count = poly.vertCount;
  for (int i = 0; i < f.count; ++i) {
    const float* v = &tile.verts[3 * static_cast<std::size_t>(poly.verts[i])];
    f.corners[static_cast<std::size_t>(i)] = glm::dvec2(v[0], v[2]);
  }
  f.low = f.high = f.corners[0];
  for (int i = 1; i < f.count; ++i) {
    f.low = glm::min(f.low, f.corners[static_cast<std::size_t>(i)]);
    f.high = glm::max(f.high, f.corners[static_cast<std::size_t>(i)]);
  }
  return f;
}

// Twice the signed area: positive when the corners turn counter-clockwise in (x, z).
double TwiceArea(const Footprint& f) {
  double area = 0.0;
  for (int i = 0, j = f.count - 1; i < f.count; j = i++) {
    const glm::dvec2 a = f.corners[static_cast<std::size_t>(j)];
    const glm::dvec2 b = f.corners[static_cast<std::size_t>(i)];
    area += a.x * b.y - b.x * a.y;
  }
  return area;
}

// True when the projections of a and b onto `axis` (unit length) overlap by no
// more than the touch tolerance: one lies on one side of the other.
bool ApartAlong(const Footprint& a, const Footprint& b, glm::dvec2 axis) {
  auto range = [axis](const Footprint& f) {
    double low = glm::dot(f.corners[0], axis);
    double high = low;
    for (int i = 1; i < f.count; ++i) {
      const double d = glm::dot(f.corners[static_cast<std::size_t>(i)], axis);
      low = std::min(low, d);
      high = std::max(high, d);
    }
    return glm::dvec2(low, high);
  };
  const glm::dvec2 ra = range(a);
  const glm::dvec2 rb = range(b);
  return ra.y <= rb.x + kFootprintTouch || rb.y <= ra.x + kFootprintTouch;
}

// Convex footprints overlap unless some axis keeps them apart; for convex outlines
// the edge normals of both are the only axes to try. A degenerate edge offers none.
bool Overlap(const Footprint& a, const Footprint& b) {
  for (const Footprint* f : {&a, &b}) {
    for (int i = 0, j = f->count - 1; i < f->count; j = i++) {
      const glm::dvec2 edge = f->corners[static_cast<std::size_t>(i)] - f->corners[static_cast<std::size_t>(j)];
      const double length = glm::length(edge);
      if (length == 0.0) continue;
      if (ApartAlong(a, b, glm::dvec2(-edge.y, edge.x) / length)) return false;
    }
  }
  return true;
}

}  // namespace

std::vector<bool> PolysAloneFromAbove(const dtMeshTile& tile) {
  const int count = tile.header ? tile.header->polyCount : 0;
  std::vector<bool> alone(static_cast<std::size_t>(count), false);
  if (count == 0 || tile.header->offMeshConCount > 0) return alone;
  std::vector<Footprint> footprints;
  footprints.reserve(alone.size());
  for (int i = 0; i < count; ++i) footprints.push_back(FootprintOf(tile, tile.polys[i]));
  std::fill(alone.begin(), alone.end(), true);

  // Sweep along x: only footprints whose x ranges overlap can overlap.
  std::vector<std::size_t> order(alone.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return footprints[a].low.x < footprints[b].low.x; });
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Footprint& a = footprints[order[i]];
    for (std::size_t j = i + 1; j < order.size(); ++j) {
      const Footprint& b = footprints[order[j]];
      if (b.low.x >= a.high.x - kFootprintTouch) break;
      if (b.low.y >= a.high.y - kFootprintTouch || a.low.y >= b.high.y - kFootprintTouch) continue;
      if (Overlap(a, b)) alone[order[i]] = alone[order[j]] = false;
    }
  }
  return alone;
}

bool WellInsideFootprint(const dtMeshTile& tile, const dtPoly& poly, glm::vec3 point) {
  const Footprint f = FootprintOf(tile, poly);
  const double area = TwiceArea(f);
  if (area == 0.0) return false;
  const double inward = area > 0.0 ? 1.0 : -1.0;
  const glm::dvec2 p(point.x, point.z);
  for (int i = 0, j = f.count - 1; i < f.count; j = i++) {
    const glm::dvec2 a = f.corners[static_cast<std::size_t>(j)];
    const glm::dvec2 edge = f.corners[static_cast<std::size_t>(i)] - a;
    const double length = glm::length(edge);
    if (length == 0.0) return false;
    const double cross = edge.x * (p.y - a.y) - edge.y * (p.x - a.x);
    if (inward * cross <= kFootprintInside * length) return false;
  }
  return true;
}

}  // namespace engine
