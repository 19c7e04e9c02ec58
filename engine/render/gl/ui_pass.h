#pragma once
// The overlay pass: rectangles, outlines and text in pixels (origin top-left, y down). Quads of
// the same kind are gathered into one draw even when other quads come between them in the list,
// as long as none of those overlaps them, so the picture is the one the list asks for; the
// vertices of a frame go to the driver in one upload.
#include <epoxy/gl.h>  // GL types; the first GL header everywhere

#include <cstdint>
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

  // Renders the list's new labels ahead of draw(), while nothing queued uses the text atlas.
  void prepare(const UiList& ui, TextCache& text) const;
  void draw(const UiList& ui, glm::ivec2 viewport, TextCache& text, const TextureTable& textures,
            FrameStats& stats);

 private:
  struct Vertex {
    glm::vec2 pos;
    glm::vec2 uv;
    glm::vec4 colour;  // premultiplied by its alpha
  };
  enum class Kind : std::uint8_t { plain, text, picture };
  struct Quad {
    Rect rect;
    Kind kind;
    GLuint texture;
    glm::vec4 uv;
    glm::vec4 colour;
  };
  struct Batch {
    Kind kind;
    GLuint texture;
    Rect bounds;                      // of all its quads
    std::vector<std::uint32_t> quads;  // into quads_, in list order
  };
  void quad(const Rect& r, glm::vec4 uv, glm::vec4 colour, Kind kind, GLuint texture);
  void flush();  // draws what has been gathered

  Program plain_, text_, picture_;
  GLint viewport_[3] = {-1, -1, -1};
  GLuint vao_ = 0, vbo_ = 0;
  std::vector<Quad> quads_;      // gathered since the last flush, in list order
  std::vector<Batch> batches_;   // their draws, in drawing order; reused every frame
  std::size_t live_batches_ = 0;
  std::vector<Vertex> vertices_;  // reused every frame
  FrameStats* stats_ = nullptr;
};

}  // namespace r20::gl
