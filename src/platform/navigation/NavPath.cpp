#include "platform/navigation/NavPath.h"

#include <algorithm>
#include <cstddef>

namespace engine {

namespace {

// A straight path has at most one corner per corridor polygon plus the end point.
std::size_t MaxCornersFor(std::size_t maxPolys) { return maxPolys + 1; }

}  // namespace

NavPath::NavPath(int maxPolys)
    : m_Polys(static_cast<std::size_t>(std::clamp(maxPolys, 1, kLargestMaxPolys))),
      m_CornerCoords(3 * MaxCornersFor(m_Polys.size())) {
  corners.reserve(MaxCornersFor(m_Polys.size()));
}

}  // namespace engine
