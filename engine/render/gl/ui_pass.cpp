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

// Colours arrive premultiplied by their alpha, and the blend adds them over what the frame
// keeps: one multiply a pixel less for the software renderer than the usual alpha blend.
//
// What the overlay costs that renderer grows with the area it covers: about 30 instructions a
// pixel for a see-through panel, nearly three times that for text in its thin quads (a
// quarter of it the texture read). Measured and found no cheaper, or dearer: a constant
// colour in the shader, other blend functions or a colour mask, texelFetch or textureLod for
// the text, one triangle under a scissor instead of two, text quads widened to whole 4x4
// blocks, fewer and wider pieces of text, and labels drawn in one layer with the panel
// beneath them (the panel cut round them): the cuts cost more than the layer saves.

// Panels and bars sample nothing: a software driver saves a texture read on every pixel.
const char* kPlainFragment = R"(in vec2 v_uv;
flat in vec4 v_colour;
out vec4 o_colour;
void main() { o_colour = v_colour; }
)";

// Text: the atlas holds coverage only.
const char* kTextFragment = R"(in vec2 v_uv;
flat in vec4 v_colour;
uniform sampler2D u_texture;
out vec4 o_colour;
void main() { o_colour = v_colour * texture(u_texture, v_uv).r; }
)";

// Pictures keep straight alpha, as their files have it.
const char* kPictureFragment = R"(in vec2 v_uv;
flat in vec4 v_colour;
uniform sampler2D u_texture;
out vec4 o_colour;
void main() {
  vec4 t = texture(u_texture, v_uv);
  o_colour = v_colour * vec4(t.rgb * t.a, t.a);
}
)";

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;  // clang 14 needs the guide

// Whether two quads could share a pixel; a hair of margin, so that quads which only touch
// keep their order too.
bool overlap(const Rect& a, const Rect& b) {
  constexpr float m = 1.0f / 16.0f;
  return a.x < b.x + b.w + m && b.x < a.x + a.w + m && a.y < b.y + b.h + m && b.y < a.y + a.h + m;
}

