#pragma once

#include <cstddef>
#include <cstdint>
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
  static constexpr std::uint32_t kNotAlone = ~std::uint32_t{0};
  // Per polygon: its first line in m_Lines, kNotAlone for a polygon that is not
  // alone (or has no area); its lines end where the next polygon's begin.
  std::vector<std::uint32_t> m_FirstLine;
  std::vector<std::uint32_t> m_LineCount;
  std::vector<float> m_Level;  // per polygon: its height when level and alone, else NaN
  std::vector<EdgeLine> m_Lines;
};

}  // namespace engine
