/*
 * Keeps meshes and textures in GL and drives a frame through the scene and UI passes. Uploads
 * append to tables whose index is the id, and freeing empties a slot without removing it, so other
 * ids stay valid. begin_frame() only notes the clear; the first of draw_scene(), draw_ui(), a
 * pixel read, finish() or end_frame() uses it up. The passes get the tables, the viewport and the
 * frame's counters from the shared Impl. prepare_ui() belongs between begin_frame() and
 * draw_scene().
 */
#include <epoxy/gl.h>

#include "engine/render/gl/renderer.h"

#include <algorithm>
#include <cstddef>
#include <glm/common.hpp>
#include <stdexcept>

#include "engine/render/gl/image_io.h"
#include "engine/render/gl/scene_pass.h"
#include "engine/render/gl/text_cache.h"
#include "engine/render/gl/ui_pass.h"
#include "engine/render/gl/window.h"
#include "engine/scene/assets.h"

namespace r20::gl {
namespace {

// The vertex as it lies in the vertex buffer. upload_mesh() describes it to GL by offsetof and
// sizeof, so a new field also needs an attribute there and a value in fill().
struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

// Guards what fill() and GL take on trust: fill() reads a normal for each position unchecked, and
// an index past the end would make the GPU read outside the buffer. Normals are required; uvs may
// be left out altogether.
void check_mesh(const Mesh& m) {
  const auto n = m.positions.size();
  if (m.normals.size() != n)
    throw std::invalid_argument("mesh " + m.name + ": " + std::to_string(m.normals.size()) +
                                " normals for " + std::to_string(n) + " positions");
  if (!m.uvs.empty() && m.uvs.size() != n)
    throw std::invalid_argument("mesh " + m.name + ": " + std::to_string(m.uvs.size()) +
                                " uvs for " + std::to_string(n) + " positions");
  for (const auto& sub : m.submeshes) {
    // Checked for each submesh because fill() joins them: lists of 4 and 2 indices add up to a
    // valid 6, but would form a triangle across the boundary.
    if (sub.size() % 3 != 0)
      throw std::invalid_argument("mesh " + m.name + ": index count " +
                                  std::to_string(sub.size()) + " is not a multiple of 3");
    for (auto i : sub)
      if (i >= n)
        throw std::invalid_argument("mesh " + m.name + ": index " + std::to_string(i) +
                                    " past the last of " + std::to_string(n) + " vertices");
  }
}

// Mesa's software renderers: some niceties cost them far more than they give.
bool software_renderer() {
  // glGetString returns null on error; an empty name then counts as hardware.
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string renderer = name ? name : "";
  return renderer.find("llvmpipe") != std::string::npos ||
         renderer.find("softpipe") != std::string::npos ||
         renderer.find("Software") != std::string::npos;
}

}  // namespace

// State behind the public class. Constructing it already queries GL for the renderer's name, so
// the window's context must be current by then.
struct Renderer::Impl {
  Window& window;
  MeshTable meshes{GpuMesh{}};  // slot 0 is never a mesh
  TextureTable textures;        // slot 0: white
  // Runs parallel to `textures`: both grow together, and a freed slot goes back to {0, 0}.
  std::vector<glm::ivec2> texture_sizes;
  std::vector<Vertex> scratch;  // interleaving buffer, reused by uploads
  std::vector<std::uint32_t> indices;
  std::vector<std::uint8_t> pixels;
  // At least 1x1 once begin_frame() has run; pixel reads take their size from it.
  glm::ivec2 viewport{0};
  FrameStats stats;
  ScenePass scene;
  UiPass ui;
  TextCache text;
  float anisotropy = 1.0f;  // 1: off
  unsigned passes = all_passes;
  // The frame's clear, put off until its first drawing to the window: after the shadow map, so
  // that a software driver clears each tile as it draws it instead of in a pass of its own.
  bool clear_pending = false;
  glm::vec4 clear_colour{0.0f};

