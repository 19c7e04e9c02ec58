#pragma once
// A linked GLSL program.
#include <epoxy/gl.h>  // GL types; the first GL header everywhere

#include <string>

namespace r20::gl {

class Program {
 public:
  Program() = default;
  // Compiles and links; throws std::runtime_error with the driver's log on failure.
  Program(const char* name, const char* vertex_src, const char* fragment_src);
  ~Program();
  Program(Program&& other) noexcept;
  Program& operator=(Program&& other) noexcept;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  GLuint id() const { return id_; }
  GLint uniform(const char* name) const;  // -1 if the driver optimised it away

 private:
  GLuint id_ = 0;
};

}  // namespace r20::gl
