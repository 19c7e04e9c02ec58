/*
 * Turns a pair of GLSL sources into a linked GL program owned by one movable object. The
 * constructor compiles each stage, links them and throws with the driver's log if either step
 * fails, so a constructed program is linked. An id of 0 means nothing is owned.
 */
#include <epoxy/gl.h>

#include "engine/render/gl/shader.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace r20::gl {
namespace {

// Shader sources carry no version line; every one gets this, so the same GLSL serves each target.
constexpr const char* kPrelude = "#version 330 core\n";

std::string info_log(GLuint obj, bool is_program) {
  GLint len = 0;
  if (is_program)
    glGetProgramiv(obj, GL_INFO_LOG_LENGTH, &len);
  else
    glGetShaderiv(obj, GL_INFO_LOG_LENGTH, &len);
  // A length of 0 still gets one zero byte, so the buffer reads as an empty string.
  std::vector<char> buf(static_cast<std::size_t>(len > 1 ? len : 1), '\0');
  if (is_program)
    glGetProgramInfoLog(obj, len, nullptr, buf.data());
  else
    glGetShaderInfoLog(obj, len, nullptr, buf.data());
  return buf.data();
}

GLuint compile(const char* name, GLenum type, const char* src) {
  const GLuint s = glCreateShader(type);
  const char* parts[] = {kPrelude, src};
  // GL joins the two strings in order, which puts the version line first; null lengths mean both
  // end in a zero byte.
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    const std::string log = info_log(s, false);
    glDeleteShader(s);
    throw std::runtime_error(std::string("shader ") + name +
                             (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + ": " + log);
  }
  return s;
}

}  // namespace

Program::Program(const char* name, const char* vertex_src, const char* fragment_src) {
  const GLuint vs = compile(name, GL_VERTEX_SHADER, vertex_src);
  GLuint fs = 0;
  try {
    fs = compile(name, GL_FRAGMENT_SHADER, fragment_src);
  } catch (...) {
    // The destructor doesn't run when a constructor throws, so the vertex shader is freed here.
    glDeleteShader(vs);
    throw;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // Attached shaders are only marked for deletion; they go with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    const std::string log = info_log(id_, true);
    glDeleteProgram(id_);
    id_ = 0;
    throw std::runtime_error(std::string("shader ") + name + " (link): " + log);
  }
}

Program::~Program() {
  if (id_) glDeleteProgram(id_);
}

// The source keeps 0, so its destructor deletes nothing.
Program::Program(Program&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

Program& Program::operator=(Program&& other) noexcept {
  if (this != &other) {
    if (id_) glDeleteProgram(id_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

GLint Program::uniform(const char* name) const { return glGetUniformLocation(id_, name); }

}  // namespace r20::gl
