/*
 * Turns the box colliders at and below an object into navigation geometry and holds the mesh made
 * from it. Collection walks the hierarchy, takes world corners, and emits six quads per box plus
 * bounds for those that block walking. A mesh then comes either from the cache or from a baked
 * file checked against a hash of that same input. Whichever way it arrives, a new mesh gets a new
 * version number, drawn from one counter shared by all surfaces.
 */
#include "platform/navigation/NavMeshSurface.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/content/FieldCodec.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavMeshModifier.h"
#include "platform/physics/BoxCollider.h"

namespace engine {

namespace {

// A box's eight corners in world space, index bits (x, y, z) choosing low or high.
std::array<Vec3, 8> WorldCorners(const BoxCollider& box) {
  const Vec3 half = box.Size() * 0.5f;
  std::array<Vec3, 8> corners{};
  for (int i = 0; i < 8; ++i) {
    // Index 5 is binary 101: high x, low y, high z.
    const Vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    corners[static_cast<size_t>(i)] = box.Owner().TransformPoint(box.Center() + half * sign);
  }
  return corners;
}

// Neighbouring corners in a face differ in one index bit, so 0, 1, 3, 2 runs round the edge where
// 0, 1, 2, 3 would cross itself. All six faces wind the same way relative to the box.
void AddBox(NavGeometry& geometry, const std::array<Vec3, 8>& c) {
  // Faces as corner indices in order around each face.
  constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  for (const auto& face : kFaces) {
    geometry.AddQuad(c[static_cast<size_t>(face[0])], c[static_cast<size_t>(face[1])],
                     c[static_cast<size_t>(face[2])], c[static_cast<size_t>(face[3])]);
  }
}

// Returning before the recursion prunes the whole subtree, not just this object. Boxes come out
// parent first, then in child order, and the cache compares geometry in that order.
void CollectBoxes(const GameObject& object, std::vector<const BoxCollider*>& out) {
  if (!object.ActiveInHierarchy()) return;
  if (const NavMeshModifier* modifier = object.GetComponent<NavMeshModifier>();
      modifier && modifier->IgnoreFromBuild())
    return;
  std::vector<BoxCollider*> boxes;
  object.GetComponents(boxes);
  for (const BoxCollider* box : boxes)
    if (box->IsActiveAndEnabled() && !box->IsTrigger()) out.push_back(box);
  for (size_t i = 0; i < object.ChildCount(); ++i) CollectBoxes(*object.GetChild(i), out);
}

// The last mesh version handed out, over every surface of the process.
std::atomic<uint64_t> g_LastMeshVersion{0};

}  // namespace

void NavMeshSurface::Describe(Fields<NavMeshSurface>& f) {
  f.Add("CellSize", &NavMeshSurface::m_CellSize)
      .Add("CellHeight", &NavMeshSurface::m_CellHeight)
      .Add("AgentRadius", &NavMeshSurface::m_AgentRadius)
      .Add("AgentHeight", &NavMeshSurface::m_AgentHeight)
      .Add("AgentMaxClimb", &NavMeshSurface::m_AgentMaxClimb)
      .Add("AgentMaxSlope", &NavMeshSurface::m_AgentMaxSlope);
}

NavMeshSettings NavMeshSurface::Settings() const {
  // Filled by position: the order must follow the declaration in NavMeshSettings, as swapped
  // floats would still compile.
  return NavMeshSettings{m_CellSize, m_CellHeight, m_AgentRadius, m_AgentHeight, m_AgentMaxClimb, m_AgentMaxSlope};
}

// The current mesh and its version stay as they are until the next build.
void NavMeshSurface::SetSettings(const NavMeshSettings& settings) {
  m_CellSize = settings.cellSize;
  m_CellHeight = settings.cellHeight;
  m_AgentRadius = settings.agentRadius;
  m_AgentHeight = settings.agentHeight;
  m_AgentMaxClimb = settings.agentMaxClimb;
  m_AgentMaxSlope = settings.agentMaxSlope;
}

NavGeometry NavMeshSurface::CollectGeometry() const {
  std::vector<const BoxCollider*> boxes;
  CollectBoxes(Owner(), boxes);
  std::vector<std::array<Vec3, 8>> corners;
  // Needs a full pass over the boxes first, since the obstacle test below compares each one with
  // the lowest top of all.
  float lowestTop = std::numeric_limits<float>::max();
  for (const BoxCollider* box : boxes) {
    corners.push_back(WorldCorners(*box));
    float top = corners.back()[0].y;
    for (const Vec3& c : corners.back()) top = std::max(top, c.y);
    lowestTop = std::min(lowestTop, top);
  }
  NavGeometry geometry;
  for (const auto& c : corners) {
    AddBox(geometry, c);
    // World-aligned bounds, so a turned box gets an obstacle larger than itself.
    NavObstacle bounds{c[0], c[0]};
    for (const Vec3& corner : c) {
      bounds.min = glm::min(bounds.min, corner);
      bounds.max = glm::max(bounds.max, corner);
    }
    // The floor itself may be thick: only what rises above it blocks walkers.
    const bool tall = bounds.max.y - bounds.min.y > m_AgentMaxClimb;
    // With a climb of 0.9 and the lowest top at 0, a crate from 0 to 1 is an obstacle. A floor
    // from -2 to 0 is tall but does not rise above 0.9, and a slab from 3 to 3.5 is not tall.
    if (tall && bounds.max.y > lowestTop + m_AgentMaxClimb) geometry.obstacles.push_back(bounds);
  }
  return geometry;
}

void NavMeshSurface::BuildNavMesh() {
  std::string warning;
  m_Mesh = GetScene().App().Service<NavMeshCache>().Build(CollectGeometry(), Settings(), &warning);
  // Raised even when the mesh came out empty, so answers kept under the old version lapse. The
  // atomic increment gives each caller its own value, starting at 1.
  m_MeshVersion = ++g_LastMeshVersion;
  if (m_Mesh.IsEmpty()) {
    GetScene().App().Log().Write("navigation: surface '" + Owner().Name() + "' has no walkable ground: " + warning);
  }
}

NavBakeRead NavMeshSurface::UseBakedNavMesh(std::string_view file, std::string& whyNot) {
  NavTileData tile;
  const NavBakeRead read = ReadNavBake(file, NavBakeInputHash(CollectGeometry(), Settings()), tile, whyNot);
  if (read != NavBakeRead::kUsable) return read;
  // Built into a local first, so a refused tile leaves the current mesh and version untouched.
  NavMesh mesh = NavMesh::FromTile(std::move(tile), &whyNot);
  if (mesh.IsEmpty()) return NavBakeRead::kDamaged;  // Detour refused it; whyNot says so
  m_Mesh = std::move(mesh);
  m_MeshVersion = ++g_LastMeshVersion;
  return read;
}

}  // namespace engine