  // Does nothing after the first call in a frame, so it can stand in front of anything that needs
  // the window cleared. glClear obeys the scissor test and the depth mask, which earlier drawing
  // may have changed, so both are reset first.
  void clear_if_pending() {
    if (!clear_pending) return;
    clear_pending = false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // The alpha passed to begin_frame() is ignored: the window is cleared opaque.
    glClearColor(clear_colour.r, clear_colour.g, clear_colour.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  Impl(Window& w, const RendererOptions& o)
      : window(w), scene(o.shadow_map_size, !software_renderer()), text(o.font_regular, o.font_bold, o.text_cache_entries, o.text_atlas_size) {}

  // `data` has passed check_mesh().
  void fill(GpuMesh& gm, const Mesh& data) {
    // Resizing keeps the capacity, so later uploads of similar size need no new allocation.
    scratch.resize(data.positions.size());
    for (std::size_t i = 0; i < scratch.size(); ++i)
      scratch[i] = {data.positions[i], data.normals[i], data.uvs.empty() ? glm::vec2{0} : data.uvs[i]};
    indices.clear();
    // Indices of every submesh refer to the same vertex array, so they are joined without an
    // offset.
    for (const auto& sub : data.submeshes) indices.insert(indices.end(), sub.begin(), sub.end());
    glBindVertexArray(gm.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
    // glBufferData replaces the storage but keeps the buffer's name. An update may therefore
    // change the vertex count while the attribute setup in the vertex array stays valid.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(Vertex)),
                 scratch.data(), GL_STATIC_DRAW);
    // The index buffer binding is recorded in the bound vertex array, so gm.vao has to be bound
    // before this line and unbound before another index buffer is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    gm.index_count = static_cast<GLsizei>(indices.size());
    glm::vec3 lo{0.0f}, hi{0.0f};
    // Starts at the first vertex so the origin is not drawn into the bounds. An empty mesh keeps
    // zero for both.
    if (!data.positions.empty()) lo = hi = data.positions[0];
    for (const auto& p : data.positions) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    // Along one axis, bounds from -1 to 3 give a centre of 1 and an extent of 2.
    gm.centre = (lo + hi) * 0.5f;
    gm.extent = (hi - lo) * 0.5f;
  }

  GLuint make_texture(int width, int height, const std::uint8_t* rgba,
                      const TextureOptions& options) const {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const GLint wrap = options.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (options.smooth) {
      // Builds the smaller levels from the image just uploaded, so it has to follow glTexImage2D.
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      // Roads are seen at grazing angles; anisotropy keeps their markings from smearing.
      if (anisotropy > 1.0f)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
    } else {
      // GL's default minifying filter expects mipmaps. Without this line the texture would be
      // incomplete, as none are made on this branch.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return tex;
  }

  // Null for slot 0, an id past the end or a freed mesh. The pointer goes stale when an upload
  // grows the table, so don't hold on to it.
  GpuMesh* find_mesh(MeshId id) {
    return id > 0 && id < meshes.size() && meshes[id].vao ? &meshes[id] : nullptr;
  }
};

Renderer::Renderer(Window& window, const RendererOptions& options)
    : impl_(std::make_unique<Impl>(window, options)) {
  // Settled before the first texture is made, because make_texture() reads it. Without the
  // extension it stays at 1, which is off.
  if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
    float most = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
    const bool software = software_renderer();
    const float wanted = options.anisotropy >= 0.0f ? options.anisotropy : (software ? 1.0f : 8.0f);
    // Asking for 16 where the driver allows 8 gives 8. A wish of 0 also means off, since
    // make_texture() acts only above 1.
    impl_->anisotropy = std::min(wanted, most);
  }
  // Slot 0, "no texture", is a white pixel so every item samples something.
  const std::uint8_t white[4] = {255, 255, 255, 255};
  impl_->textures.push_back(impl_->make_texture(1, 1, white, {.smooth = false, .repeat = true}));
  // Recorded as {0, 0} although the pixel is 1x1: slot 0 stands for no texture.
  impl_->texture_sizes.push_back({0, 0});
}

// The body runs before impl_ is destroyed, so the tables are still there to walk. Slots already
// freed hold 0 and are passed over.
Renderer::~Renderer() {
  for (auto& m : impl_->meshes) {
    if (!m.vao) continue;
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    glDeleteVertexArrays(1, &m.vao);
  }
  for (GLuint t : impl_->textures)
    if (t) glDeleteTextures(1, &t);
}

MeshId Renderer::upload_mesh(const Mesh& mesh) {
  check_mesh(mesh);  // before any GL object exists, so a bad mesh leaks nothing
  GpuMesh gm;
  glGenVertexArrays(1, &gm.vao);
  glGenBuffers(1, &gm.vbo);
  glGenBuffers(1, &gm.ebo);
  glBindVertexArray(gm.vao);
  // glVertexAttribPointer captures the buffer bound at the time of the call, so the vertex buffer
  // must be bound before the attributes are described. This is done once per mesh; updates only
  // refill the buffers.
  glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glBindVertexArray(0);
  impl_->fill(gm, mesh);
  impl_->meshes.push_back(gm);
  return static_cast<MeshId>(impl_->meshes.size() - 1);
}

void Renderer::update_mesh(MeshId id, const Mesh& mesh) {
  GpuMesh* gm = impl_->find_mesh(id);
  if (!gm) throw std::invalid_argument("update_mesh: no mesh " + std::to_string(id));
  // Checked before fill() touches anything, so a rejected mesh leaves the old contents and
  // revision as they were.
  check_mesh(mesh);
  impl_->fill(*gm, mesh);
  ++gm->revision;
}

void Renderer::free_mesh(MeshId id) {
  GpuMesh* gm = impl_->find_mesh(id);
  // Unlike update_mesh(), an unknown id is ignored, so freeing twice does no harm. The emptied
  // slot stays in the table, which keeps its id from being handed out again.
  if (!gm) return;
  glDeleteBuffers(1, &gm->vbo);
  glDeleteBuffers(1, &gm->ebo);
  glDeleteVertexArrays(1, &gm->vao);
  *gm = GpuMesh{};
}

TextureId Renderer::upload_texture(int width, int height, const std::uint8_t* rgba,
                                   const TextureOptions& options) {
  // Only the obvious mistakes can be caught here: the caller must make sure that `rgba` holds
  // width * height * 4 bytes.
  if (width <= 0 || height <= 0 || !rgba)
    throw std::invalid_argument("upload_texture: empty image " + std::to_string(width) + "x" +
                                std::to_string(height));
  impl_->textures.push_back(impl_->make_texture(width, height, rgba, options));
  impl_->texture_sizes.push_back({width, height});
  return static_cast<TextureId>(impl_->textures.size() - 1);
}

TextureId Renderer::load_texture_png(const std::string& path, const TextureOptions& options) {
  // Throws before a texture exists, so a bad file leaves the tables unchanged.
  const Image img = load_png(path);
  return upload_texture(img.width, img.height, img.rgba.data(), options);
}

void Renderer::free_texture(TextureId id) {
  // Id 0 is refused because items without a texture sample that white pixel.
  if (id == 0 || id >= impl_->textures.size() || !impl_->textures[id]) return;
  glDeleteTextures(1, &impl_->textures[id]);
  impl_->textures[id] = 0;
  impl_->texture_sizes[id] = {0, 0};
}

glm::ivec2 Renderer::texture_size(TextureId id) const {
  return id > 0 && id < impl_->texture_sizes.size() ? impl_->texture_sizes[id] : glm::ivec2{0};
}

void Renderer::begin_frame(int width, int height, glm::vec4 clear_colour) {
  // A size of zero or less becomes 1, so the viewport and the read-back buffers are never empty.
  impl_->viewport = {std::max(width, 1), std::max(height, 1)};
  impl_->stats = {};
  impl_->text.release_retired();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, impl_->viewport.x, impl_->viewport.y);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  impl_->clear_pending = true;
  impl_->clear_colour = clear_colour;
}

void Renderer::prepare_ui(const UiList& ui) { impl_->ui.prepare(ui, impl_->text); }

void Renderer::draw_scene(const SceneView& view) {
  // Hands the clear over to the scene pass. Null says it has already been used up, as for a second
  // scene in the same frame.
  const glm::vec4* clear = impl_->clear_pending ? &impl_->clear_colour : nullptr;
  // Lowered here so that a later draw_ui() or end_frame() does not wipe out the scene.
  impl_->clear_pending = false;
  impl_->scene.draw(view, impl_->viewport, impl_->meshes, impl_->textures, impl_->stats,
                    impl_->passes, clear);
}

void Renderer::draw_ui(const UiList& ui) {
  // Comes before the pass check, so the window is cleared even when the UI is switched off.
  impl_->clear_if_pending();
  if (!(impl_->passes & pass_ui)) return;
  impl_->ui.draw(ui, impl_->viewport, impl_->text, impl_->textures, impl_->stats);
}

void Renderer::read_pixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
  impl_->clear_if_pending();
  width = impl_->viewport.x;
  height = impl_->viewport.y;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  auto& raw = impl_->pixels;
  raw.resize(row * static_cast<std::size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  // GL's first row is the bottom one; hand rows out top first, like the UI's coordinates.
  rgba.resize(raw.size());
  // With a height of 3, output row 0 is copied from raw row 2, row 1 from row 1 and row 2 from row
  // 0.
  for (int y = 0; y < height; ++y)
    std::copy_n(raw.data() + static_cast<std::size_t>(height - 1 - y) * row, row,
                rgba.data() + static_cast<std::size_t>(y) * row);
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

void Renderer::read_pixels_png(const std::string& path) {
  impl_->clear_if_pending();
  const int w = impl_->viewport.x, h = impl_->viewport.y;
  auto& raw = impl_->pixels;
  raw.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  // Alpha is every fourth byte, starting at 3. The rows stay bottom up, as write_png() flips them,
  // which saves the second buffer read_pixels() needs.
  for (std::size_t i = 3; i < raw.size(); i += 4) raw[i] = 255;
  write_png(path, w, h, raw.data(), /*bottom_up=*/true);
}

void Renderer::end_frame() {
  // A frame in which nothing was drawn still shows its clear colour.
  impl_->clear_if_pending();
  impl_->window.swap();
}

void Renderer::finish() {
  // The postponed clear is part of the frame's work, so it is issued before waiting.
  impl_->clear_if_pending();
  glFinish();
}

glm::ivec2 Renderer::measure_text(const std::string& text, int size, bool bold, int wrap_width) {
  const TextTexture* t = impl_->text.get(text, size, bold, wrap_width, HAlign::left);
  return t ? glm::ivec2{t->width, t->height} : glm::ivec2{0};
}

// Bits that name no pass are dropped.
void Renderer::set_passes(unsigned passes) { impl_->passes = passes & all_passes; }

// Refers to the live counters, which begin_frame() resets: copy them to compare frames.
const FrameStats& Renderer::frame_stats() const { return impl_->stats; }

const TextCacheStats& Renderer::text_stats() const { return impl_->text.stats(); }

}  // namespace r20::gl
