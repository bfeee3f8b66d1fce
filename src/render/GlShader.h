#pragma once

#include <string>

#include <epoxy/gl.h>

namespace render {

// A linked OpenGL program made from a vertex and a fragment shader. Throws
// RenderError with the driver's log when a shader does not compile or link.
// Needs a current context for its whole life.
class GlShader {
 public:
  GlShader(const char* name, const char* vertexSource, const char* fragmentSource);
  ~GlShader();
  GlShader(const GlShader&) = delete;
  GlShader& operator=(const GlShader&) = delete;

  void Use() const { glUseProgram(m_Program); }
  // Location of a uniform; -1 when the program has none of that name.
  GLint Uniform(const char* name) const { return glGetUniformLocation(m_Program, name); }

 private:
  GLuint m_Program = 0;
};

}  // namespace render
