#pragma once
// Small checks on screenshots: is a region blank, bright, different from another picture.
#include <string>
#include <vector>

namespace r20::test {

struct Png {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  bool load(const std::string& file);
  // Standard deviation of brightness over a region (0 for a flat colour).
  double spread(int x, int y, int rw, int rh) const;
  // Share of near-white pixels in a region.
  double bright_fraction(int x, int y, int rw, int rh) const;
  // Mean absolute difference of brightness to another picture of the same size.
  double difference(const Png& o) const;
};

}  // namespace r20::test
