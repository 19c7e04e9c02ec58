// Draws a small driving scene (ground, a winding road, hazards, boxes, a ramp, lamps, a gate,
// smoke and a HUD) from the engine's own shapes with the GL backend and writes the last frame as a PNG. Run as
//   render_demo out.png [width height [frames]]
// with SDL_VIDEODRIVER=offscreen where there is no display. Prints the time per frame.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "engine/render/gl/renderer.h"
#include "engine/render/gl/window.h"
#include "engine/scene/primitives.h"

namespace {

using namespace r20::gl;

// The engine's own shapes, as every scene gets them.
r20::Mesh shape(const char* kind) { return *r20::make_primitive_mesh(kind); }

// Cheap repeatable value noise for the procedural textures, in 0..1.
float hash(int x, int y) {
  // The casts to unsigned make the products wrap modulo 2^32; in signed arithmetic, products this
  // large would overflow, which is undefined.
  auto h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // The low 16 bits, with the high half folded in, are divided by 65535, so both 0 and 1 can be
  // returned.
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

std::vector<std::uint8_t> make_image(int size, auto&& colour_at) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(size * size) * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const glm::vec3 c = glm::clamp(colour_at(x, y), glm::vec3{0}, glm::vec3{1});
      auto* p = &px[static_cast<std::size_t>(y * size + x) * 4];
      p[0] = static_cast<std::uint8_t>(c.r * 255.0f);
      p[1] = static_cast<std::uint8_t>(c.g * 255.0f);
      p[2] = static_cast<std::uint8_t>(c.b * 255.0f);
      p[3] = 255;
    }
  return px;
}

// A soft round puff: white, alpha falling off from the centre.
std::vector<std::uint8_t> puff(int n) {
  // Every byte starts at 255, which already gives white, so the loop only has to write the alpha
  // byte.
  std::vector<std::uint8_t> px(static_cast<std::size_t>(n * n) * 4, 255);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // The half-pixel offset samples pixel centres, which keeps the puff symmetric: for n = 32,
      // column 0 maps to -0.969 and column 31 to +0.969.
      const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(n) * 2.0f - 1.0f;
      const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(n) * 2.0f - 1.0f;
      // In the corners the distance exceeds 1 (about 1.37 for n = 32). The clamp turns the
      // negative result into 0, since converting a negative float to a byte is undefined.
      const float a = glm::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      // Squaring makes the falloff softer towards the rim: halfway out, a = 0.5 gives an alpha of
      // 63 rather than 127.
      px[static_cast<std::size_t>(y * n + x) * 4 + 3] = static_cast<std::uint8_t>(a * a * 255.0f);
    }
  return px;
}

// The matrix scales first, then turns about the y axis, then moves. So `scale` is measured along
// the shape's own axes, and `pos` is where its origin ends up whatever the yaw.
glm::mat4 at(glm::vec3 pos, glm::vec3 scale, float yaw_deg = 0.0f) {
  glm::mat4 m = glm::translate(glm::mat4{1.0f}, pos);
  m = glm::rotate(m, glm::radians(yaw_deg), {0, 1, 0});
  return glm::scale(m, scale);
}

