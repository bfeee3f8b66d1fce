#include "platform/navigation/NavPolyFootprint.h"

#include <DetourNavMesh.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

namespace engine {

namespace {

// In double, so that the tolerances stay far above the rounding.
struct Footprint {
  std::array<glm::dvec2, DT_VERTS_PER_POLYGON> corners{};
  int count = 0;
  glm::dvec2 low{0.0};
  glm::dvec2 high{0.0};

  glm::dvec2 Corner(int i) const { return corners[static_cast<std::size_t>(i)]; }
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
    f.low = glm::min(f.low, f.Corner(i));
    f.high = glm::max(f.high, f.Corner(i));
  }
  return f;
}

// Twice the signed area: positive when the corners turn counter-clockwise in (x, z).
double TwiceArea(const Footprint& f) {
  double area = 0.0;
  for (int i = 0, j = f.count - 1; i < f.count; j = i++) area += f.Corner(j).x * f.Corner(i).y - f.Corner(i).x * f.Corner(j).y;
  return area;
}

// True when the projections of a and b onto `axis` (unit length) overlap by no
// more than the touch tolerance: one lies on one side of the other.
bool ApartAlong(const Footprint& a, const Footprint& b, glm::dvec2 axis) {
  auto range = [axis](const Footprint& f) {
    glm::dvec2 r(glm::dot(f.Corner(0), axis));
    for (int i = 1; i < f.count; ++i) {
      const double d = glm::dot(f.Corner(i), axis);
      r = glm::dvec2(std::min(r.x, d), std::max(r.y, d));
    }
    return r;
  };
  const glm::dvec2 ra = range(a);
  const glm::dvec2 rb = range(b);
  return ra.y <= rb.x + NavPolyFootprints::kTouch || rb.y <= ra.x + NavPolyFootprints::kTouch;
}

// Convex footprints overlap unless some axis keeps them apart; for convex outlines
// the edge normals of both are the only axes to try. A degenerate edge offers none.
bool Overlap(const Footprint& a, const Footprint& b) {
  for (const Footprint* f : {&a, &b}) {
    for (int i = 0, j = f->count - 1; i < f->count; j = i++) {
      const glm::dvec2 edge = f->Corner(i) - f->Corner(j);
      const double length = glm::length(edge);
      if (length == 0.0) continue;
      if (ApartAlong(a, b, glm::dvec2(-edge.y, edge.x) / length)) return false;
    }
  }
  return true;
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The polygon's height when it and its height detail are level; NaN otherwise.
float LevelOf(const dtMeshTile& tile, std::size_t index) {
  constexpr float kNotLevel = std::numeric_limits<float>::quiet_NaN();
  const dtPoly& poly = tile.polys[index];
  const float y = tile.verts[3 * static_cast<std::size_t>(poly.verts[0]) + 1];
  if (!std::isfinite(y) || (y == 0.0f && std::signbit(y))) return kNotLevel;
  for (int i = 1; i < poly.vertCount; ++i)
    if (!SameBits(tile.verts[3 * static_cast<std::size_t>(poly.verts[i]) + 1], y)) return kNotLevel;
  if (!tile.detailMeshes) return kNotLevel;
  const dtPolyDetail& detail = tile.detailMeshes[index];
  for (unsigned int k = 0; k < detail.vertCount; ++k)
    if (!SameBits(tile.detailVerts[3 * static_cast<std::size_t>(detail.vertBase + k) + 1], y)) return kNotLevel;
  return y;
}

}  // namespace

NavPolyFootprints::NavPolyFootprints(const dtMeshTile& tile) {
  const int count = tile.header ? tile.header->polyCount : 0;
  m_FirstLine.assign(static_cast<std::size_t>(count), kNotAlone);
  m_LineCount.assign(static_cast<std::size_t>(count), 0);
  m_Level.assign(static_cast<std::size_t>(count), std::numeric_limits<float>::quiet_NaN());
  if (count == 0 || tile.header->offMeshConCount > 0) return;
  std::vector<Footprint> footprints;
  footprints.reserve(m_FirstLine.size());
  for (int i = 0; i < count; ++i) footprints.push_back(FootprintOf(tile, tile.polys[i]));
  std::vector<bool> alone(m_FirstLine.size(), true);

  // Sweep along x: only footprints whose x ranges overlap can overlap.
  std::vector<std::size_t> order(alone.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return footprints[a].low.x < footprints[b].low.x; });
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Footprint& a = footprints[order[i]];
    for (std::size_t j = i + 1; j < order.size(); ++j) {
      const Footprint& b = footprints[order[j]];
      if (b.low.x >= a.high.x - kTouch) break;
      if (b.low.y >= a.high.y - kTouch || a.low.y >= b.high.y - kTouch) continue;
      if (Overlap(a, b)) alone[order[i]] = alone[order[j]] = false;
    }
  }

  for (std::size_t p = 0; p < footprints.size(); ++p) {
    const Footprint& f = footprints[p];
    const double area = TwiceArea(f);
    if (!alone[p] || area == 0.0) continue;
    const double inward = area > 0.0 ? 1.0 : -1.0;
    std::vector<EdgeLine> lines;
    for (int i = 0, j = f.count - 1; i < f.count; j = i++) {
      const glm::dvec2 a = f.Corner(j);
      const glm::dvec2 edge = f.Corner(i) - a;
      const double length = glm::length(edge);
      if (length == 0.0) break;
      // Inside distance of p: inward * cross(edge, p - a) / length.
      const double s = inward / length;
      lines.push_back({-s * edge.y, s * edge.x, s * (edge.x * a.y - edge.y * a.x)});
    }
    if (lines.size() != static_cast<std::size_t>(f.count)) continue;  // a degenerate edge: left out
    m_FirstLine[p] = static_cast<std::uint32_t>(m_Lines.size());
    m_LineCount[p] = static_cast<std::uint32_t>(lines.size());
    m_Level[p] = LevelOf(tile, p);
    m_Lines.insert(m_Lines.end(), lines.begin(), lines.end());
  }
  std::vector<Bounds> bounds;
  bounds.reserve(footprints.size());
  for (const Footprint& f : footprints) bounds.push_back({f.low, f.high});
  BuildGrid(bounds);
}

