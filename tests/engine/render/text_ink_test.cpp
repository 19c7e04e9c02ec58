// Finding the ink of a rendered label: every pixel with coverage must land in exactly one
// rectangle (a pixel left out would vanish from the screen), and empty stretches worth a
// rectangle of their own are left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/gl/text_ink.h"

namespace {

using r20::gl::find_ink;
using r20::gl::InkRect;

// Rows of '#' (ink) and '.' (none) as coverage bytes.
std::vector<std::uint8_t> picture(const std::vector<std::string>& rows) {
  std::vector<std::uint8_t> px;
  for (const auto& r : rows)
    for (char c : r) px.push_back(c == '#' ? 200 : 0);
  return px;
}

TEST(TextInk, RectanglesHoldTheInkAndLeaveWideGapsOut) {
  const struct {
    const char* name;
    std::vector<std::string> rows;
    int min_gap_area;
    std::vector<InkRect> want;
  } cases[] = {
      {"nothing", {"....", "...."}, 4, {}},
      {"one pixel", {"....", "..#.", "...."}, 4, {{2, 1, 1, 1}}},
      {"two words, a wide gap",
       {"##......##", "#.......##"}, 4, {{0, 0, 2, 2}, {8, 0, 2, 2}}},
      {"two words, a gap not worth a rectangle",
       {"##......##", "#.......##"}, 20, {{0, 0, 10, 2}}},
      {"pieces cut to their own rows",
       {"##.......", "##.....#.", ".......#."}, 4, {{0, 0, 2, 2}, {7, 1, 1, 2}}},
      {"two lines",
       {"..#...", "......", "......", "#....#"}, 100, {{2, 0, 1, 1}, {0, 3, 6, 1}}},
      {"ink at every edge", {"#..#", "....", "#..#"}, 100, {{0, 0, 4, 1}, {0, 2, 4, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto px = picture(c.rows);
    const int w = static_cast<int>(c.rows[0].size()), h = static_cast<int>(c.rows.size());
    std::vector<InkRect> got{{9, 9, 9, 9}};  // appended to, not replaced
    find_ink(px.data(), w, h, w, c.min_gap_area, got);
    ASSERT_EQ(got.size(), c.want.size() + 1);
    EXPECT_EQ(got[0], (InkRect{9, 9, 9, 9}));
    for (std::size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(got[i + 1], c.want[i]) << i;
  }
}

// A label-like pattern: glyph strokes of several heights, spaces and a second line. Each inked
// pixel is in one rectangle exactly, and the rectangles draw far fewer pixels than the box.
TEST(TextInk, EveryInkedPixelIsInOneRectangle) {
  const int w = 120, h = 40, pitch = 128;  // rows padded, as a surface's are
  std::vector<std::uint8_t> px(static_cast<std::size_t>(pitch) * h, 0);
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) {
      const bool line1 = y >= 3 && y < 14 + (x % 7 == 0 ? 3 : 0), line2 = y >= 24 && y < 33;
      const bool stroke = x % 13 < 4 && x % 41 < 30;
      if ((line1 && stroke) || (line2 && stroke && x < 60)) px[static_cast<std::size_t>(y * pitch + x)] = 1 + (x * y) % 255;
    }
  px[static_cast<std::size_t>(39 * pitch + 119)] = 7;  // a lone pixel in the corner
  std::vector<InkRect> rects;
  find_ink(px.data(), w, h, pitch, 24, rects);
  long area = 0;
  for (const InkRect& r : rects) area += r.w * r.h;
  EXPECT_LT(area, w * h / 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int in = 0;
      for (const InkRect& r : rects) in += x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
      if (px[static_cast<std::size_t>(y * pitch + x)]) {
        ASSERT_EQ(in, 1) << x << "," << y;
      } else {
        ASSERT_LE(in, 1) << x << "," << y;
      }
    }
}

}  // namespace
