#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "platform/navigation/NavGeometry.h"

namespace engine::navtest {

enum class Winding { CounterClockwise, Clockwise };

// A flat square floor from (-halfSize, -halfSize) to (halfSize, halfSize) in x, z at
// height y; counter-clockwise seen from above unless asked otherwise.
inline void AddFloor(NavGeometry& geometry, glm::vec2 centre, float halfSize, float y = 0.0f,
                     Winding winding = Winding::CounterClockwise) {
  const glm::vec3 a(centre.x - halfSize, y, centre.y + halfSize);
  const glm::vec3 b(centre.x + halfSize, y, centre.y + halfSize);
  const glm::vec3 c(centre.x + halfSize, y, centre.y - halfSize);
  const glm::vec3 d(centre.x - halfSize, y, centre.y - halfSize);
  if (winding == Winding::CounterClockwise) {
    geometry.AddQuad(a, b, c, d);
  } else {
    geometry.AddQuad(d, c, b, a);
  }
}

inline NavGeometry Field(float halfSize, Winding winding = Winding::CounterClockwise) {
  NavGeometry geometry;
  AddFloor(geometry, glm::vec2(0.0f), halfSize, 0.0f, winding);
  return geometry;
}

// The four walls and the lid of a closed box, as a modeller would export it.
inline void AddBoxSurface(NavGeometry& geometry, glm::vec3 low, glm::vec3 high) {
  const glm::vec2 ring[4] = {{low.x, low.z}, {high.x, low.z}, {high.x, high.z}, {low.x, high.z}};
  for (int side = 0; side < 4; ++side) {
    const glm::vec2 a = ring[side];
    const glm::vec2 b = ring[(side + 1) % 4];
    geometry.AddQuad({a.x, low.y, a.y}, {b.x, low.y, b.y}, {b.x, high.y, b.y}, {a.x, high.y, a.y});
  }
  geometry.AddQuad({low.x, high.y, high.z}, {high.x, high.y, high.z}, {high.x, high.y, low.z},
                   {low.x, high.y, low.z});
}

inline float PathLength(const std::vector<glm::vec3>& corners) {
  float length = 0.0f;
  for (std::size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
  return length;
}

inline bool InsideFootprint(glm::vec3 point, glm::vec3 low, glm::vec3 high) {
  return point.x > low.x && point.x < high.x && point.z > low.z && point.z < high.z;
}

// True when any point of the polyline, sampled every few centimetres, lies over the box.
inline bool CrossesFootprint(const std::vector<glm::vec3>& corners, glm::vec3 low, glm::vec3 high) {
  constexpr float kStep = 0.05f;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    if (InsideFootprint(corners[i], low, high)) return true;
    if (i == 0) continue;
    const float length = glm::distance(corners[i - 1], corners[i]);
    for (float along = 0.0f; along < length; along += kStep) {
      if (InsideFootprint(glm::mix(corners[i - 1], corners[i], along / length), low, high)) return true;
    }
  }
  return false;
}

}  // namespace engine::navtest
