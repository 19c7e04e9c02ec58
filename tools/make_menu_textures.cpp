// make_menu_textures: draws the menu's small pictures (icons, promo cards, splash) as PNGs.
//   make_menu_textures OUT_DIR
// Shapes are signed distances with a one-pixel soft edge, so icons stay smooth when scaled;
// nothing is random, so every run writes the same files.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Draws a fixed set of icons, promo cards and a splash picture in memory and writes each as an
// RGBA PNG. The drawing functions receive a blank canvas and build the image in layers, so later
// fills cover earlier ones. Shapes are closures that return a distance for a point, and filling
// asks the shape about every pixel centre. Both axes are measured in picture widths, so wide
// pictures end at a y below 1. The entry point walks a table of sizes and drawing functions and
// stops at the first failed write.
struct Rgba {
  float r, g, b, a;
};

Rgba mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A distance field: negative inside the shape. Coordinates are 0..1 across the width.
using Shape = std::function<float(float x, float y)>;

class Picture {
 public:
  // Starts fully transparent, so icons keep a clear background wherever nothing is filled.
  Picture(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h), Rgba{0, 0, 0, 0}) {}

  // Paints `c` over the pixels inside `s` (alpha blended, soft one-pixel edge).
  void fill(const Shape& s, Rgba c) {
    // y is divided by the width too, which keeps circles round; at 256x144 y runs only to 0.5625.
    const float px = 1.0f / static_cast<float>(w_);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const float d = s((x + 0.5f) * px, (y + 0.5f) * px);
        // An edge through the pixel centre gives half cover; half a pixel further in gives 1, half
        // a pixel out gives 0. This relies on shapes returning distances in picture widths.
        const float cover = std::clamp(0.5f - d / px, 0.0f, 1.0f) * c.a;
        Rgba& p = px_[static_cast<std::size_t>(y * w_ + x)];
        // Colours are stored unmultiplied, so they are weighted by alpha and divided by the
        // resulting alpha. White at half cover on a clear pixel stays white with alpha 0.5 rather
        // than turning grey. Skipping zero alpha avoids dividing by zero.
        const float a = cover + p.a * (1.0f - cover);
        if (a <= 0.0f) continue;
        p = {(c.r * cover + p.r * p.a * (1 - cover)) / a, (c.g * cover + p.g * p.a * (1 - cover)) / a,
             (c.b * cover + p.b * p.a * (1 - cover)) / a, a};
      }
  }
  // A vertical gradient over the whole picture.
  void gradient(Rgba top, Rgba bottom) {
    // Overwrites instead of blending, so it must come before any fill. Dividing by h_ - 1 makes
    // the last row exactly `bottom`, and needs at least two rows.
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        px_[static_cast<std::size_t>(y * w_ + x)] = mix(top, bottom, static_cast<float>(y) / static_cast<float>(h_ - 1));
  }
  // Bottom edge in shape coordinates; the wide pictures multiply vertical fractions by it.
  float height() const { return static_cast<float>(h_) / static_cast<float>(w_); }

  bool save(const std::filesystem::path& file) const {
    std::vector<unsigned char> bytes;
    bytes.reserve(px_.size() * 4);
    // Rows go top to bottom, four bytes a pixel, matching the w_ * 4 stride below. Rounding maps
    // 0.5 to 128.
    for (const Rgba& p : px_)
      for (float v : {p.r, p.g, p.b, p.a}) bytes.push_back(static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)));
    return stbi_write_png(file.string().c_str(), w_, h_, 4, bytes.data(), w_ * 4) != 0;
  }

 private:
  int w_, h_;
  std::vector<Rgba> px_;
};

