#pragma once
// PNG files in and out through stb (Debian's prebuilt libstb). No GL: headless tools use it too.
#include <cstdint>
#include <string>
#include <vector>

namespace r20::gl {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel
};

// Throws std::runtime_error naming the file and stb's reason.
Image load_png(const std::string& path);

// `rgba` holds `height` rows of `width` pixels; `bottom_up` says the first row is the bottom one
// (as glReadPixels returns it). Throws std::runtime_error if the file cannot be written.
void write_png(const std::string& path, int width, int height, const std::uint8_t* rgba,
               bool bottom_up);

}  // namespace r20::gl
