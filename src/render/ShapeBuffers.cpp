/*
 * Uploads a shape's vertices and indices once and keeps a third buffer that Draw refills with the
 * matrices and colours of the copies. The constructor records the whole layout in a vertex array
 * object, so Draw binds that, uploads the instances and issues a single call.
 */
#include "render/ShapeBuffers.h"

#include <cstddef>

namespace render {

namespace {
// With a buffer bound, OpenGL takes the pointer argument as a byte offset into it.
const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }
}  // namespace

ShapeBuffers::ShapeBuffers(const ShapeMesh& mesh) : m_IndexCount(static_cast<GLsizei>(mesh.indices.size())) {
  glGenVertexArrays(1, &m_Vao);
  // Bound before the buffers, because it records the attribute setup and the index buffer binding
  // that follow.
  glBindVertexArray(m_Vao);

  glGenBuffers(1, &m_Vertices);
  glBindBuffer(GL_ARRAY_BUFFER, m_Vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(ShapeVertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex), Offset(offsetof(ShapeVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex), Offset(offsetof(ShapeVertex, normal)));

  glGenBuffers(1, &m_Indices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint16_t)),
               mesh.indices.data(), GL_STATIC_DRAW);

  // Per copy: the model matrix in attributes 2..5 (one column each), the colour in 6.
  glGenBuffers(1, &m_Instances);
  glBindBuffer(GL_ARRAY_BUFFER, m_Instances);
  for (GLuint column = 0; column < 4; ++column) {
    glEnableVertexAttribArray(2 + column);
    // A vertex attribute holds at most four floats, so the matrix is split by column; column 2
    // starts 32 bytes into the model.
    glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(ShapeInstance),
                          Offset(offsetof(ShapeInstance, model) + column * sizeof(glm::vec4)));
    // A divisor of 1 moves to the next value once per copy instead of once per vertex.
    glVertexAttribDivisor(2 + column, 1);
  }
  glEnableVertexAttribArray(6);
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(ShapeInstance), Offset(offsetof(ShapeInstance, color)));
  glVertexAttribDivisor(6, 1);
  glBindVertexArray(0);
}

ShapeBuffers::~ShapeBuffers() {
  glDeleteBuffers(1, &m_Instances);
  glDeleteBuffers(1, &m_Indices);
  glDeleteBuffers(1, &m_Vertices);
  glDeleteVertexArrays(1, &m_Vao);
}

int ShapeBuffers::Draw(const std::vector<ShapeInstance>& instances) {
  if (instances.empty()) return 0;
  glBindVertexArray(m_Vao);
  // The vertex array object does not store this binding, so the upload needs it made explicitly.
  glBindBuffer(GL_ARRAY_BUFFER, m_Instances);
  // A fresh store each frame lets the driver keep drawing from last frame's.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(ShapeInstance)), instances.data(),
               GL_STREAM_DRAW);
  // The null pointer means offset 0 in the recorded index buffer. The type must match the uint16_t
  // indices uploaded by the constructor.
  glDrawElementsInstanced(GL_TRIANGLES, m_IndexCount, GL_UNSIGNED_SHORT, nullptr,
                          static_cast<GLsizei>(instances.size()));
  glBindVertexArray(0);
  return 1;
}

}  // namespace render