// The road's centre at distance t ahead (towards -z).
glm::vec3 road_at(float t) { return {6.0f * std::sin(t * 0.035f), 0.02f, -t}; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s out.png [width height [frames]]\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  // The size counts only when both numbers are given; a width on its own is ignored and the
  // default 1280x720 stays.
  const int width = argc > 3 ? std::atoi(argv[2]) : 1280;
  const int height = argc > 3 ? std::atoi(argv[3]) : 720;
  // At least one frame has to run, because the PNG is written from inside the loop on the last
  // frame.
  const int frames = argc > 4 ? std::max(1, std::atoi(argv[4])) : 60;
  try {
    // Vsync is off so that the timings measure drawing and not the wait for the display's refresh.
    Window window({.title = "render demo",
                   .width = width,
                   .height = height,
                   .resizable = false,
                   .vsync = false});
    // Declared after the window, so it is destroyed before the window it was built on, also when
    // an exception unwinds.
    Renderer r(window);
    std::printf("gl: %s\n", window.gl_description().c_str());

    // Each shape is uploaded once; the items below share these ids and differ in matrix, colour
    // and surface.
    const MeshId box_mesh = r.upload_mesh(shape("box"));
    const MeshId cyl_mesh = r.upload_mesh(shape("cylinder"));
    const MeshId ball_mesh = r.upload_mesh(shape("sphere"));
    const MeshId ramp_mesh = r.upload_mesh(shape("wedge"));
    const MeshId quad_mesh = r.upload_mesh(shape("quad"));
    const auto puff_px = puff(32);
    const TextureId puff_tex = r.upload_texture(32, 32, puff_px.data(), {.repeat = false});

    SceneView view;
    // The view looks along -z, the way road_at runs. With a left-handed view facing that way,
    // world +x points to view-space -x, which matters when placing things left or right of the
    // road.
    view.camera.view =
        glm::lookAtLH(glm::vec3{0.0f, 3.4f, 9.0f}, glm::vec3{0.0f, 1.0f, -8.0f}, glm::vec3{0, 1, 0});
    view.camera.fov_y_deg = 60.0f;
    // Reaches past the ground box, whose far edge at z = -500 lies 509 units from the camera.
    view.camera.far_plane = 600.0f;
    // Shared by the fog, the horizon and the clear colour, so distant items fade into the same
    // colour that stands behind them.
    const glm::vec3 sky{0.62f, 0.76f, 0.92f};
    view.light = {.direction = {-0.5f, -1.0f, -0.35f},
                  .colour = {0.95f, 0.92f, 0.85f},
                  .ambient = {0.35f, 0.38f, 0.45f}};
    view.fog = {.enabled = true, .colour = sky, .start = 40.0f, .end = 240.0f};
    view.sky = {.enabled = true, .top = {0.3f, 0.5f, 0.85f}, .horizon = sky};
    view.shadows = {.enabled = true, .centre = {0, 0, -20}, .radius = 40};

    auto& items = view.items;
    const auto ground_item = [](MeshId mesh, glm::mat4 model, glm::vec4 colour, Surface surface) {
      DrawItem it{mesh, model, colour};
      it.surface = surface;
      it.casts_shadow = false;
      return it;
    };
    // One unit thick and centred at y = -0.5, so its top is at y = 0, the level that everything
    // else is placed on.
    items.push_back(ground_item(box_mesh, at({0, -0.5f, -200}, {600, 1, 600}), {0.36f, 0.55f, 0.27f, 1},
                                Surface::grass));
    // The road in 8 m pieces along its curve; a road's uvs run (across, metres along).
    for (float t = -20.0f; t <= 400.0f; t += 8.0f) {
      const glm::vec3 a = road_at(t), b = road_at(t + 8.0f);
      // The piece follows the chord from a to b. As the road runs towards -z, a straight stretch
      // gives 180 degrees, which looks the same as 0 on a box.
      const float yaw = glm::degrees(std::atan2(b.x - a.x, b.z - a.z));
      // At the curve's steepest the chord is about 8.17 long, so a length of 8.2 still closes the
      // joints. Lowering the centre by 0.1, half the thickness, leaves the top at y = 0.02, clear
      // of the ground at 0, so the two don't flicker.
      DrawItem it = ground_item(box_mesh, at((a + b) * 0.5f - glm::vec3{0, 0.1f, 0}, {8, 0.2f, 8.2f}, yaw),
                                {0.25f, 0.25f, 0.27f, 1}, Surface::road);
      // Matches the piece's length of 8.2, so the second coordinate counts metres; change both
      // together.
      it.uv_scale = {1.0f, 8.2f};
      items.push_back(it);
    }
    items.push_back(ground_item(box_mesh, at(road_at(45) + glm::vec3{-9, 0.01f, 0}, {6, 0.05f, 10}),
                                {0.1f, 0.35f, 0.6f, 0.85f}, Surface::water));
    items.push_back(ground_item(box_mesh, at(road_at(60) + glm::vec3{9, 0.01f, 0}, {6, 0.05f, 8}),
                                {0.4f, 0.27f, 0.14f, 1}, Surface::mud));
    // This patch lies on the road itself: its top is at 0.02 + 0.02 + 0.025 = 0.065, above the
    // road's 0.02.
    items.push_back(ground_item(box_mesh, at(road_at(75) + glm::vec3{0, 0.02f, 0}, {7, 0.05f, 6}),
                                {0.55f, 0.3f, 0.95f, 0.6f}, Surface::slowmo));
    items.push_back(ground_item(box_mesh, at(road_at(90) + glm::vec3{-8, 0.6f, 0}, {3, 1.2f, 3}),
                                {1, 0.5f, 0.1f, 1}, Surface::fire));
    // The player's car: body, cabin, wheels.
    items.push_back({box_mesh, at({0, 0.75f, 0}, {1.9f, 0.7f, 4.2f}), {0.85f, 0.12f, 0.1f, 1}});
    // The body spans y 0.4 to 1.1 and the cabin 1.1 to 1.7, so the cabin rests exactly on it.
    items.push_back({box_mesh, at({0, 1.4f, 0.3f}, {1.6f, 0.6f, 2.0f}), {0.2f, 0.25f, 0.3f, 1}});
    for (float sx : {-1.0f, 1.0f})
      for (float sz : {-1.3f, 1.3f}) {
        // Built by hand because at() can only turn about y, and the cylinder's axis has to be
        // tipped from y onto x. The scale is applied before that turn, so 0.35 becomes the wheel's
        // width, and a diameter of 0.8 centred at 0.4 touches the ground.
        glm::mat4 wheel = glm::translate(glm::mat4{1.0f}, {sx * 0.95f, 0.4f, sz});
        wheel = glm::rotate(wheel, glm::radians(90.0f), {0, 0, 1});
        items.push_back(
            {cyl_mesh, glm::scale(wheel, {0.8f, 0.35f, 0.8f}), {0.08f, 0.08f, 0.08f, 1}});
      }
    // Roadside buildings and crates, far enough to fade into the fog.
    const glm::vec4 palette[] = {{0.9f, 0.8f, 0.55f, 1},
                                 {0.55f, 0.65f, 0.8f, 1},
                                 {0.8f, 0.5f, 0.4f, 1},
                                 {0.7f, 0.7f, 0.7f, 1}};
    for (int i = 0; i < 24; ++i) {
      const float t = 15.0f + 14.0f * static_cast<float>(i);
      const float side = i % 2 ? 1.0f : -1.0f;
      // Heights run from 4 to 10. The second argument of hash (7, 3 or 1) gives each building a
      // separate value for height, distance and turn, the same on every run.
      const float h = 4.0f + 6.0f * hash(i, 7);
      const glm::vec3 base = road_at(t) + glm::vec3{side * (12.0f + 6.0f * hash(i, 3)), 0, 0};
      items.push_back({box_mesh, at(base + glm::vec3{0, h / 2, 0}, {7, h, 7}, 10.0f * hash(i, 1)),
                       palette[i % 4]});
    }
    items.push_back({box_mesh,
                     at(road_at(12) + glm::vec3{-2.5f, 0.5f, 0}, {1, 1, 1}, 20),
                     {0.75f, 0.55f, 0.3f, 1}});
    // Centred one unit higher than the crate before it, so it stands on top of that one.
    items.push_back({box_mesh,
                     at(road_at(12) + glm::vec3{-2.2f, 1.5f, 0.2f}, {1, 1, 1}, 45),
                     {0.75f, 0.55f, 0.3f, 1}});
    items.push_back({ramp_mesh,
                     at(road_at(30) + glm::vec3{1.5f, 0.6f, 0}, {3, 1.2f, 4}, 180),
                     {0.95f, 0.6f, 0.1f, 1}});
    // Lamp posts with glowing heads.
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 p = road_at(8.0f + 20.0f * static_cast<float>(i)) + glm::vec3{5.0f, 0, 0};
      items.push_back(
          {cyl_mesh, at(p + glm::vec3{0, 2.5f, 0}, {0.2f, 5, 0.2f}), {0.3f, 0.3f, 0.32f, 1}});
      // The head spans 4.9 to 5.5 above the post's foot, overlapping the 5-unit post by 0.1 so no
      // gap shows.
      items.push_back(
          {ball_mesh, at(p + glm::vec3{0, 5.2f, 0}, glm::vec3{0.6f}), {1, 0.9f, 0.5f, 1}, 0, true});
    }
    // A checkpoint gate: two posts and a see-through band.
    const glm::vec3 gate = road_at(20);
    for (float sx : {-4.6f, 4.6f})
      items.push_back(
          {box_mesh, at(gate + glm::vec3{sx, 2, 0}, {0.4f, 4, 0.4f}), {0.95f, 0.95f, 0.95f, 1}});
    // The band reaches 4.5 to each side while the posts start at 4.4, so its ends are buried in
    // them.
    items.push_back(
        {box_mesh, at(gate + glm::vec3{0, 2, 0}, {9, 4, 0.2f}), {0.2f, 0.9f, 0.4f, 0.35f}});
    // Exhaust smoke as camera-facing quads.
    for (int i = 0; i < 6; ++i) {
      // Each step moves the puff back and up from the car, growing it from 0.5 to 1.5 and fading
      // it from 0.8 to 0.3. The farthest from the camera is added first. The quads get no
      // rotation, so they suit only this fixed view.
      const float f = static_cast<float>(i);
      items.push_back(
          {quad_mesh,
           at({0.6f + 0.1f * f, 0.4f + 0.2f * f, 2.4f + 0.45f * f}, glm::vec3{0.5f + 0.2f * f}),
           {0.85f, 0.85f, 0.85f, 0.8f - 0.1f * f},
           puff_tex,
           true});
    }

    // Panels at the right and bottom are placed from these, so they keep their margins at any
    // output size.
    const auto W = static_cast<float>(width), H = static_cast<float>(height);
    UiList ui;
    ui.push_back(UiRect{{0, 0, W, 56}, {0.05f, 0.07f, 0.1f, 0.6f}});
    ui.push_back(
        UiText{"LEVEL 3", {20, 0, 300, 56}, 26, {1, 1, 1, 1}, HAlign::left, VAlign::middle, true});
    ui.push_back(UiText{
        "00:42", {0, 0, W, 56}, 36, {1, 0.85f, 0.2f, 1}, HAlign::centre, VAlign::middle, true});
    ui.push_back(
        UiText{"Coins 1250 \u25cf", {W - 320, 0, 300, 56}, 24, {1, 0.85f, 0.3f, 1}, HAlign::right});
    ui.push_back(UiRect{{20, H - 110, 230, 90}, {0.05f, 0.07f, 0.1f, 0.55f}});
    ui.push_back(UiOutline{{20, H - 110, 230, 90}, {1, 1, 1, 0.8f}, 2});
    // Right-aligned to end at x = 170, with the unit starting at 176, so the gap stays the same
    // however many digits the speed has.
    ui.push_back(UiText{
        "87", {20, H - 110, 150, 90}, 56, {1, 1, 1, 1}, HAlign::right, VAlign::middle, true});
    ui.push_back(UiText{
        "km/h", {176, H - 110, 70, 90}, 20, {0.8f, 0.85f, 0.9f, 1}, HAlign::left, VAlign::middle});
    ui.push_back(UiRect{{W - 150, H - 110, 130, 90}, {1, 1, 1, 1}, puff_tex, {0, 0, 1, 0.7f}});
    ui.push_back(UiOutline{{W - 150, H - 110, 130, 90}, {0, 0, 0, 1}, 3});
    // A half-transparent black copy, shifted by 2 pixels and listed before the coloured text,
    // serves as its drop shadow.
    ui.push_back(UiText{
        "Checkpoint!", {2, 92, W, 60}, 44, {0, 0, 0, 0.5f}, HAlign::centre, VAlign::middle, true});
    ui.push_back(UiText{"Checkpoint!",
                        {0, 90, W, 60},
                        44,
                        {0.3f, 1, 0.45f, 1},
                        HAlign::centre,
                        VAlign::middle,
                        true});
    ui.push_back(UiText{"Drive through every gate before the clock runs out. Press P to pause.",
                        {W / 2 - 220, H - 100, 440, 80},
                        18,
                        {1, 1, 1, 1},
                        HAlign::centre,
                        VAlign::middle,
                        false,
                        true});

    using Clock = std::chrono::steady_clock;
    auto ms_since = [](Clock::time_point t) {
      return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    };
    // The first frame is timed separately so that one-off work in it doesn't distort the average
    // of the rest.
    double first_ms = 0.0, rest_ms = 0.0;
    for (int f = 0; f < frames; ++f) {
      const auto t0 = Clock::now();
      r.begin_frame(width, height, {sky, 1});
      r.draw_scene(view);
      r.draw_ui(ui);
      double png_ms = 0.0;
      if (f == frames - 1) {  // before the swap; the file write is not part of a frame
        const auto p0 = Clock::now();
        r.read_pixels_png(out);
        // Subtracted from this frame's time below; with a single frame it comes off first_ms.
        png_ms = ms_since(p0);
      }
      r.end_frame();
      r.finish();  // count the drawing itself, not just handing it to the driver
      (f == 0 ? first_ms : rest_ms) += ms_since(t0) - png_ms;
    }
    const auto& s = r.frame_stats();
    const auto& ts = r.text_stats();
    // The average divides by the frames after the first, 59 for the default 60; a single frame
    // prints 0 instead of dividing by zero.
    std::printf("%dx%d, %d frames: first %.2f ms, then %.2f ms per frame\n", width, height, frames,
                first_ms, frames > 1 ? rest_ms / (frames - 1) : 0.0);
    std::printf(
        "per frame: %d draw calls, %d triangles; text cache: %zu entries, %zu renders, %zu hits\n",
        s.draw_calls, s.triangles, ts.entries, ts.renders, ts.hits);
    std::printf("wrote %s\n", out.c_str());
  } catch (const std::exception& e) {
    // Failures exit with 1, which a calling script can tell from the 2 returned for wrong usage.
    std::fprintf(stderr, "render_demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
