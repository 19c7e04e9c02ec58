// The GL drawing backend: real frames of the engine's own meshes drawn through an offscreen
// OpenGL context and read back pixel by pixel. Colours are checked with a small
// tolerance: software and hardware drivers round differently.
#include <epoxy/gl.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl/image_io.h"
#include "engine/render/gl/renderer.h"
#include "engine/render/gl/scene_pass.h"
#include "engine/render/gl/window.h"
#include "engine/render/gpu_cache.h"
#include "engine/scene/primitives.h"

namespace {

using namespace r20::gl;

// The engine's own shapes, uploaded as every scene gets them.
r20::Mesh shape(const char* kind) { return *r20::make_primitive_mesh(kind); }

TEST(RenderGlImages, PngRoundTripKeepsRowOrder) {
  const std::string path = testing::TempDir() + "r20_png_round_trip-" + std::to_string(getpid()) + ".png";
  // Two rows: red on top, blue below; written bottom-up it must read back swapped.
  const std::uint8_t rows[] = {255, 0, 0, 255, 0, 0, 255, 255};
  write_png(path, 1, 2, rows, /*bottom_up=*/false);
  EXPECT_EQ(load_png(path).rgba, std::vector<std::uint8_t>(rows, rows + 8));
  write_png(path, 1, 2, rows, /*bottom_up=*/true);
  const std::vector<std::uint8_t> flipped{0, 0, 255, 255, 255, 0, 0, 255};
  EXPECT_EQ(load_png(path).rgba, flipped);
  std::filesystem::remove(path);
  EXPECT_THROW(load_png(path), std::runtime_error);
}

// ---------------------------------------------------------------- real frames

constexpr int kWidth = 320, kHeight = 180;
const glm::vec4 kClear{0, 0, 1, 1};

class RenderGl : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);  // keep what the test runner chose
    try {
      window_ = std::make_unique<Window>(WindowOptions{.title = "render test",
                                                       .width = kWidth,
                                                       .height = kHeight,
                                                       .resizable = false,
                                                       .vsync = false,
                                                       .hidden = true});
      renderer_ = std::make_unique<Renderer>(*window_);
    } catch (const std::exception& e) {
      why_not_ = e.what();
      renderer_.reset();
      window_.reset();
    }
  }
  static void TearDownTestSuite() {
    renderer_.reset();
    window_.reset();
  }
  void SetUp() override {
    if (!renderer_) GTEST_SKIP() << "no GL device: " << why_not_;
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  void TearDown() override {
    if (renderer_) {
      EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
  }

  Renderer& r() { return *renderer_; }

  // Draws one frame and keeps its pixels.
  void frame(const SceneView* scene, const UiList* ui, Renderer* with = nullptr) {
    Renderer& rr = with ? *with : r();
    rr.begin_frame(kWidth, kHeight, kClear);
    if (scene) rr.draw_scene(*scene);
    if (ui) rr.draw_ui(*ui);
    int w = 0, h = 0;
    rr.read_pixels(pixels_, w, h);
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    rr.end_frame();
  }
  glm::ivec3 pixel(int x, int y) const {
    const auto* p =
        &pixels_[(static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4];
    return {p[0], p[1], p[2]};
  }
  static void expect_colour(glm::ivec3 got, glm::vec3 want, int tolerance = 2) {
    const glm::ivec3 w{glm::round(want * 255.0f)};
    EXPECT_TRUE(std::abs(got.r - w.r) <= tolerance && std::abs(got.g - w.g) <= tolerance &&
                std::abs(got.b - w.b) <= tolerance)
        << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << w.r << ", " << w.g
        << ", " << w.b << ")";
  }
  // Bounding box of the near-white pixels inside `r` (x0, y0, x1, y1), or x0 = -1 if none.
  glm::ivec4 white_box(const Rect& rc) const {
    glm::ivec4 box{-1, -1, -1, -1};
    for (int y = static_cast<int>(rc.y); y < static_cast<int>(rc.y + rc.h); ++y)
      for (int x = static_cast<int>(rc.x); x < static_cast<int>(rc.x + rc.w); ++x) {
        const glm::ivec3 p = pixel(x, y);
        if (p.r < 200 || p.g < 200) continue;
        if (box.x < 0) box = {x, y, x, y};
        box = {std::min(box.x, x), std::min(box.y, y), std::max(box.z, x), std::max(box.w, y)};
      }
    return box;
  }

  // A camera on +z looking at the origin (world x runs to the left on screen in the game's
  // left-handed world), and a square facing it that fills the view.
  static SceneView facing_camera() {
    SceneView v;
    v.camera.view = glm::lookAtLH(glm::vec3{0, 0, 3}, glm::vec3{0, 0, 0}, glm::vec3{0, 1, 0});
    v.light = {.direction = {0, 0, -1}, .colour = glm::vec3{0.6f}, .ambient = glm::vec3{0.2f}};
    return v;
  }
  static glm::mat4 square_at(float z, float size) {
    return glm::scale(glm::translate(glm::mat4{1.0f}, {0, 0, z}), {size, size, 1});
  }

  static std::unique_ptr<Window> window_;
  static std::unique_ptr<Renderer> renderer_;
  static std::string why_not_;
  std::vector<std::uint8_t> pixels_;
};

std::unique_ptr<Window> RenderGl::window_;
std::unique_ptr<Renderer> RenderGl::renderer_;
std::string RenderGl::why_not_;

TEST_F(RenderGl, RedBoxAndWhiteText) {
  SceneView scene;
  scene.camera.view = glm::lookAtLH(glm::vec3{0, 1, 4}, glm::vec3{0, 0, 0}, glm::vec3{0, 1, 0});
  scene.light = {
      .direction = {-0.3f, -1, -0.5f}, .colour = glm::vec3{0.8f}, .ambient = glm::vec3{0.3f}};
  scene.items.push_back({r().upload_mesh(shape("box")), glm::mat4{1.0f}, {1, 0, 0, 1}});
  const Rect label{8, 8, 80, 40};
  UiList ui{UiText{"42", label, 28, {1, 1, 1, 1}, HAlign::centre}};
  frame(&scene, &ui);

  const glm::ivec3 centre = pixel(kWidth / 2, kHeight / 2);
  EXPECT_GT(centre.r, 120);
  EXPECT_LT(centre.g, 30);
  EXPECT_LT(centre.b, 30);
  expect_colour(pixel(kWidth - 1, kHeight - 1), kClear);
  const glm::ivec4 text = white_box(label);
  ASSERT_GE(text.x, 0) << "no near-white pixels in the label";
  EXPECT_GT(text.z - text.x, 20);  // two digits at 28 px
  EXPECT_GT(text.w - text.y, 14);
  EXPECT_EQ(r().frame_stats().draw_calls, 2);  // the box, then one batch of overlay
}

// The scene's programs are built as they are first drawn with, some only in a rare moment of
// play (a textured fire out of the shadows' reach, say): every one of them must build.
TEST_F(RenderGl, EveryWayOfShadingBuilds) {
  ScenePass pass(64, false);
  for (int i = 0; i < ScenePass::kShadings; ++i) {
    SCOPED_TRACE(i);
    GLuint id = 0;
    EXPECT_NO_THROW(id = pass.shading_program(i).id());
    EXPECT_NE(id, 0u);
  }
}

TEST_F(RenderGl, ShadingFollowsTheLight) {
  // Grey 0.5 lit by ambient 0.2 plus 0.6 times the cosine between the face and the light.
  const struct {
    const char* name;
    glm::vec3 light_direction;
    bool unlit;
    float want;
  } cases[] = {
      {"head-on", {0, 0, -1}, false, 0.5f * (0.2f + 0.6f)},
      {"at 60 degrees", {0, -std::sqrt(3.0f), -1}, false, 0.5f * (0.2f + 0.3f)},
      {"from behind", {0, 0, 1}, false, 0.5f * 0.2f},
      {"unlit ignores it", {0, 0, 1}, true, 0.5f},
  };
  const MeshId square = r().upload_mesh(shape("quad"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneView v = facing_camera();
    v.light.direction = c.light_direction;
    v.items.push_back({square, square_at(0, 10), {0.5f, 0.5f, 0.5f, 1}, 0, c.unlit});
    frame(&v, nullptr);
    expect_colour(pixel(kWidth / 2, kHeight / 2), glm::vec3{c.want});
  }
  r().free_mesh(square);
}

// Lit and unlit items share a program, patterns and pictures too: an unlit one shows its colour
// as it is even when it follows a lit one, and the lit one takes the light (from behind here: the
// ambient's 0.2 alone).
TEST_F(RenderGl, UnlitItemsKeepTheirColoursBesideLitOnes) {
  const std::uint8_t white[] = {255, 255, 255, 255};
  const TextureId tex = r().upload_texture(1, 1, white, {.smooth = false});
  const struct {
    const char* name;
    Surface surface;
    TextureId texture;
  } cases[] = {
      {"plain", Surface::plain, 0},      {"a picture", Surface::plain, tex},
      {"road", Surface::road, 0},        {"grass", Surface::grass, 0},
      {"verge", Surface::verge, 0},      {"water", Surface::water, 0},
  };
  const MeshId square = r().upload_mesh(shape("quad"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    glm::ivec3 seen[2];
    for (const bool unlit : {true, false}) {
      SceneView v = facing_camera();
      v.light.direction = {0, 0, 1};
      v.items.push_back({square, square_at(0, 10), {0.8f, 0.6f, 0.4f, 1}, c.texture, unlit, c.surface});
      // A lit item of the same kind drawn first, in a corner.
      v.items.push_back({square, glm::translate(square_at(0.5f, 0.2f), {4, 4, 0}), {1, 1, 1, 1},
                         c.texture, false, c.surface});
      frame(&v, nullptr);
      seen[unlit ? 0 : 1] = pixel(kWidth / 2, kHeight / 2);
    }
    const glm::ivec3 as_is = seen[0], lit = seen[1];
    EXPECT_GT(as_is.r, 60) << "the unlit item came out dark";
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(lit[k], 0.2f * static_cast<float>(as_is[k]), 2.0f) << k;
  }
  r().free_mesh(square);
  r().free_texture(tex);
}

TEST_F(RenderGl, FogFadesWithDistance) {
  const struct {
    float distance;
    glm::vec3 want;
  } cases[] = {{5, {1, 0, 0}}, {15, {0.5f, 0.5f, 0}}, {30, {0, 1, 0}}};
  const MeshId square = r().upload_mesh(shape("quad"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    SceneView v = facing_camera();
    v.fog = {.enabled = true, .colour = {0, 1, 0}, .start = 10, .end = 20};
    v.items.push_back({square, square_at(3 - c.distance, 3 * c.distance), {1, 0, 0, 1}, 0, true});
    frame(&v, nullptr);
    expect_colour(pixel(kWidth / 2, kHeight / 2), c.want);
  }
  r().free_mesh(square);
}

// Items wholly nearer than where the fog starts are drawn without it; a long one whose middle is
// near the camera still reaches into the fog, so its far end must fade (the bounds are scaled
// with the item, not the mesh's own).
TEST_F(RenderGl, FogReachesTheFarEndOfANearItem) {
  const MeshId ground = r().upload_mesh(shape("plane"));
  SceneView v;
  v.camera.view = glm::lookAtLH(glm::vec3{0, 1, 0}, glm::vec3{0, 1, 10}, glm::vec3{0, 1, 0});
  v.fog = {.enabled = true, .colour = {0, 1, 0}, .start = 10, .end = 20};
  const glm::mat4 strip = glm::scale(glm::translate(glm::mat4{1.0f}, {0, 0, 4}), {20, 1, 200});
  v.items.push_back({ground, strip, {1, 0, 0, 1}, 0, true});
  frame(&v, nullptr);
  expect_colour(pixel(kWidth / 2, kHeight - 3), {1, 0, 0});      // the ground 2 m ahead
  expect_colour(pixel(kWidth / 2, kHeight / 2 + 4), {0, 1, 0});  // some 40 m on: all fog
  r().free_mesh(ground);
}

TEST_F(RenderGl, SeeThroughItemsBlendAfterTheOpaqueFarToNear) {
  // Listed in the worst order: near before far, see-through before opaque.
  const struct {
    const char* name;
    std::vector<std::pair<float, glm::vec4>> squares;  // z, colour
    glm::vec3 want;
  } cases[] = {
      {"half green over red", {{0.5f, {0, 1, 0, 0.5f}}, {0, {1, 0, 0, 1}}}, {0.5f, 0.5f, 0}},
      {"near green, far red, clear behind",
       {{0.5f, {0, 1, 0, 0.5f}}, {0, {1, 0, 0, 0.5f}}},
       {0.25f, 0.5f, 0.25f}},
      {"opaque in front hides the see-through",
       {{0, {0, 1, 0, 0.5f}}, {0.5f, {1, 1, 1, 1}}},
       {1, 1, 1}},
  };
  const MeshId square = r().upload_mesh(shape("quad"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneView v = facing_camera();
    for (const auto& [z, colour] : c.squares)
      v.items.push_back({square, square_at(z, 10), colour, 0, true});
    frame(&v, nullptr);
    expect_colour(pixel(kWidth / 2, kHeight / 2), c.want);
  }
  r().free_mesh(square);
}

TEST_F(RenderGl, MirroredModelsAreNotTurnedInsideOut) {
  const MeshId cube = r().upload_mesh(shape("box"));
  glm::ivec3 seen[2];
  for (int mirrored = 0; mirrored < 2; ++mirrored) {
    SceneView v = facing_camera();
    v.items.push_back({cube,
                       glm::scale(glm::mat4{1.0f}, {mirrored ? -1.0f : 1.0f, 1, 1}),
                       {0.5f, 0.5f, 0.5f, 1}});
    frame(&v, nullptr);
    seen[mirrored] = pixel(kWidth / 2, kHeight / 2);
  }
  expect_colour(seen[0], glm::vec3{0.4f});  // the lit front face
  EXPECT_EQ(seen[1], seen[0]);
  r().free_mesh(cube);
}

TEST_F(RenderGl, MeshesUpdateAndFree) {
  const MeshId id = r().upload_mesh(shape("quad"));
  SceneView v = facing_camera();
  v.items.push_back({id, square_at(0, 10), {1, 1, 0, 1}, 0, true});
  frame(&v, nullptr);
  expect_colour(pixel(kWidth / 2, kHeight / 2), {1, 1, 0});

  // Replace it by a square off to the right: the centre shows the clear colour again.
  r20::Mesh moved = shape("quad");
  for (auto& p : moved.positions) p.x -= 0.6f;  // times the model's 10: from x = -1 to -11
  r().update_mesh(id, moved);
  frame(&v, nullptr);
  expect_colour(pixel(kWidth / 2, kHeight / 2), kClear);
  expect_colour(pixel(kWidth - 2, kHeight / 2), {1, 1, 0});

  r().free_mesh(id);
  frame(&v, nullptr);
  EXPECT_EQ(r().frame_stats().skipped_items, 1);
  EXPECT_EQ(r().frame_stats().draw_calls, 0);
  expect_colour(pixel(kWidth - 2, kHeight / 2), kClear);
  EXPECT_THROW(r().update_mesh(id, shape("quad")), std::invalid_argument);
  EXPECT_NE(r().upload_mesh(shape("quad")), id);  // a freed id never comes back
}

TEST_F(RenderGl, MalformedMeshesAreRefused) {
  r20::Mesh past_end = shape("quad");
  past_end.submeshes[0].back() = 99;
  r20::Mesh short_normals = shape("quad");
  short_normals.normals.pop_back();
  r20::Mesh no_normals = shape("quad");
  no_normals.normals.clear();
  r20::Mesh odd_indices = shape("quad");
  odd_indices.submeshes[0].pop_back();
  for (const r20::Mesh* m : {&past_end, &short_normals, &no_normals, &odd_indices})
    EXPECT_THROW(r().upload_mesh(*m), std::invalid_argument);
}

// Every submesh draws, in one index list.
TEST_F(RenderGl, SubmeshesDrawTogether) {
  r20::Mesh two = shape("quad");
  two.submeshes.push_back({two.submeshes[0].begin() + 3, two.submeshes[0].end()});
  two.submeshes[0].resize(3);
  SceneView v = facing_camera();
  v.items.push_back({r().upload_mesh(two), square_at(0, 10), {1, 1, 0, 1}, 0, true});
  frame(&v, nullptr);
  expect_colour(pixel(kWidth / 2 - 5, kHeight / 2 - 5), {1, 1, 0});
  expect_colour(pixel(kWidth / 2 + 5, kHeight / 2 + 5), {1, 1, 0});
  EXPECT_EQ(r().frame_stats().triangles, 2);
}

// The sky fills every pixel nothing else covers, whatever the far plane, and never covers
// what is drawn.
TEST_F(RenderGl, SkyFillsWhatNothingCovers) {
  SceneView v = facing_camera();
  v.camera.far_plane = 5.0f;  // the square at 3 m is inside, the sky is never cut
  v.sky = {.enabled = true, .top = {0.1f, 0.2f, 0.9f}, .horizon = {0.8f, 0.8f, 0.8f}};
  v.items.push_back({r().upload_mesh(shape("quad")), square_at(0, 1), {1, 0, 0, 1}, 0, true});
  frame(&v, nullptr);
  expect_colour(pixel(kWidth / 2, kHeight / 2), {1, 0, 0});
  // Looking level: the edges of the view show the horizon's colour, not the clear colour.
  expect_colour(pixel(4, kHeight / 2), {0.8f, 0.8f, 0.8f}, 12);
  v.camera.view = glm::lookAtLH(glm::vec3{0, 0, 0}, glm::vec3{0, 1, 0}, glm::vec3{0, 0, 1});
  v.items.clear();
  frame(&v, nullptr);
  expect_colour(pixel(kWidth / 2, kHeight / 2), {0.1f, 0.2f, 0.9f}, 6);  // straight up: the top
}

// Below the horizon the sky is the fog's colour (the pass clears to it and draws the gradient
// only above the horizon): whichever way the camera looks or leans, each part of the screen gets
// its own, and nothing shows the clear colour.
TEST_F(RenderGl, SkyAboveTheHorizonFogBelowIt) {
  SceneView v;
  v.light = {.direction = {0, -1, 0}, .colour = glm::vec3{0.0f}, .ambient = glm::vec3{0.2f}};
  v.sky = {.enabled = true, .top = {0, 1, 0}, .horizon = {1, 1, 0}};
  v.fog = {.enabled = true, .colour = {1, 0, 0}, .start = 10, .end = 100};
  const glm::vec3 fog{1, 0, 0};
  const float lean = glm::radians(45.0f);  // the horizon then crosses the top and bottom edges
  const struct {
    const char* name;
    glm::vec3 forward, up;
    bool top_left, top_right, bottom_left, bottom_right, centre;  // above the horizon
  } cases[] = {
      {"level", {0, 0, 1}, {0, 1, 0}, true, true, false, false, false},
      {"looking down", {0, -1.7f, 1}, {0, 1, 0}, false, false, false, false, false},
      {"looking up", {0, 1.7f, 1}, {0, 1, 0}, true, true, true, true, true},
      {"leaning", {0, 0.1f, 1}, {std::sin(lean), std::cos(lean), 0}, true, false, true, false, true},
      {"leaning the other way", {0, 0.1f, 1}, {-std::sin(lean), std::cos(lean), 0}, false, true, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    v.camera.view = glm::lookAtLH(glm::vec3{0}, c.forward, c.up);
    frame(&v, nullptr);
    const struct {
      glm::ivec2 at;
      bool above;
    } spots[] = {{{6, 6}, c.top_left},
                 {{kWidth - 7, 6}, c.top_right},
                 {{6, kHeight - 7}, c.bottom_left},
                 {{kWidth - 7, kHeight - 7}, c.bottom_right},
                 {{kWidth / 2, kHeight / 2}, c.centre}};
    for (const auto& s : spots) {
      SCOPED_TRACE(testing::Message() << "pixel " << s.at.x << ", " << s.at.y);
      const glm::ivec3 p = pixel(s.at.x, s.at.y);
      if (s.above) {  // the gradient from the horizon's yellow to the top's green
        EXPECT_GT(p.g, 100);
        EXPECT_LT(p.b, 10);
      } else {
        expect_colour(p, fog);
      }
    }
  }
}

// Looking at the sun: its small disc at the centre, a soft glow about it, and around it the same
// gradient and glow as the sky's formula gives for each pixel's direction, although the sky is
// worked out only at the corners of a dome and interpolated between them.
TEST_F(RenderGl, SunShowsAsADiscInTheSkysGradient) {
  const glm::vec3 to_light = glm::normalize(glm::vec3{0.3f, 0.5f, 1.0f});
  SceneView v;
  v.light = {.direction = -to_light, .colour = {1.0f, 0.9f, 0.5f}, .ambient = glm::vec3{0.2f}};
  v.sky = {.enabled = true, .top = {0.1f, 0.2f, 0.6f}, .horizon = {0.5f, 0.6f, 0.7f}};
  v.camera.view = glm::lookAtLH(glm::vec3{0}, to_light, glm::vec3{0, 1, 0});
  frame(&v, nullptr);
  const glm::mat4 to_world = glm::inverse(
      v.camera.projection(static_cast<float>(kWidth) / kHeight) * v.camera.view);
  const auto dir = [&](int x, int y) {
    const glm::vec4 far = to_world * glm::vec4{(x + 0.5f) / kWidth * 2.0f - 1.0f,
                                               1.0f - (y + 0.5f) / kHeight * 2.0f, 1.0f, 1.0f};
    return glm::normalize(glm::vec3(far) / far.w);
  };
  const auto sky = [&](glm::vec3 d, bool disc) {
    const float near = glm::smoothstep(0.0f, 0.12f, d.y), s = std::max(glm::dot(d, to_light), 0.0f);
    glm::vec3 c = v.sky.horizon + (v.sky.top - v.sky.horizon) * (near * std::sqrt(d.y));
    c += v.light.colour * (0.18f * std::pow(s, 12.0f) + (disc ? 1.2f * std::pow(s, 1024.0f) : 0.0f));
    return glm::min(c, glm::vec3{1.0f});
  };
  const int cx = kWidth / 2, cy = kHeight / 2;
  expect_colour(pixel(cx, cy), glm::vec3{1.0f});
  for (int k = 1; k <= 8; ++k) {  // from the edge of the disc out past the square it is drawn on
    for (const glm::ivec2 at : {glm::ivec2{cx + 3 * k, cy}, glm::ivec2{cx, cy + 3 * k}, glm::ivec2{cx - 4 * k, cy - 2 * k}}) {
      SCOPED_TRACE(testing::Message() << "pixel " << at.x << ", " << at.y);
      expect_colour(pixel(at.x, at.y), sky(dir(at.x, at.y), true), 3);
    }
  }
  const glm::ivec3 edge = pixel(cx + 3, cy);  // the disc still shows there
  const glm::ivec3 without{glm::round(sky(dir(cx + 3, cy), false) * 255.0f)};
  EXPECT_GT(edge.b, without.b + 20);
}

// The sky is worked out at the corners of a dome and interpolated between them; whichever way
// the camera looks and wherever the sun stands, every pixel of it stays within a few 255ths of
// what the sky's formula gives for that pixel's own direction.
TEST_F(RenderGl, SkyStaysCloseToItsFormulaEverywhere) {
  SceneView v;
  v.sky = {.enabled = true, .top = {0.1f, 0.2f, 0.6f}, .horizon = {0.75f, 0.8f, 0.85f}};
  const auto formula = [&](glm::vec3 d, glm::vec3 to_light) {
    const float near = glm::smoothstep(0.0f, 0.12f, d.y), s = std::max(glm::dot(d, to_light), 0.0f);
    const glm::vec3 c = v.sky.horizon + (v.sky.top - v.sky.horizon) * (near * std::sqrt(d.y)) +
                        v.light.colour * (0.18f * std::pow(s, 12.0f) + 1.2f * std::pow(s, 1024.0f));
    return glm::min(c, glm::vec3{1.0f});
  };
  for (const float sun_up : {3.0f, 15.0f, 40.0f, 70.0f}) {
    const float e = glm::radians(sun_up), a = glm::radians(20.0f);
    const glm::vec3 to_light{std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a)};
    v.light = {.direction = -to_light, .colour = {1.0f, 0.9f, 0.6f}, .ambient = glm::vec3{0.2f}};
    int worst = 0;
    for (int turn = 0; turn < 360; turn += 45)
      for (const float up : {0.0f, 12.0f, 30.0f, 55.0f, 80.0f}) {
        const float t = glm::radians(static_cast<float>(turn) + 7.0f), u = glm::radians(up);
        const glm::vec3 forward{std::cos(u) * std::sin(t), std::sin(u), std::cos(u) * std::cos(t)};
        v.camera.view = glm::lookAtLH(glm::vec3{0}, forward, glm::vec3{0, 1, 0});
        frame(&v, nullptr);
        const glm::mat4 to_world =
            glm::inverse(v.camera.projection(static_cast<float>(kWidth) / kHeight) * v.camera.view);
        for (int y = 0; y < kHeight; y += 2)
          for (int x = 0; x < kWidth; x += 2) {
            const glm::vec4 far = to_world * glm::vec4{(x + 0.5f) / kWidth * 2.0f - 1.0f,
                                                       1.0f - (y + 0.5f) / kHeight * 2.0f, 1.0f, 1.0f};
            const glm::vec3 d = glm::normalize(glm::vec3(far) / far.w);
            if (d.y < 0.004f) continue;  // the horizon's own row of pixels may go either way
            const glm::ivec3 want{glm::round(formula(d, to_light) * 255.0f)};
            const glm::ivec3 got = pixel(x, y);
            worst = std::max({worst, std::abs(got.r - want.r), std::abs(got.g - want.g),
                              std::abs(got.b - want.b)});
          }
      }
    EXPECT_LE(worst, 3) << "sun " << sun_up << " degrees up";
  }
}

// A box above lit ground throws its shadow straight down; the ground beside it stays lit. Ground
// that reaches into the shadow map receives the shadow even when its middle lies far outside it
// (items wholly outside are drawn by programs without the lookup).
TEST_F(RenderGl, ShadowsFallFromTheSun) {
  const MeshId ground = r().upload_mesh(shape("plane"));
  const MeshId cube = r().upload_mesh(shape("box"));
  const struct {
    const char* name;
    glm::mat4 floor;
  } cases[] = {
      {"ground under the box", glm::scale(glm::mat4{1.0f}, {40, 1, 40})},
      {"ground reaching in from outside the map",
       glm::scale(glm::translate(glm::mat4{1.0f}, {90, 0, 0}), {200, 1, 200})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneView v;
    v.light = {.direction = {0, -1, 0}, .colour = glm::vec3{0.8f}, .ambient = glm::vec3{0.2f}};
    DrawItem floor{ground, c.floor, {0.5f, 0.5f, 0.5f, 1}};
    floor.casts_shadow = false;
    DrawItem slab{cube, glm::scale(glm::translate(glm::mat4{1.0f}, {0, 8, 0}), {3, 0.2f, 3}),
                  {0, 0, 1, 1}};
    // From the side: the floor under the slab is in shadow, the floor far from it is lit.
    v.camera.view = glm::lookAtLH(glm::vec3{0, 12, -12}, glm::vec3{0, 0, 0}, glm::vec3{0, 1, 0});
    v.items = {floor, slab};
    v.shadows = {.enabled = true, .centre = {0, 0, 0}, .radius = 20};
    frame(&v, nullptr);
    const glm::ivec3 centre = pixel(kWidth / 2, kHeight / 2), aside = pixel(kWidth / 2 + 120, kHeight / 2);
    EXPECT_LT(centre.r + 40, aside.r) << "no shadow under the slab";
    v.shadows.enabled = false;
    frame(&v, nullptr);
    const glm::ivec3 lit = pixel(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(lit.r, aside.r, 3) << "without shadows the ground is lit alike";
  }
  r().free_mesh(ground);
  r().free_mesh(cube);
}

// Under a low sun, ground far down the sun's way lies past the far end of the map's depths as well
// as outside its square: it reads as lit, as it does with no shadows at all.
TEST_F(RenderGl, GroundPastTheShadowMapsFarEndStaysLit) {
  const MeshId ground = r().upload_mesh(shape("plane"));
  const MeshId cube = r().upload_mesh(shape("box"));
  SceneView v;
  v.light = {.direction = glm::normalize(glm::vec3{1, -0.3f, 0}), .colour = glm::vec3{0.8f}, .ambient = glm::vec3{0.2f}};
  DrawItem floor{ground, glm::scale(glm::mat4{1.0f}, {600, 1, 600}), {0.5f, 0.5f, 0.5f, 1}};
  floor.casts_shadow = false;
  DrawItem slab{cube, glm::scale(glm::translate(glm::mat4{1.0f}, {0, 4, 0}), {3, 0.2f, 3}), {0, 0, 1, 1}};
  // Looking down at the ground 150 m from the middle of a map 20 m across (depths 60 m each way).
  v.camera.view = glm::lookAtLH(glm::vec3{150, 10, -10}, glm::vec3{150, 0, 0}, glm::vec3{0, 1, 0});
  v.items = {floor, slab};
  v.shadows = {.enabled = true, .centre = {0, 0, 0}, .radius = 20};
  frame(&v, nullptr);
  const glm::ivec3 with = pixel(kWidth / 2, kHeight / 2);
  v.shadows.enabled = false;
  frame(&v, nullptr);
  const glm::ivec3 without = pixel(kWidth / 2, kHeight / 2);
  EXPECT_NEAR(with.r, without.r, 3) << "far ground in shadow";
  EXPECT_GT(without.r, 45) << "no lit ground in view";  // in shadow it would be about 30
  r().free_mesh(ground);
  r().free_mesh(cube);
}

// The map of the casters that stay put is kept between frames: drawn again only when one of them
// changes or the shadows' area moves to another step of its grid. What moves is drawn over a copy
// each frame, so its shadow follows it while the kept map stays.
TEST_F(RenderGl, KeptShadowMapFollowsOnlyRealChanges) {
  const MeshId ground = r().upload_mesh(shape("plane"));
  const MeshId cube = r().upload_mesh(shape("box"));
  SceneView v;
  v.light = {.direction = {0, -1, 0}, .colour = glm::vec3{0.8f}, .ambient = glm::vec3{0.2f}};
  DrawItem floor{ground, glm::scale(glm::mat4{1.0f}, {40, 1, 40}), {0.5f, 0.5f, 0.5f, 1}};
  floor.casts_shadow = false;
  const auto slab_at = [](float x) {
    return glm::scale(glm::translate(glm::mat4{1.0f}, {x, 8, 0}), {3, 0.2f, 3});
  };
  DrawItem slab{cube, slab_at(0), {0, 0, 1, 1}};
  const glm::vec3 eye{0, 12, -12};
  v.camera.view = glm::lookAtLH(eye, glm::vec3{0, 0, 0}, glm::vec3{0, 1, 0});
  v.items = {floor, slab};
  v.shadows = {.enabled = true, .centre = {0.5f, 0, 0.5f}, .radius = 20, .step = 4};
  const auto renders = [&] { return r().frame_stats().shadow_map_renders; };
  const auto under = [&] { return pixel(kWidth / 2, kHeight / 2).r; };

  frame(&v, nullptr);
  EXPECT_EQ(renders(), 1);
  const int shadowed = under(), lit = pixel(kWidth / 2 + 120, kHeight / 2).r;
  ASSERT_LT(shadowed + 40, lit) << "no shadow under the slab";

  struct Step {
    const char* what;
    std::function<void()> change;
    int renders;
    bool in_shadow;  // the spot under where the slab first stood
  };
  const Step steps[] = {
      {"nothing changed", [] {}, 0, true},
      {"the camera turned a little", [&] {
         v.camera.view = glm::lookAtLH(eye, glm::vec3{0.3f, 0, 0.2f}, glm::vec3{0, 1, 0});
       }, 0, true},
      {"the area moved within its step", [&] { v.shadows.centre = {3.5f, 0, 3.5f}; }, 0, true},
      {"the area moved past its step", [&] { v.shadows.centre = {4.5f, 0, 0.5f}; }, 1, true},
      {"the slab moved away", [&] { v.items[1].model = slab_at(15); }, 1, false},
      {"the slab came back", [&] { v.items[1].model = slab_at(0); }, 1, true},
      {"its mesh was sent again", [&] { r().update_mesh(cube, shape("box")); }, 1, true},
      {"it moves from now on, still there", [&] { v.items[1].moving = true; }, 1, true},
      {"the moving slab went away", [&] { v.items[1].model = slab_at(15); }, 0, false},
      {"the moving slab came back", [&] { v.items[1].model = slab_at(0); }, 0, true},
      {"only its shadow is drawn", [&] { v.items[1].shadow_only = true; }, 0, true},
      {"it stays put again", [&] { v.items[1].moving = false; }, 1, true},
  };
  v.camera.view = glm::lookAtLH(eye, glm::vec3{0, 0, 0}, glm::vec3{0, 1, 0});
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    frame(&v, nullptr);
    EXPECT_EQ(renders(), s.renders);
    if (s.in_shadow) EXPECT_NEAR(under(), shadowed, 3);
    else EXPECT_GT(under(), shadowed + 40);
  }
  // Drawn only into the shadows, the slab alone leaves every pixel of the frame clear.
  v.items = {v.items[1]};
  frame(&v, nullptr);
  int drawn = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) drawn += pixel(x, y) != glm::ivec3{0, 0, 255};
  EXPECT_EQ(drawn, 0);
  r().free_mesh(ground);
  r().free_mesh(cube);
}

// GPU copies follow their meshes: one that goes takes its copy along, a changed one is sent
// again, and a scene's private meshes lose theirs when the scene changes.
TEST_F(RenderGl, GpuCopiesGoWithTheirMeshes) {
  r20::GpuCache cache(r());
  auto shared = r20::make_primitive_mesh("box");
  auto own = r20::make_primitive_mesh("quad");
  own->shared = false;
  const MeshId a = cache.mesh(shared.get()), b = cache.mesh(own.get());
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, a);
  EXPECT_EQ(cache.mesh(shared.get()), a);  // no second upload
  EXPECT_EQ(cache.meshes_on_gpu(), 2u);

  ++own->version;  // changed: the same id, new contents
  EXPECT_EQ(cache.mesh(own.get()), b);

  shared.reset();  // the asset went
  cache.collect();
  EXPECT_EQ(cache.meshes_on_gpu(), 1u);
  SceneView v = facing_camera();
  v.items.push_back({a, square_at(0, 10), {1, 1, 1, 1}, 0, true});
  frame(&v, nullptr);
  EXPECT_EQ(r().frame_stats().skipped_items, 1);  // its id draws nothing now

  cache.drop_private();  // the scene changed; the private mesh stays but its copy goes
  EXPECT_EQ(cache.meshes_on_gpu(), 0u);
  const MeshId again = cache.mesh(own.get());
  EXPECT_NE(again, 0u);
  EXPECT_NE(again, b);
  EXPECT_EQ(cache.meshes_on_gpu(), 1u);
}

TEST_F(RenderGl, OverlayShapes) {
  const struct {
    const char* name;
    UiList ui;
    int x, y;
    glm::vec3 want;
  } cases[] = {
      {"filled rect", {UiRect{{10, 10, 50, 50}, {1, 0.5f, 0, 1}}}, 30, 30, {1, 0.5f, 0}},
      {"half see-through rect",
       {UiRect{{10, 10, 50, 50}, {1, 0, 0, 0.5f}}},
       30,
       30,
       {0.5f, 0, 0.5f}},
      {"outline edge", {UiOutline{{10, 10, 50, 50}, {0, 1, 0, 1}, 3}}, 11, 30, {0, 1, 0}},
      {"outline inside", {UiOutline{{10, 10, 50, 50}, {0, 1, 0, 1}, 3}}, 30, 30, kClear},
      {"later items on top",
       {UiRect{{0, 0, 100, 100}, {1, 0, 0, 1}}, UiRect{{20, 20, 20, 20}, {1, 1, 1, 1}}},
       25,
       25,
       {1, 1, 1}},
      {"clipped away",
       {UiClip{Rect{100, 100, 10, 10}}, UiRect{{10, 10, 50, 50}, {1, 1, 1, 1}}},
       30,
       30,
       kClear},
      {"clip lifted",
       {UiClip{Rect{100, 100, 10, 10}}, UiClip{}, UiRect{{10, 10, 50, 50}, {1, 1, 1, 1}}},
       30,
       30,
       {1, 1, 1}},
      {"clip keeps its inside",
       {UiClip{Rect{20, 20, 20, 20}}, UiRect{{10, 10, 50, 50}, {1, 1, 1, 1}}},
       30,
       30,
       {1, 1, 1}},
      {"y runs down",
       {UiRect{{0, kHeight - 10.0f, 10, 10}, {1, 1, 0, 1}}},
       5,
       kHeight - 5,
       {1, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frame(nullptr, &c.ui);
    expect_colour(pixel(c.x, c.y), c.want);
  }
}

TEST_F(RenderGl, TextSitsWhereItIsAligned) {
  const Rect box{20, 20, 280, 140};
  const struct {
    HAlign h;
    VAlign v;
    int left, right, top, bottom;  // which edges of the box the ink must be near (1) or not
  } cases[] = {
      {HAlign::left, VAlign::top, 1, 0, 1, 0},
      {HAlign::right, VAlign::bottom, 0, 1, 0, 1},
      {HAlign::centre, VAlign::middle, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.h) * 3 + static_cast<int>(c.v));
    const UiList ui{UiText{"42", box, 32, {1, 1, 1, 1}, c.h, c.v}};
    frame(nullptr, &ui);
    const glm::ivec4 ink = white_box(box);
    ASSERT_GE(ink.x, 0);
    const int near = 10;  // glyph bearings and line spacing leave a few pixels
    EXPECT_EQ(ink.x - 20 < near, c.left == 1) << ink.x;
    EXPECT_EQ(299 - ink.z < near, c.right == 1) << ink.z;
    EXPECT_EQ(ink.y - 20 < near, c.top == 1) << ink.y;
    EXPECT_EQ(159 - ink.w < near, c.bottom == 1) << ink.w;
    if (c.h == HAlign::centre) {
      EXPECT_NEAR((ink.x + ink.z) / 2.0, 160.0, 3.0);
    }
    if (c.v == VAlign::middle) {
      EXPECT_NEAR((ink.y + ink.w) / 2.0, 90.0, 4.0);
    }
  }
}

TEST_F(RenderGl, LongTextWrapsInsideItsBox) {
  const std::string text = "Drive through every gate before the clock runs out";
  const glm::ivec2 one_line = r().measure_text(text, 16);
  const glm::ivec2 wrapped = r().measure_text(text, 16, false, 120);
  EXPECT_GT(one_line.x, 120);
  EXPECT_LE(wrapped.x, 120);
  EXPECT_GE(wrapped.y, 3 * one_line.y);
  EXPECT_GT(r().measure_text("Bold", 16, true).x, r().measure_text("Bold", 16).x);
  EXPECT_EQ(r().measure_text("", 16), glm::ivec2(0));

  const Rect box{10, 10, 120, 160};
  const UiList ui{UiText{text, box, 16, {1, 1, 1, 1}, HAlign::left, VAlign::top, false, true}};
  frame(nullptr, &ui);
  const glm::ivec4 ink = white_box({0, 0, kWidth, kHeight});
  ASSERT_GE(ink.x, 0);
  EXPECT_GE(ink.x, 10);
  EXPECT_LE(ink.z, 130);
  EXPECT_GE(ink.w - ink.y, 2 * one_line.y);
}

TEST_F(RenderGl, SteadyFramesRenderNoText) {
  UiList ui{
      UiText{"Level 7", {0, 0, 200, 40}, 20},
      UiText{"00:42", {0, 40, 200, 40}, 30, {1, 1, 0, 1}, HAlign::centre, VAlign::middle, true},
      UiText{"Coins 10", {0, 80, 200, 40}, 20}};
  frame(nullptr, &ui);
  const TextCacheStats before = r().text_stats();
  frame(nullptr, &ui);
  // Only the colour changes: the same white texture is tinted.
  std::get<UiText>(ui[1]).colour = {1, 0, 0, 1};
  frame(nullptr, &ui);
  const TextCacheStats after = r().text_stats();
  EXPECT_EQ(after.renders, before.renders);
  EXPECT_EQ(after.hits, before.hits + 6);
  // A new string is rendered once, then reused.
  std::get<UiText>(ui[1]).text = "00:41";
  frame(nullptr, &ui);
  frame(nullptr, &ui);
  EXPECT_EQ(r().text_stats().renders, after.renders + 1);
}

TEST_F(RenderGl, TextCacheStaysWithinItsBound) {
  // One entry only: every label in a frame evicts the one before, and all must still show.
  Renderer tiny(*window_, {.text_cache_entries = 1});
  const UiList ui{UiText{"A", {0, 0, 100, 60}, 40}, UiText{"B", {100, 0, 100, 60}, 40},
                  UiText{"C", {200, 0, 100, 60}, 40}};
  for (int f = 0; f < 3; ++f) frame(nullptr, &ui, &tiny);
  EXPECT_EQ(tiny.text_stats().entries, 1u);
  EXPECT_EQ(tiny.text_stats().renders, 9u);
  EXPECT_EQ(tiny.text_stats().evictions, 8u);
  for (float x : {0.0f, 100.0f, 200.0f}) EXPECT_GE(white_box({x, 0, 100, 60}).x, 0) << x;
}

// Quads of one kind are drawn together across the list where nothing between them overlaps,
// and never where something does: a panel over a label hides it however the draws are grouped.
TEST_F(RenderGl, OverlayGroupsItsDrawsButKeepsWhatCoversWhat) {
  const Rect left{0, 0, 100, 60}, right{100, 0, 100, 60};
  const UiList ui{UiRect{left, {1, 0, 0, 1}},  UiText{"A", left, 40},
                  UiRect{right, {0, 1, 0, 0.5f}}, UiText{"B", right, 40},
                  UiRect{left, {0, 1, 0, 1}}};  // over the first label
  frame(nullptr, &ui);
  EXPECT_EQ(white_box(left).x, -1) << "the label under the last panel shows through";
  expect_colour(pixel(50, 30), {0, 1, 0});
  EXPECT_GE(white_box(right).x, 0);
  expect_colour(pixel(105, 55), {0, 0.5f, 0.5f});  // the see-through panel over the clear colour
  // The two panels and the two labels each in one draw, the covering panel in one of its own.
  EXPECT_EQ(r().frame_stats().draw_calls, 3);
}

// Labels that do not fit in the text atlas together still show: those left over get textures
// of their own, and before the next frame the atlas starts afresh, once, and then stays.
TEST_F(RenderGl, LabelsThatOutgrowTheAtlasStillShow) {
  Renderer small(*window_, {.text_atlas_size = 64});
  UiList ui;
  for (int i = 0; i < 12; ++i) {
    const float x = static_cast<float>(i % 6) * 50.0f, y = static_cast<float>(i / 6) * 60.0f;
    ui.push_back(UiText{std::to_string(i * 11 + 20), {x, y, 50, 60}, 30});
  }
  ui.push_back(UiText{"Wider than the atlas", {0, 120, kWidth, 60}, 30});
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE(f);
    frame(nullptr, &ui, &small);
    for (int i = 0; i < 12; ++i)
      EXPECT_GE(white_box({static_cast<float>(i % 6) * 50.0f, static_cast<float>(i / 6) * 60.0f, 50, 60}).x, 0) << i;
    EXPECT_GE(white_box({0, 120, kWidth, 60}).x, 0);
  }
  EXPECT_EQ(small.text_stats().atlas_resets, 1u);
  const std::size_t renders = small.text_stats().renders;
  frame(nullptr, &ui, &small);
  EXPECT_EQ(small.text_stats().renders, renders) << "a steady frame renders no text";
}

TEST_F(RenderGl, TexturesKeepTheirOrientation) {
  // A 2x2 image, top row red and green, bottom row blue and white, through a PNG file.
  const std::uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  const std::string path = testing::TempDir() + "r20_quadrants-" + std::to_string(getpid()) + ".png";
  write_png(path, 2, 2, px, false);
  const TextureId tex = r().load_texture_png(path, {.smooth = false});
  std::filesystem::remove(path);
  EXPECT_EQ(r().texture_size(tex), glm::ivec2(2, 2));

  const UiList ui{UiRect{{0, 0, kWidth, kHeight}, {1, 1, 1, 1}, tex}};
  frame(nullptr, &ui);
  expect_colour(pixel(10, 10), {1, 0, 0});
  expect_colour(pixel(kWidth - 10, 10), {0, 1, 0});
  expect_colour(pixel(10, kHeight - 10), {0, 0, 1});
  expect_colour(pixel(kWidth - 10, kHeight - 10), {1, 1, 1});

  // In the scene too: v = 0 is the image's top, on the quad's top edge; colour multiplies.
  SceneView v = facing_camera();
  v.items.push_back({r().upload_mesh(shape("quad")), square_at(0, 2.5f), {1, 1, 1, 1}, tex, true});
  frame(&v, nullptr);
  expect_colour(pixel(kWidth / 2 - 20, kHeight / 2 - 20), {1, 0, 0});
  expect_colour(pixel(kWidth / 2 + 20, kHeight / 2 + 20), {1, 1, 1});

  r().free_texture(tex);
  EXPECT_EQ(r().texture_size(tex), glm::ivec2(0));
  frame(&v, nullptr);  // a freed texture draws as plain colour
  expect_colour(pixel(kWidth / 2 - 20, kHeight / 2 - 20), {1, 1, 1});
  EXPECT_THROW(r().load_texture_png(path), std::runtime_error);
}

// Plain panels and pictures take turns in one overlay: each keeps its own colour, whichever
// came before it (they are drawn by different programs).
TEST_F(RenderGl, PlainPanelsAndPicturesInTurn) {
  const std::uint8_t green[] = {0, 255, 0, 255};
  const TextureId tex = r().upload_texture(1, 1, green, {.smooth = false});
  const UiList ui{UiRect{{0, 0, 40, 40}, {1, 0, 0, 1}},        UiRect{{40, 0, 40, 40}, {1, 1, 1, 1}, tex},
                  UiRect{{80, 0, 40, 40}, {1, 1, 0, 1}},       UiRect{{120, 0, 40, 40}, {0.5f, 0.5f, 1, 1}, tex},
                  UiText{"T", {160, 0, 40, 40}, 30, {1, 1, 1, 1}}, UiRect{{200, 0, 40, 40}, {0, 1, 1, 1}}};
  frame(nullptr, &ui);
  expect_colour(pixel(20, 20), {1, 0, 0});
  expect_colour(pixel(60, 20), {0, 1, 0});
  expect_colour(pixel(100, 20), {1, 1, 0});
  expect_colour(pixel(140, 20), {0, 0.5f, 0});  // the picture's colour times the tint
  expect_colour(pixel(220, 20), {0, 1, 1});
  EXPECT_GE(white_box({160, 0, 40, 40}).x, 0) << "the text after the pictures is missing";
  r().free_texture(tex);
}

// A pass left out draws nothing of its own and leaves the others as they were; all of them
// back, the frame is whole again.
// The frame's clear is held back until something is drawn (the scene clears after its shadow
// map), yet every frame still starts from the clear colour and an empty depth buffer, whatever
// it draws and whatever came before.
TEST_F(RenderGl, EveryFrameStartsCleared) {
  const MeshId cube = r().upload_mesh(shape("box"));
  SceneView scene = facing_camera();
  scene.items.push_back({cube, square_at(1, 1), {1, 0, 0, 1}});  // near, fills the middle
  scene.shadows = {.enabled = true, .centre = {0, 0, 0}, .radius = 10};
  SceneView behind = scene;  // the same box farther off, hidden if the last depths stayed
  behind.items[0].model = square_at(-1, 1);
  SceneView empty = scene;
  empty.items.clear();
  const UiList no_ui;
  const struct {
    const char* name;
    const SceneView* scene;
    const UiList* ui;
    bool box;  // the middle shows the box, else the clear colour
  } cases[] = {
      {"nothing at all", nullptr, nullptr, false},
      {"an empty overlay", nullptr, &no_ui, false},
      {"a scene without items", &empty, nullptr, false},
      {"a box farther off than the last one", &behind, &no_ui, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frame(&scene, nullptr);  // the near box, its depths left behind
    ASSERT_GT(pixel(kWidth / 2, kHeight / 2).r, 100);
    frame(c.scene, c.ui);
    const glm::ivec3 middle = pixel(kWidth / 2, kHeight / 2);
    if (c.box) EXPECT_GT(middle.r, 40) << "hidden behind the last frame's depths";
    else expect_colour(middle, kClear);
  }
  r().free_mesh(cube);
}

TEST_F(RenderGl, PassesLeftOutDrawNothing) {
  SceneView v = facing_camera();
  v.sky = {.enabled = true, .top = {0.1f, 0.2f, 0.9f}, .horizon = {0.8f, 0.8f, 0.8f}};
  v.items.push_back({r().upload_mesh(shape("quad")), square_at(0, 1), {1, 0, 0, 1}, 0, true});
  v.items.push_back({v.items[0].mesh, square_at(1, 0.3f), {0, 1, 0, 0.5f}, 0, true});  // nearer
  const UiList ui{UiRect{{0, kHeight - 20, 20, 20}, {1, 1, 0, 1}}};  // over the sky below the horizon
  const glm::ivec2 centre{kWidth / 2, kHeight / 2}, square{kWidth / 2 + 25, kHeight / 2},
      sky{4, kHeight / 2}, panel{10, kHeight - 10};
  const struct {
    const char* name;
    unsigned passes;
    glm::vec3 centre, square, sky, panel;
    int tolerance;
  } cases[] = {
      {"all", all_passes, {0.5f, 0.5f, 0}, {1, 0, 0}, {0.8f, 0.8f, 0.8f}, {1, 1, 0}, 12},
      {"no blended", all_passes & ~pass_blended, {1, 0, 0}, {1, 0, 0}, {0.8f, 0.8f, 0.8f}, {1, 1, 0}, 12},
      {"no opaque", all_passes & ~pass_opaque, {0.4f, 0.9f, 0.4f}, {0.8f, 0.8f, 0.8f}, {0.8f, 0.8f, 0.8f}, {1, 1, 0}, 12},
      {"no sky", all_passes & ~pass_sky, {0.5f, 0.5f, 0}, {1, 0, 0}, kClear, {1, 1, 0}, 12},
      {"no ui", all_passes & ~pass_ui, {0.5f, 0.5f, 0}, {1, 0, 0}, {0.8f, 0.8f, 0.8f}, {0.8f, 0.8f, 0.8f}, 12},
      {"none", 0, kClear, kClear, kClear, kClear, 2},
      {"all again", all_passes, {0.5f, 0.5f, 0}, {1, 0, 0}, {0.8f, 0.8f, 0.8f}, {1, 1, 0}, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    r().set_passes(c.passes);
    frame(&v, &ui);
    expect_colour(pixel(centre.x, centre.y), c.centre, c.tolerance);
    expect_colour(pixel(square.x, square.y), c.square, c.tolerance);
    expect_colour(pixel(sky.x, sky.y), c.sky, c.tolerance);
    expect_colour(pixel(panel.x, panel.y), c.panel, c.tolerance);
  }
  r().set_passes(all_passes);
  r().free_mesh(v.items[0].mesh);
}

TEST_F(RenderGl, ScreenshotMatchesTheFrame) {
  const UiList ui{UiRect{{0, 0, kWidth, 20}, {1, 0, 0, 1}},
                  UiText{"shot", {0, 40, kWidth, 60}, 30}};
  const std::string path = testing::TempDir() + "r20_shot-" + std::to_string(getpid()) + ".png";
  r().begin_frame(kWidth, kHeight, kClear);
  r().draw_ui(ui);
  int w = 0, h = 0;
  r().read_pixels(pixels_, w, h);
  r().read_pixels_png(path);
  r().end_frame();
  const Image shot = load_png(path);
  std::filesystem::remove(path);
  EXPECT_EQ(shot.width, kWidth);
  EXPECT_EQ(shot.height, kHeight);
  EXPECT_EQ(shot.rgba, pixels_);
  expect_colour(pixel(5, 5), {1, 0, 0});  // the top band is at the top of the picture
}

// A fresh process, so the video subsystem starts from nothing with a driver that cannot exist.
TEST(RenderGlWindow, NoVideoDeviceIsAClearError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("SDL_VIDEODRIVER", "no_such_driver", 1);
        try {
          Window w;
        } catch (const std::runtime_error& e) {
          std::fprintf(stderr, "%s\n", e.what());
          std::_Exit(3);
        }
        std::_Exit(0);
      },
      testing::ExitedWithCode(3), "window: cannot start video");
}

}  // namespace
