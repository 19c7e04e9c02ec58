#include "engine/render/gl/text_ink.h"

#include <algorithm>

namespace r20::gl {
namespace {

bool column_has_ink(const std::uint8_t* alpha, int pitch, int x, int y0, int y1) {
  for (int y = y0; y < y1; ++y)
    if (alpha[y * pitch + x]) return true;
  return false;
}

bool row_has_ink(const std::uint8_t* alpha, int pitch, int y, int x0, int x1) {
  const std::uint8_t* row = alpha + y * pitch;
  return std::any_of(row + x0, row + x1, [](std::uint8_t a) { return a != 0; });
}

// Appends the piece of columns [x0, x1) of the line [y0, y1), cut to its own rows.
void add_piece(const std::uint8_t* alpha, int pitch, int x0, int x1, int y0, int y1,
               std::vector<InkRect>& out) {
  while (!row_has_ink(alpha, pitch, y0, x0, x1)) ++y0;  // the piece has ink, so these stop
  while (!row_has_ink(alpha, pitch, y1 - 1, x0, x1)) --y1;
  out.push_back({x0, y0, x1 - x0, y1 - y0});
}

}  // namespace

void find_ink(const std::uint8_t* alpha, int width, int height, int pitch, int min_gap_area,
              std::vector<InkRect>& out) {
  int y = 0;
  while (y < height) {
    if (!row_has_ink(alpha, pitch, y, 0, width)) {
      ++y;
      continue;
    }
    const int y0 = y;
    while (y < height && row_has_ink(alpha, pitch, y, 0, width)) ++y;
    const int y1 = y, line = y1 - y0;
    // Runs of inked columns, joined across gaps too narrow to be worth a rectangle of their own.
    int start = -1, end = -1;  // the piece being gathered: [start, end)
    for (int x = 0; x < width; ++x) {
      if (!column_has_ink(alpha, pitch, x, y0, y1)) continue;
      if (start >= 0 && (x - end) * line >= min_gap_area) {
        add_piece(alpha, pitch, start, end, y0, y1, out);
        start = -1;
      }
      if (start < 0) start = x;
      end = x + 1;
    }
    add_piece(alpha, pitch, start, end, y0, y1, out);  // a line has ink, so start >= 0
  }
}

}  // namespace r20::gl
