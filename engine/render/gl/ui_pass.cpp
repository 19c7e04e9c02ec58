#include <epoxy/gl.h>

#include "engine/render/gl/ui_pass.h"

#include <cmath>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl/renderer.h"
#include "engine/render/gl/text_cache.h"

namespace r20::gl {
namespace {

const char* kVertex = R"(layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
uniform vec2 u_viewport;
out vec2 v_uv;
flat out vec4 v_colour;  // one colour a quad: nothing to interpolate per pixel
void main() {
  v_uv = a_uv;
  v_colour = a_colour;
  gl_Position = vec4(a_pos.x / u_viewport.x * 2.0 - 1.0, 1.0 - a_pos.y / u_viewport.y * 2.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(in vec2 v_uv;
flat in vec4 v_colour;
uniform sampler2D u_texture;
out vec4 o_colour;
void main() { o_colour = texture(u_texture, v_uv) * v_colour; }
)";

// Panels and bars sample nothing: a software driver saves a texture read on every pixel.
const char* kPlainFragment = R"(in vec2 v_uv;
flat in vec4 v_colour;
out vec4 o_colour;
void main() { o_colour = v_colour; }
)";

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;  // clang 14 needs the guide

}  // namespace

UiPass::UiPass() : program_("ui", kVertex, kFragment), plain_("ui plain", kVertex, kPlainFragment) {
  u_viewport_ = program_.uniform("u_viewport");
  u_texture_ = program_.uniform("u_texture");
  p_viewport_ = plain_.uniform("u_viewport");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, colour)));
  glBindVertexArray(0);
}

UiPass::~UiPass() {
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

void UiPass::quad(const Rect& r, glm::vec4 uv, glm::vec4 colour, GLuint texture) {
  if (r.w <= 0.0f || r.h <= 0.0f || colour.a <= 0.0f) return;
  if (texture != texture_) {
    flush();
    texture_ = texture;
  }
  const Vertex tl{{r.x, r.y}, {uv.x, uv.y}, colour};
  const Vertex bl{{r.x, r.y + r.h}, {uv.x, uv.w}, colour};
  const Vertex br{{r.x + r.w, r.y + r.h}, {uv.z, uv.w}, colour};
  const Vertex tr{{r.x + r.w, r.y}, {uv.z, uv.y}, colour};
  vertices_.insert(vertices_.end(), {tl, bl, br, tl, br, tr});
}

void UiPass::flush() {
  if (vertices_.empty()) return;
  const GLuint program = texture_ == white_ ? plain_.id() : program_.id();
  if (program != bound_program_) glUseProgram(bound_program_ = program);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Orphan and refill: the driver need not wait for last frame's draw to finish.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  ++stats_->draw_calls;
  stats_->triangles += static_cast<int>(vertices_.size() / 3);
  vertices_.clear();
}

void UiPass::draw(const UiList& ui, glm::ivec2 viewport, TextCache& text,
                  const TextureTable& textures, FrameStats& stats) {
  if (ui.empty() || viewport.x <= 0 || viewport.y <= 0) return;
  stats_ = &stats;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(plain_.id());
  glUniform2f(p_viewport_, static_cast<float>(viewport.x), static_cast<float>(viewport.y));
  glUseProgram(bound_program_ = program_.id());
  glUniform2f(u_viewport_, static_cast<float>(viewport.x), static_cast<float>(viewport.y));
  glUniform1i(u_texture_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  texture_ = white_ = textures[0];
  const glm::vec4 full_uv{0, 0, 1, 1};

  auto resolve = [&](TextureId id) {
    return id < textures.size() && textures[id] ? textures[id] : textures[0];
  };
  auto visit = Overloaded{
      [&](const UiRect& r) { quad(r.rect, r.uv, r.colour, resolve(r.texture)); },
      [&](const UiOutline& o) {
        const Rect& r = o.rect;
        const float t = std::fmin(o.thickness, std::fmin(r.w, r.h) * 0.5f);
        const GLuint white = textures[0];
        quad({r.x, r.y, r.w, t}, full_uv, o.colour, white);
        quad({r.x, r.y + r.h - t, r.w, t}, full_uv, o.colour, white);
        quad({r.x, r.y + t, t, r.h - 2 * t}, full_uv, o.colour, white);
        quad({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, full_uv, o.colour, white);
      },
      [&](const UiText& t) {
        const TextTexture* tex =
            text.get(t.text, t.size, t.bold, t.wrap ? static_cast<int>(t.rect.w) : 0, t.align);
        if (!tex) return;
        const auto w = static_cast<float>(tex->width), h = static_cast<float>(tex->height);
        float x = t.rect.x, y = t.rect.y;
        if (t.align == HAlign::centre) x += (t.rect.w - w) * 0.5f;
        if (t.align == HAlign::right) x += t.rect.w - w;
        if (t.valign == VAlign::middle) y += (t.rect.h - h) * 0.5f;
        if (t.valign == VAlign::bottom) y += t.rect.h - h;
        // Whole pixels keep the glyphs exactly as the font rendered them.
        quad({std::round(x), std::round(y), w, h}, full_uv, t.colour, tex->texture);
      },
      [&](const UiClip& c) {
        flush();
        if (!c.rect) {
          glDisable(GL_SCISSOR_TEST);
          return;
        }
        const Rect& r = *c.rect;
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(std::floor(r.x)),
                  static_cast<GLint>(std::floor(static_cast<float>(viewport.y) - r.y - r.h)),
                  static_cast<GLsizei>(std::ceil(std::fmax(r.w, 0.0f))),
                  static_cast<GLsizei>(std::ceil(std::fmax(r.h, 0.0f))));
      },
  };
  for (const UiItem& item : ui) std::visit(visit, item);
  flush();
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

}  // namespace r20::gl
