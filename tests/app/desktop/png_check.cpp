/*
 * Decodes a picture into packed RGB bytes and reduces it to brightness figures; regions are
 * clipped to the picture, so a rectangle partly outside it still counts.
 */
#include "tests/app/desktop/png_check.h"

#include <algorithm>
#include <cmath>
#include <stb_image.h>

namespace r20::test {

// Asking for 3 channels fixes the layout whatever the file holds: pixel (x, y) starts at (y * w +
// x) * 3.
bool Png::load(const std::string& file) {
  int n = 0;
  unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 3);
  if (!data) return false;
  rgb.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  stbi_image_free(data);
  return true;
}

namespace {
double luma(const unsigned char* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; }
}

double Png::spread(int x, int y, int rw, int rh) const {
  double sum = 0, sq = 0;
  long n = 0;
  for (int j = std::max(0, y); j < std::min(h, y + rh); ++j)
    for (int i = std::max(0, x); i < std::min(w, x + rw); ++i) {
      const double l = luma(&rgb[(static_cast<std::size_t>(j) * w + i) * 3]);
      sum += l;
      sq += l * l;
      ++n;
    }
  if (!n) return 0;
  const double mean = sum / n;
  // Half 0 and half 200 gives 20000 - 10000, so 100. Rounding can push a flat region slightly
  // below zero, hence the clamp.
  return std::sqrt(std::max(0.0, sq / n - mean * mean));
}

double Png::bright_fraction(int x, int y, int rw, int rh) const {
  long n = 0, bright = 0;
  for (int j = std::max(0, y); j < std::min(h, y + rh); ++j)
    for (int i = std::max(0, x); i < std::min(w, x + rw); ++i) {
      ++n;
      if (luma(&rgb[(static_cast<std::size_t>(j) * w + i) * 3]) > 200) ++bright;
    }
  return n ? static_cast<double>(bright) / static_cast<double>(n) : 0.0;
}

double Png::difference(const Png& o) const {
  // Pictures of different sizes count as hugely different.
  if (o.w != w || o.h != h) return 1e9;
  double d = 0;
  for (std::size_t i = 0; i < rgb.size(); i += 3) d += std::abs(luma(&rgb[i]) - luma(&o.rgb[i]));
  return d / (static_cast<double>(rgb.size()) / 3.0);
}

}  // namespace r20::test
