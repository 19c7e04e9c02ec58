#pragma once
// Where a rendered label has ink. A line box is mostly empty (the space around and between the
// glyphs), and every pixel of an overlay quad is blended, which a software renderer pays for in
// full; so a label is drawn as the few rectangles that hold all of its ink instead.
#include <cstdint>
#include <vector>

namespace r20::gl {

struct InkRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const InkRect&) const = default;
};

// `alpha` holds `height` rows of `width` coverage bytes, `pitch` bytes apart. Each run of rows
// with ink (a line) is split at the empty columns inside it where leaving them out saves at
// least `min_gap_area` pixels (a rectangle more costs about that much), and each piece is then
// cut to the rows it uses. Every pixel with coverage lies in exactly one rectangle; the
// rectangles are appended to `out` top to bottom, left to right.
void find_ink(const std::uint8_t* alpha, int width, int height, int pitch, int min_gap_area,
              std::vector<InkRect>& out);

}  // namespace r20::gl
