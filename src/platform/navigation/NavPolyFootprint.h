#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/glm.hpp>

struct dtMeshTile;

namespace engine {

// The outlines of a tile's polygons seen from above (their x, z), for telling
// cheaply which polygon lies under a point, and which of them are level.
class NavPolyFootprints {
 public:
  // Footprints closer than this (metres) count as touching, not overlapping.
  static constexpr double kTouch = 1e-4;
  // A point this far (metres) inside a footprint is inside it whatever the rounding
  // of Detour's own inside tests, and at least this much less the touch tolerance
  // away from every footprint that does not overlap it.
  static constexpr double kInside = 1e-3;

  NavPolyFootprints() = default;  // no polygons
  // The polygons of the tile; none alone when the tile has off-mesh links.
  explicit NavPolyFootprints(const dtMeshTile& tile);

  // True when no other polygon's footprint overlaps polygon `index`'s (by more than
  // kTouch), so that a point well inside it is over no other polygon and near none.
  // False for an index out of range.
  bool IsAlone(std::size_t index) const;
  // True when polygon `index` is alone and (point.x, point.z) lies more than kInside
  // inside its footprint. Detour's polygons are convex, which this relies on.
  bool WellInsideAlone(std::size_t index, glm::vec3 point) const { return DepthAlone(index, point) > kInside; }
  // The alone polygon (point.x, point.z) lies more than kInside inside, if any
  // (there is at most one); kNone otherwise. Not finite points lie in none.
  static constexpr std::size_t kNone = ~std::size_t{0};
  std::size_t WellInsideWhich(glm::vec3 point) const;
  // How far (metres) (point.x, point.z) lies inside polygon `index`'s footprint
  // (negative outside) when the polygon is alone; every other footprint is then at
  // least this less kTouch away. -infinity for a polygon that is not alone or an
  // index out of range.
  double DepthAlone(std::size_t index, glm::vec3 point) const;
  // True, height set, when polygon `index` is alone and level: every corner of it
  // and of its height detail at the same height (bit for bit; finite, not -0),
  // which is then the height Detour finds anywhere over it.
  bool LevelHeight(std::size_t index, float& height) const;

 private:
  // An edge's line: inward unit normal (x, z) and offset, n . p - offset being how
  // far p lies inside it.
  struct EdgeLine {
    double nx;
    double nz;
    double offset;
  };
  struct Bounds {
    glm::dvec2 low;
    glm::dvec2 high;
  };
  // Lays the grid over the alone polygons, given every polygon's bounds.
  void BuildGrid(const std::vector<Bounds>& bounds);
  // The grid column and row (x, z) clamped into the grid.
  std::size_t Column(double x) const;
  std::size_t Row(double z) const;

  static constexpr std::uint32_t kNotAlone = ~std::uint32_t{0};
  // Per polygon: its first line in m_Lines, kNotAlone for a polygon that is not
  // alone (or has no area); its lines end where the next polygon's begin.
  std::vector<std::uint32_t> m_FirstLine;
  std::vector<std::uint32_t> m_LineCount;
  std::vector<float> m_Level;  // per polygon: its height when level and alone, else NaN
  std::vector<EdgeLine> m_Lines;
  // A grid over the alone polygons' bounds seen from above: cell (i, k) lists, from
  // m_CellFirst[c] to m_CellFirst[c + 1] in m_CellPolys, the polygons whose bounds
  // reach it (c = k * m_Columns + i).
  glm::dvec2 m_GridLow{0.0};
  double m_CellSize = 1.0;
  std::size_t m_Columns = 0;
  std::size_t m_Rows = 0;
  std::vector<std::uint32_t> m_CellFirst;
  std::vector<std::uint32_t> m_CellPolys;
};

// Inline: asked for every spared search, several times a frame per crowd member.
inline bool NavPolyFootprints::IsAlone(std::size_t index) const {
  return index < m_FirstLine.size() && m_FirstLine[index] != kNotAlone;
}

inline bool NavPolyFootprints::LevelHeight(std::size_t index, float& height) const {
  if (!IsAlone(index) || std::isnan(m_Level[index])) return false;
  height = m_Level[index];
  return true;
}

inline double NavPolyFootprints::DepthAlone(std::size_t index, glm::vec3 point) const {
  if (!IsAlone(index)) return -std::numeric_limits<double>::infinity();
  const EdgeLine* line = &m_Lines[m_FirstLine[index]];
  const EdgeLine* end = line + m_LineCount[index];
  const double x = point.x;
  const double z = point.z;
  double depth = std::numeric_limits<double>::infinity();
  for (; line != end; ++line) depth = std::min(depth, line->nx * x + line->nz * z - line->offset);
  return depth;
}

}  // namespace engine
