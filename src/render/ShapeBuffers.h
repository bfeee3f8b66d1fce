#pragma once

#include <vector>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>

#include "platform/math/Math.h"
#include "render/ShapeMesh.h"

namespace render {

// What one drawn copy of a shape carries: its model matrix and colour.
struct ShapeInstance {
  glm::mat4 model;
  engine::Color color;
};

// One generated shape on the graphics card: its vertex and index buffers (shared by
// every copy) and a buffer of per-copy data, drawn in one instanced call. Needs a
// current context for its whole life.
class ShapeBuffers {
 public:
  explicit ShapeBuffers(const ShapeMesh& mesh);
  ~ShapeBuffers();
  ShapeBuffers(const ShapeBuffers&) = delete;
  ShapeBuffers& operator=(const ShapeBuffers&) = delete;

  // Draws every instance in one call (none: no call). Returns the number of draw calls made.
  int Draw(const std::vector<ShapeInstance>& instances);

 private:
  GLuint m_Vao = 0;
  GLuint m_Vertices = 0;
  GLuint m_Indices = 0;
  GLuint m_Instances = 0;
  GLsizei m_IndexCount = 0;
};

}  // namespace render
