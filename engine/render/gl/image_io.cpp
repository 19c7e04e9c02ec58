/*
 * Moves pixels between image files and tightly packed 8-bit RGBA buffers, and turns stb's failure
 * returns into exceptions.
 */
#include "engine/render/gl/image_io.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <stdexcept>

namespace r20::gl {

Image load_png(const std::string& path) {
  int w = 0, h = 0, channels = 0;
  // Asking for 4 channels makes stb expand grey or RGB files to RGBA, so `data` holds w * h * 4
  // bytes whatever `channels` reports.
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) throw std::runtime_error("cannot load image " + path + ": " + stbi_failure_reason());
  Image img;
  img.width = w;
  img.height = h;
  img.rgba.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  return img;
}

void write_png(const std::string& path, int width, int height, const std::uint8_t* rgba,
               bool bottom_up) {
  // The flip is a global switch in stb: set it for this write only.
  stbi_flip_vertically_on_write(bottom_up ? 1 : 0);
  // width * 4 is the stride in bytes: rows follow each other unpadded.
  const int ok = stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4);
  stbi_flip_vertically_on_write(0);
  if (!ok) throw std::runtime_error("cannot write image " + path);
}

}  // namespace r20::gl
