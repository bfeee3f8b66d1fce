#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// A Detour polygon reference as the engine's Detour build defines it (32 bits).
using NavPolyRef = std::uint32_t;

// The result of a path query and the scratch memory behind it. Allocate one and
// reuse it for many queries: NavMesh::FindPath never allocates into it.
class NavPath {
 public:
  static constexpr int kDefaultMaxPolys = 256;
  static constexpr int kLargestMaxPolys = 65536;

  // maxPolys: the longest polygon corridor a query may follow; clamped to
  // 1..kLargestMaxPolys. All memory is reserved here.
  explicit NavPath(int maxPolys = kDefaultMaxPolys);

  // Corner points from the start to the end, on the mesh surface (world space).
  std::vector<glm::vec3> corners;

  // The longest corridor, in polygons, a query can follow with this buffer.
  int MaxPolys() const { return static_cast<int>(m_Polys.size()); }

 private:
  friend class NavMesh;

  std::vector<NavPolyRef> m_Polys;
  std::vector<float> m_CornerCoords;  // x, y, z per corner, as Detour writes them
};

}  // namespace engine
