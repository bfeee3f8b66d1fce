#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshSettings.h"
#include "platform/navigation/NavTileBuilder.h"

namespace engine {

// Navigation meshes this application has baked, kept by the exact geometry and
// settings they came from, so that a level loaded again gets its mesh without a
// new bake. Inputs match only when they are bit for bit the same, which makes a
// kept mesh identical to a fresh bake. A per-application service
// (Application::Service<NavMeshCache>()).
class NavMeshCache {
 public:
  // Most meshes kept; the one used least recently goes first.
  static constexpr std::size_t kMaxKept = 8;

  // What NavMesh::Build(geometry, settings, warning) gives, baked only when no
  // kept mesh matches. Empty results are not kept.
  NavMesh Build(const NavGeometry& geometry, const NavMeshSettings& settings, std::string* warning);

  // Meshes actually baked (not found kept) so far.
  long Bakes() const { return m_Bakes; }

 private:
  struct Kept {
    NavGeometry geometry;
    NavMeshSettings settings;
    NavTileData tile;
  };

  std::vector<Kept> m_Kept;  // most recently used last
  long m_Bakes = 0;
};

}  // namespace engine
