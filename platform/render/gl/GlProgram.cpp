/*
 * Builds a GL program from a vertex and a fragment source. Compile makes one shader object per
 * stage; the constructor links the two and keeps only the program's id, which the destructor
 * deletes. A failed compile or link deletes the GL objects made so far before it throws.
 */
#include "platform/render/gl/GlProgram.h"

#include <stdexcept>
#include <vector>

#include "platform/render/gl/Shaders.h"

namespace platform::gl {
namespace {

GLuint Compile(const char* name, GLenum type, const char* source) {
  GLuint s = glCreateShader(type);
  const char* parts[2] = {
      shaders::Prefix(shaders::kDialect, type == GL_VERTEX_SHADER ? shaders::Stage::Vertex : shaders::Stage::Fragment),
      source};
  // GL joins the two strings in order, prefix first; the null length array means both must be
  // null-terminated.
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = GL_FALSE;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return s;
  GLint length = 0;
  glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
  // GL's length counts the terminating null and is 0 without a log; one zero byte then still gives
  // an empty string.
  std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
  glDeleteShader(s);
  throw std::runtime_error(std::string("shader ") + name + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                           " does not compile: " + log.data());
}

}  // namespace

Program::Program(const char* name, const char* vertexSource, const char* fragmentSource) {
  GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
  GLuint fs = 0;
  try {
    fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
  } catch (...) {
    // A constructor that throws never reaches its destructor.
    glDeleteShader(vs);
    throw;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // Attached shaders are only flagged here and go away with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return;
  GLint length = 0;
  glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
  glGetProgramInfoLog(id_, static_cast<GLsizei>(log.size()), nullptr, log.data());
  glDeleteProgram(id_);
  id_ = 0;
  throw std::runtime_error(std::string("shader ") + name + " does not link: " + log.data());
}

Program::~Program() {
  if (id_) glDeleteProgram(id_);
}

}  // namespace platform::gl
