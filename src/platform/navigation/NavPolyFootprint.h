#pragma once

#include <vector>

#include <glm/glm.hpp>

struct dtMeshTile;
struct dtPoly;

namespace engine {

// The outline of a mesh polygon seen from above (its x, z), for telling cheaply
// which polygon lies under a point.

// Footprints closer than this (metres) count as touching, not overlapping.
constexpr double kFootprintTouch = 1e-4;
// A point this far (metres) inside a footprint is inside it whatever the rounding
// of Detour's own inside tests, and at least this much less the touch tolerance
// away from every footprint that does not overlap it.
constexpr double kFootprintInside = 1e-3;

// Per polygon of the tile: true when no other polygon's footprint overlaps its
// own (by more than kFootprintTouch), so that a point well inside it is over no
// other polygon and near none. All false when the tile has off-mesh links.
std::vector<bool> PolysAloneFromAbove(const dtMeshTile& tile);

// True when (point.x, point.z) lies more than kFootprintInside inside the
// polygon's footprint. The polygon must be convex, as Detour's are.
bool WellInsideFootprint(const dtMeshTile& tile, const dtPoly& poly, glm::vec3 point);

}  // namespace engine
