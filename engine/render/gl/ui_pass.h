#pragma once
// The overlay pass: rectangles, outlines and text in pixels (origin top-left, y down), batched
// into as few draws as texture changes allow.
#include <epoxy/gl.h>  // GL types; the first GL header everywhere

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/render/gl/draw_list.h"
#include "engine/render/gl/gpu_types.h"
#include "engine/render/gl/shader.h"

namespace r20::gl {

class TextCache;
struct FrameStats;

class UiPass {
 public:
  UiPass();
  ~UiPass();
  UiPass(const UiPass&) = delete;
  UiPass& operator=(const UiPass&) = delete;

  void draw(const UiList& ui, glm::ivec2 viewport, TextCache& text, const TextureTable& textures,
            FrameStats& stats);

 private:
  struct Vertex {
    glm::vec2 pos;
    glm::vec2 uv;
    glm::vec4 colour;
  };
  void quad(const Rect& r, glm::vec4 uv, glm::vec4 colour, GLuint texture);
  void flush();

  Program program_, plain_;  // textured; plain colour (for the white texture)
  GLint u_viewport_, u_texture_, p_viewport_;
  GLuint white_ = 0, bound_program_ = 0;
  GLuint vao_ = 0, vbo_ = 0;
  GLuint texture_ = 0;            // texture of the batch being built
  std::vector<Vertex> vertices_;  // reused every frame
  FrameStats* stats_ = nullptr;
};

}  // namespace r20::gl