Rect cover(const Rect& a, const Rect& b) {
  const float x0 = std::fmin(a.x, b.x), y0 = std::fmin(a.y, b.y);
  const float x1 = std::fmax(a.x + a.w, b.x + b.w), y1 = std::fmax(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

UiPass::UiPass()
    : plain_("ui plain", kVertex, kPlainFragment),
      text_("ui text", kVertex, kTextFragment),
      picture_("ui picture", kVertex, kPictureFragment) {
  const Program* programs[3] = {&plain_, &text_, &picture_};
  for (int i = 0; i < 3; ++i) {
    viewport_[i] = programs[i]->uniform("u_viewport");
    if (i > 0) {
      glUseProgram(programs[i]->id());
      glUniform1i(programs[i]->uniform("u_texture"), 0);
    }
  }
  glUseProgram(0);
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

void UiPass::quad(const Rect& r, glm::vec4 uv, glm::vec4 colour, Kind kind, GLuint texture) {
  if (r.w <= 0.0f || r.h <= 0.0f || colour.a <= 0.0f) return;
  const auto index = static_cast<std::uint32_t>(quads_.size());
  quads_.push_back({r, kind, texture, uv, glm::vec4(glm::vec3(colour) * colour.a, colour.a)});
  // The latest draw of the same kind that no later draw overlaps takes it: everything it must
  // cover is drawn before it, and nothing it covers is drawn after.
  for (std::size_t b = live_batches_; b-- > 0;) {
    Batch& batch = batches_[b];
    if (batch.kind == kind && batch.texture == texture) {
      batch.quads.push_back(index);
      batch.bounds = cover(batch.bounds, r);
      return;
    }
    if (!overlap(batch.bounds, r)) continue;
    bool clear = true;
    for (std::uint32_t q : batch.quads)
      if (overlap(quads_[q].rect, r)) {
        clear = false;
        break;
      }
    if (!clear) break;
  }
  if (live_batches_ == batches_.size()) batches_.emplace_back();
  Batch& batch = batches_[live_batches_++];
  batch.kind = kind;
  batch.texture = texture;
  batch.bounds = r;
  batch.quads.clear();
  batch.quads.push_back(index);
}

void UiPass::flush() {
  if (quads_.empty()) return;
  vertices_.clear();
  for (std::size_t b = 0; b < live_batches_; ++b)
    for (std::uint32_t q : batches_[b].quads) {
      const Quad& d = quads_[q];
      const Rect& r = d.rect;
      const Vertex tl{{r.x, r.y}, {d.uv.x, d.uv.y}, d.colour};
      const Vertex bl{{r.x, r.y + r.h}, {d.uv.x, d.uv.w}, d.colour};
      const Vertex br{{r.x + r.w, r.y + r.h}, {d.uv.z, d.uv.w}, d.colour};
      const Vertex tr{{r.x + r.w, r.y}, {d.uv.z, d.uv.y}, d.colour};
      vertices_.insert(vertices_.end(), {tl, bl, br, tl, br, tr});
    }
  // Orphan and refill: the driver need not wait for last frame's draw to finish.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);
  GLint first = 0;
  GLuint bound = 0;
  for (std::size_t b = 0; b < live_batches_; ++b) {
    const Batch& batch = batches_[b];
    const Program& p = batch.kind == Kind::plain  ? plain_
                       : batch.kind == Kind::text ? text_
                                                  : picture_;
    if (p.id() != bound) glUseProgram(bound = p.id());
    if (batch.kind != Kind::plain) glBindTexture(GL_TEXTURE_2D, batch.texture);
    const auto count = static_cast<GLsizei>(batch.quads.size() * 6);
    glDrawArrays(GL_TRIANGLES, first, count);
    first += count;
    ++stats_->draw_calls;
    stats_->triangles += count / 3;
  }
  quads_.clear();
  live_batches_ = 0;
}

void UiPass::prepare(const UiList& ui, TextCache& text) const {
  std::size_t labels = 0;
  for (const UiItem& item : ui) labels += std::holds_alternative<UiText>(item) ? 1 : 0;
  // A cache too small for the frame's labels renders them again as they are drawn in any case.
  if (labels > text.capacity()) return;
  for (const UiItem& item : ui)
    if (const auto* t = std::get_if<UiText>(&item))
      text.prepare(t->text, t->size, t->bold, t->wrap ? static_cast<int>(t->rect.w) : 0, t->align);
}

void UiPass::draw(const UiList& ui, glm::ivec2 viewport, TextCache& text,
                  const TextureTable& textures, FrameStats& stats) {
  if (ui.empty() || viewport.x <= 0 || viewport.y <= 0) return;
  stats_ = &stats;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const Program* programs[3] = {&plain_, &text_, &picture_};
  for (int i = 0; i < 3; ++i) {
    glUseProgram(programs[i]->id());
    glUniform2f(viewport_[i], static_cast<float>(viewport.x), static_cast<float>(viewport.y));
  }
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const glm::vec4 full_uv{0, 0, 1, 1};
  const GLuint white = textures[0];

  auto visit = Overloaded{
      [&](const UiRect& r) {
        const GLuint t = r.texture < textures.size() ? textures[r.texture] : 0;
        if (!t || t == white) quad(r.rect, r.uv, r.colour, Kind::plain, 0);
        else quad(r.rect, r.uv, r.colour, Kind::picture, t);
      },
      [&](const UiOutline& o) {
        const Rect& r = o.rect;
        const float t = std::fmin(o.thickness, std::fmin(r.w, r.h) * 0.5f);
        quad({r.x, r.y, r.w, t}, full_uv, o.colour, Kind::plain, 0);
        quad({r.x, r.y + r.h - t, r.w, t}, full_uv, o.colour, Kind::plain, 0);
        quad({r.x, r.y + t, t, r.h - 2 * t}, full_uv, o.colour, Kind::plain, 0);
        quad({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, full_uv, o.colour, Kind::plain, 0);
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
        x = std::round(x);
        y = std::round(y);
        for (const TextPiece& p : tex->pieces)
          quad({x + static_cast<float>(p.rect.x), y + static_cast<float>(p.rect.y),
                static_cast<float>(p.rect.w), static_cast<float>(p.rect.h)},
               p.uv, t.colour, Kind::text, tex->texture);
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
