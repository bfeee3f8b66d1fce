/*
 * Compiles a vertex and a fragment shader, links them into one program and turns a driver refusal
 * into a RenderError that carries the shader's name and the driver's log. Compile and the
 * constructor share InfoLog, which reads the log of either kind of object.
 */
#include "render/GlShader.h"

#include <vector>

#include "render/RenderError.h"

namespace render {

namespace {

std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // At least one zero byte, so an empty log still gives a terminated, empty string.
  std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
  if (isProgram)
    glGetProgramInfoLog(object, length, nullptr, text.data());
  else
    glGetShaderInfoLog(object, length, nullptr, text.data());
  return text.data();
}

GLuint Compile(const char* name, GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    // The log belongs to the shader object, so it is copied before the deletion.
    const std::string log = InfoLog(shader, false);
    glDeleteShader(shader);
    throw RenderError(std::string("the ") + name + " shader does not compile: " + log);
  }
  return shader;
}

}  // namespace

GlShader::GlShader(const char* name, const char* vertexSource, const char* fragmentSource) {
  const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
  const GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
  m_Program = glCreateProgram();
  glAttachShader(m_Program, vs);
  glAttachShader(m_Program, fs);
  glLinkProgram(m_Program);
  // An attached shader is only marked here; OpenGL frees it once the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(m_Program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    const std::string log = InfoLog(m_Program, true);
    // The destructor does not run when the constructor throws, so the program is deleted here.
    glDeleteProgram(m_Program);
    throw RenderError(std::string("the ") + name + " shader does not link: " + log);
  }
}

GlShader::~GlShader() { glDeleteProgram(m_Program); }

}  // namespace render
