#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace engine {

// A volume no walker may stand in, such as a crate or a pillar. World space, metres;
// the two corners may be given in any order.
struct NavObstacle {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
};

// The world a navigation mesh is built from, in world space (metres, y up).
//
// Triangles are meant to wind counter-clockwise seen from above (walkable side
// up), but either winding is accepted: content tools disagree on winding, so a
// triangle counts as ground whenever it is flat enough, whichever way it faces.
// The price is that the top of a flat ceiling counts as ground too, which only
// matters where a walker can climb up there; headroom under ceilings is kept.
struct NavGeometry {
  std::vector<glm::vec3> vertices;
  std::vector<int> indices;  // three per triangle, each an index into vertices
  std::vector<NavObstacle> obstacles;

  // Appends the quad a-b-c-d (corners in order around its edge) as two triangles.
  void AddQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    const int first = static_cast<int>(vertices.size());
    for (const glm::vec3& corner : {a, b, c, d}) vertices.push_back(corner);
    for (const int corner : {0, 1, 2, 0, 2, 3}) indices.push_back(first + corner);
  }
};

}  // namespace engine
