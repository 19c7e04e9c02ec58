// Tiles screenshots into one contact sheet, five across, each shrunk to a quarter (box filter):
//   contact_sheet OUT.png IN1.png IN2.png ...
// tools/contact_sheets.sh feeds it the twenty level intros and the twenty mid-level views.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/gl/image_io.h"

int main(int argc, char** argv) {
  // One input is the minimum because in[0] is read below for the tile size.
  if (argc < 3) {
    std::fprintf(stderr, "usage: contact_sheet OUT.png IN.png...\n");
    return 2;
  }
  constexpr int kAcross = 5, kShrink = 4, kGap = 4;
  std::vector<r20::gl::Image> in;
  try {
    for (int i = 2; i < argc; ++i) in.push_back(r20::gl::load_png(argv[i]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  // The first image sets the tile size for all: 1280x720 gives 320x180, and larger images are
  // cropped to their top left part.
  const int tw = in[0].width / kShrink, th = in[0].height / kShrink;
  // Rounds up so a part-filled row counts: 21 images give (21 + 4) / 5 = 5 rows.
  const int rows = (static_cast<int>(in.size()) + kAcross - 1) / kAcross;
  const int w = kAcross * tw + (kAcross + 1) * kGap, h = rows * th + (rows + 1) * kGap;
  // Every byte starts at 24, a dark grey left showing in gaps and unused cells; the next loop
  // makes alpha opaque.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4, 24);
  for (std::size_t i = 0; i < out.size(); i += 4) out[i + 3] = 255;
  for (std::size_t n = 0; n < in.size(); ++n) {
    const r20::gl::Image& img = in[n];
    // With 320-wide tiles, n = 7 lands in column 2, row 1, so ox = 4 + 2 * 324 = 652.
    const int ox = kGap + static_cast<int>(n % kAcross) * (tw + kGap);
    const int oy = kGap + static_cast<int>(n / kAcross) * (th + kGap);
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x)
        for (int c = 0; c < 4; ++c) {
          int sum = 0, count = 0;
          for (int dy = 0; dy < kShrink; ++dy)
            for (int dx = 0; dx < kShrink; ++dx) {
              // Clamping repeats the last column or row of an image smaller than the first,
              // keeping the read in bounds.
              const int sx = std::min(x * kShrink + dx, img.width - 1), sy = std::min(y * kShrink + dy, img.height - 1);
              sum += img.rgba[(static_cast<std::size_t>(sy) * img.width + sx) * 4 + c];
              ++count;
            }
          out[(static_cast<std::size_t>(oy + y) * w + ox + x) * 4 + c] = static_cast<std::uint8_t>(sum / count);
        }
  }
  try {
    r20::gl::write_png(argv[1], w, h, out.data(), false);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