void NavPolyFootprints::BuildGrid(const std::vector<Bounds>& footprints) {
  glm::dvec2 low(std::numeric_limits<double>::max());
  glm::dvec2 high(std::numeric_limits<double>::lowest());
  std::size_t alone = 0;
  for (std::size_t p = 0; p < footprints.size(); ++p) {
    if (!IsAlone(p)) continue;
    low = glm::min(low, footprints[p].low);
    high = glm::max(high, footprints[p].high);
    ++alone;
  }
  if (alone == 0) return;
  // About one polygon per cell over the whole area, and never more than 256 cells a side.
  const glm::dvec2 size = glm::max(high - low, glm::dvec2(1e-3));
  m_CellSize = std::max({std::sqrt(size.x * size.y / static_cast<double>(alone)), size.x / 256.0, size.y / 256.0});
  m_GridLow = low;
  m_Columns = static_cast<std::size_t>(size.x / m_CellSize) + 1;
  m_Rows = static_cast<std::size_t>(size.y / m_CellSize) + 1;
  auto cellsOf = [this](const Bounds& f, auto&& visit) {
    const std::size_t i0 = Column(f.low.x), i1 = Column(f.high.x);
    const std::size_t k0 = Row(f.low.y), k1 = Row(f.high.y);
    for (std::size_t k = k0; k <= k1; ++k)
      for (std::size_t i = i0; i <= i1; ++i) visit(k * m_Columns + i);
  };
  m_CellFirst.assign(m_Columns * m_Rows + 1, 0);
  for (std::size_t p = 0; p < footprints.size(); ++p)
    if (IsAlone(p)) cellsOf(footprints[p], [this](std::size_t c) { ++m_CellFirst[c + 1]; });
  std::partial_sum(m_CellFirst.begin(), m_CellFirst.end(), m_CellFirst.begin());
  m_CellPolys.resize(m_CellFirst.back());
  std::vector<std::uint32_t> filled(m_CellFirst.begin(), m_CellFirst.end() - 1);
  for (std::size_t p = 0; p < footprints.size(); ++p)
    if (IsAlone(p))
      cellsOf(footprints[p], [&](std::size_t c) { m_CellPolys[filled[c]++] = static_cast<std::uint32_t>(p); });
}

std::size_t NavPolyFootprints::Column(double x) const {
  const double i = std::floor((x - m_GridLow.x) / m_CellSize);
  return static_cast<std::size_t>(std::clamp(i, 0.0, static_cast<double>(m_Columns - 1)));
}

std::size_t NavPolyFootprints::Row(double z) const {
  const double k = std::floor((z - m_GridLow.y) / m_CellSize);
  return static_cast<std::size_t>(std::clamp(k, 0.0, static_cast<double>(m_Rows - 1)));
}

std::size_t NavPolyFootprints::WellInsideWhich(glm::vec3 point) const {
  if (m_Columns == 0 || !std::isfinite(point.x) || !std::isfinite(point.z)) return kNone;
  const std::size_t c = Row(point.z) * m_Columns + Column(point.x);
  // A point outside the grid lies in the border cells' polygons' bounds or in none.
  for (std::uint32_t n = m_CellFirst[c]; n != m_CellFirst[c + 1]; ++n)
    if (WellInsideAlone(m_CellPolys[n], point)) return m_CellPolys[n];
  return kNone;
}

}  // namespace engine
