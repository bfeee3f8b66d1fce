#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/navigation/NavBakeFile.h"
#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshSettings.h"
#include "platform/navigation/NavPath.h"

namespace engine {

// The walkable surface of the geometry under its object. Content fields
// "CellSize", "CellHeight", "AgentRadius", "AgentHeight", "AgentMaxClimb",
// "AgentMaxSlope" are the build settings (see NavMeshSettings). Nothing is
// built until BuildNavMesh is called; until then every query fails.
class NavMeshSurface final : public Component {
 public:
  static void Describe(Fields<NavMeshSurface>& f);

  // The settings the next BuildNavMesh uses.
  NavMeshSettings Settings() const;
  void SetSettings(const NavMeshSettings& settings);

  // Rebuilds the mesh now (blocking) from every active, enabled, solid
  // BoxCollider at or below this object, in world space, leaving out subtrees
  // whose NavMeshModifier ignores them. A box standing more than the climb above
  // the lowest box top is also an obstacle, so its lid stays off the mesh. With
  // nothing walkable it logs a warning naming this object and the mesh is empty.
  // The same geometry and settings as an earlier build in this application
  // reuse that bake (see NavMeshCache).
  void BuildNavMesh();
  // Takes the mesh from a baked navigation file (see NavBakeFile) instead of
  // building it, when the file is sound and was baked from exactly the geometry
  // and settings BuildNavMesh would use now; the mesh is then the one that build
  // would give. Otherwise nothing changes, whyNot says why and the result tells
  // a stale file from a damaged one.
  NavBakeRead UseBakedNavMesh(std::string_view file, std::string& whyNot);
  // The geometry BuildNavMesh would use right now.
  NavGeometry CollectGeometry() const;

  // See NavMesh::FindPath; false (no corners) before a build and on an empty mesh.
  bool FindPath(Vec3 from, Vec3 to, NavPath& out) const { return m_Mesh.FindPath(from, to, out); }
  bool FindPath(Vec3 from, Vec3 to, NavPath& out, NavPolyRef& fromPoly, NavPolyRef& toPoly) const {
    return m_Mesh.FindPath(from, to, out, fromPoly, toPoly);
  }
  // See NavMesh::PathStart.
  bool PathStart(Vec3 point, Vec3& start) const { return m_Mesh.PathStart(point, start); }
  bool PathStart(Vec3 point, Vec3& start, NavPolyRef& poly) const { return m_Mesh.PathStart(point, start, poly); }
  bool PathStart(Vec3 point, Vec3& start, NavStartHint& hint) const { return m_Mesh.PathStart(point, start, hint); }
  // See NavMesh::SamplePosition.
  bool SamplePosition(Vec3 point, Vec3& onMesh) const { return m_Mesh.SamplePosition(point, onMesh); }
  const NavMesh& Mesh() const { return m_Mesh; }
  // Changes with every BuildNavMesh and is never shared by two builds, of this
  // surface or any other (0 before the first build): an answer kept under one
  // value stays the mesh's answer while the value is the same.
  uint64_t MeshVersion() const { return m_MeshVersion; }

 private:
  // One authored field each, defaults as NavMeshSettings.
  float m_CellSize = NavMeshSettings{}.cellSize;
  float m_CellHeight = NavMeshSettings{}.cellHeight;
  float m_AgentRadius = NavMeshSettings{}.agentRadius;
  float m_AgentHeight = NavMeshSettings{}.agentHeight;
  float m_AgentMaxClimb = NavMeshSettings{}.agentMaxClimb;
  float m_AgentMaxSlope = NavMeshSettings{}.agentMaxSlope;
  NavMesh m_Mesh;
  uint64_t m_MeshVersion = 0;
};

}  // namespace engine