// ---- distance primitives ----
Shape circle(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}
Shape box(float cx, float cy, float hw, float hh, float round = 0.0f) {
  return [=](float x, float y) {
    // The box is shrunk by `round` and the distance then reduced by it, so rounding keeps the
    // outer size. The hypot term covers points outside, the min term points inside.
    const float dx = std::abs(x - cx) - hw + round, dy = std::abs(y - cy) - hh + round;
    return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f) - round;
  };
}
// A convex polygon, its corners in either winding.
Shape polygon(std::vector<std::pair<float, float>> pts) {
  float area = 0.0f;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const auto [ax, ay] = pts[i];
    const auto [bx, by] = pts[(i + 1) % pts.size()];
    // Twice the signed area; only its sign matters, to tell the winding.
    area += ax * by - bx * ay;
  }
  const float side = area > 0 ? 1.0f : -1.0f;  // (dy, -dx) points outwards when area > 0
  return [pts, side](float x, float y) {
    float d = -1e9f;
    for (std::size_t i = 0; i < pts.size(); ++i) {
      auto [ax, ay] = pts[i];
      auto [bx, by] = pts[(i + 1) % pts.size()];
      const float nx = by - ay, ny = ax - bx, len = std::hypot(nx, ny);
      // The largest distance to any edge line decides, which is why the polygon must be convex.
      // Neighbouring corners must differ, or len is zero.
      d = std::max(d, side * ((x - ax) * nx + (y - ay) * ny) / len);
    }
    return d;
  };
}
Shape ring(float cx, float cy, float r, float half_width) {
  // The band extends half_width to each side of r: 0.2 with 0.06 covers 0.14 to 0.26.
  return [=](float x, float y) { return std::abs(std::hypot(x - cx, y - cy) - r) - half_width; };
}
Shape both(Shape a, Shape b) {
  // The larger distance is negative only where both are, giving the intersection.
  return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

const Rgba kWhite{1, 1, 1, 1}, kDark{0.12f, 0.13f, 0.16f, 1}, kGold{0.98f, 0.78f, 0.18f, 1},
    kGoldDark{0.78f, 0.55f, 0.08f, 1}, kRed{0.86f, 0.18f, 0.16f, 1};

void lock(Picture& p) {
  // The box ends at y 0.5 and cuts off the ring's lower part. The body starts at 0.42 and is
  // painted afterwards, hiding the cut ends.
  p.fill(both(ring(0.5f, 0.4f, 0.2f, 0.06f), box(0.5f, 0.3f, 0.4f, 0.2f)), {0.75f, 0.77f, 0.8f, 1});
  p.fill(box(0.5f, 0.66f, 0.32f, 0.24f, 0.06f), kGold);
  p.fill(circle(0.5f, 0.62f, 0.07f), kDark);
  p.fill(box(0.5f, 0.74f, 0.03f, 0.08f), kDark);
}

void coin(Picture& p) {
  p.fill(circle(0.5f, 0.5f, 0.46f), kGoldDark);
  p.fill(circle(0.5f, 0.5f, 0.4f), kGold);
  p.fill(ring(0.5f, 0.5f, 0.3f, 0.025f), kGoldDark);
  p.fill(box(0.5f, 0.5f, 0.05f, 0.18f, 0.02f), kGoldDark);
}

void arrow(Picture& p, bool right) {
  // The left arrow is the right one turned by half a turn, so its winding is unchanged.
  p.fill(polygon(right ? std::vector<std::pair<float, float>>{{0.3f, 0.15f}, {0.8f, 0.5f}, {0.3f, 0.85f}}
                       : std::vector<std::pair<float, float>>{{0.7f, 0.85f}, {0.2f, 0.5f}, {0.7f, 0.15f}}),
         kWhite);
}

void speaker(Picture& p, bool on) {
  p.fill(box(0.25f, 0.5f, 0.08f, 0.12f), kWhite);
  p.fill(polygon({{0.25f, 0.38f}, {0.5f, 0.18f}, {0.5f, 0.82f}, {0.25f, 0.62f}}), kWhite);
  if (on) {
    // The box starts at x 0.5, the rings' centre, so only their right halves remain as sound
    // waves.
    for (float r : {0.18f, 0.3f})
      p.fill(both(ring(0.5f, 0.5f, r, 0.03f), box(0.8f, 0.5f, 0.3f, 0.5f)), kWhite);
  } else {
    // Two thin bars, mirrored top to bottom, form a cross.
    p.fill(polygon({{0.6f, 0.33f}, {0.64f, 0.29f}, {0.9f, 0.67f}, {0.86f, 0.71f}}), kRed);
    p.fill(polygon({{0.86f, 0.29f}, {0.9f, 0.33f}, {0.64f, 0.71f}, {0.6f, 0.67f}}), kRed);
  }
}

// Promo cards: three made-up games of the same studio.
void promo_racing(Picture& p) {
  p.gradient({0.95f, 0.45f, 0.2f, 1}, {0.55f, 0.1f, 0.3f, 1});
  const float h = p.height();
  p.fill(polygon({{0.42f, 0.25f * h}, {0.58f, 0.25f * h}, {1.0f, h}, {0.0f, h}}), kDark);
  // Dashes widen towards the viewer: half-width 0.015 at y 0.35, 0.024 at 0.8.
  for (float y : {0.35f, 0.55f, 0.8f}) p.fill(box(0.5f, y * h, 0.008f + 0.02f * y, 0.04f * h), kWhite);
}
void promo_puzzle(Picture& p) {
  p.gradient({0.2f, 0.55f, 0.95f, 1}, {0.15f, 0.2f, 0.55f, 1});
  const float h = p.height();
  const Rgba colours[] = {kGold, kRed, {0.3f, 0.85f, 0.4f, 1}, kWhite};
  for (int i = 0; i < 4; ++i) p.fill(box(0.2f + 0.2f * i, 0.5f * h, 0.08f, 0.08f, 0.02f), colours[i]);
}
void promo_offroad(Picture& p) {
  p.gradient({0.55f, 0.8f, 0.95f, 1}, {0.9f, 0.85f, 0.6f, 1});
  const float h = p.height();
  p.fill(polygon({{0.0f, h}, {0.3f, 0.3f * h}, {0.6f, h}}), {0.35f, 0.4f, 0.45f, 1});
  // Overlaps the first peak from x 0.35 to 0.6, so it must be painted second. The corner at 1.05
  // lies off the picture and is simply cut off.
  p.fill(polygon({{0.35f, h}, {0.7f, 0.4f * h}, {1.05f, h}}), {0.45f, 0.5f, 0.4f, 1});
  p.fill(circle(0.85f, 0.2f * h, 0.07f), kGold);
}
void splash(Picture& p) {
  p.gradient({0.1f, 0.2f, 0.45f, 1}, {0.95f, 0.55f, 0.25f, 1});
  const float h = p.height();
  p.fill(circle(0.5f, 0.62f * h, 0.16f), {1.0f, 0.85f, 0.4f, 1});
  // Starts at the disc's centre and is painted over its lower half.
  p.fill(polygon({{0.47f, 0.62f * h}, {0.53f, 0.62f * h}, {0.9f, h}, {0.1f, h}}), kDark);
  for (float y : {0.7f, 0.8f, 0.93f}) p.fill(box(0.5f, y * h, 0.004f + 0.02f * (y - 0.6f) * 4, 0.02f * h), kGold);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_menu_textures OUT_DIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  // An existing directory is fine; a failure throws and, uncaught here, ends the program.
  std::filesystem::create_directories(out);
  struct Item {
    const char* file;
    int w, h;
    std::function<void(Picture&)> draw;
  };
  const Item items[] = {
      {"lock.png", 64, 64, lock},
      {"coin.png", 64, 64, coin},
      {"arrow_left.png", 64, 64, [](Picture& p) { arrow(p, false); }},
      {"arrow_right.png", 64, 64, [](Picture& p) { arrow(p, true); }},
      {"speaker_on.png", 64, 64, [](Picture& p) { speaker(p, true); }},
      {"speaker_off.png", 64, 64, [](Picture& p) { speaker(p, false); }},
      {"promo_racing.png", 256, 144, promo_racing},
      {"promo_puzzle.png", 256, 144, promo_puzzle},
      {"promo_offroad.png", 256, 144, promo_offroad},
      {"splash.png", 256, 144, splash},
  };
  for (const Item& it : items) {
    Picture p(it.w, it.h);
    it.draw(p);
    // Files written before a failure stay on disk. The exit code is 1 here and 2 for wrong usage.
    if (!p.save(out / it.file)) {
      std::fprintf(stderr, "cannot write %s\n", (out / it.file).string().c_str());
      return 1;
    }
  }
  return 0;
}
