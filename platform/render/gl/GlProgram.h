#pragma once
#include "platform/render/gl/GlApi.h"

#include <string>

namespace platform::gl {

// A linked GLSL program from sources without a #version line: the build's dialect (Shaders.h)
// goes first. Construction compiles and links; a failure throws std::runtime_error
// with the driver's log (it means the shaders or the context are broken, not the game data).
class Program {
 public:
  Program(const char* name, const char* vertexSource, const char* fragmentSource);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  GLuint id() const { return id_; }
  // -1 when the program has no such active uniform (GL ignores writes to -1).
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

}  // namespace platform::gl
