#pragma once
// Rendered text as textures, kept in a least-recently-used cache so a steady frame draws its
// labels without rendering a single glyph. Text is rendered white and tinted when drawn, so a
// label that changes only colour (a blinking timer) reuses the same texture.
#include <epoxy/gl.h>  // GL types; the first GL header everywhere

#include <cstddef>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/gl/draw_list.h"
#include "engine/render/gl/text_cache_stats.h"

typedef struct _TTF_Font TTF_Font;

namespace r20::gl {

struct TextTexture {
  GLuint texture = 0;
  int width = 0;
  int height = 0;
};

class TextCache {
 public:
  // Throws std::runtime_error if the regular font cannot be opened.
  TextCache(std::string regular_font, std::string bold_font, std::size_t capacity);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The texture for this text, rendered on a miss; nullptr for empty text or a render failure.
  // `wrap_width` > 0 breaks lines to that many pixels; `align` places the lines of a
  // multi-line text against each other. The pointer lives until the next get().
  const TextTexture* get(const std::string& text, int size, bool bold, int wrap_width,
                         HAlign align);
  // Deletes the textures evicted since the last call. Eviction only retires a texture, so one
  // still waiting in this frame's UI batch stays valid until the frame is over.
  void release_retired();
  const TextCacheStats& stats() const { return stats_; }
  std::size_t capacity() const { return capacity_; }

 private:
  struct Entry {
    std::string key;
    TextTexture tex;
  };
  TTF_Font* font(int size, bool bold);
  TextTexture render(const std::string& text, int size, bool bold, int wrap_width, HAlign align);

  std::string regular_path_, bold_path_;
  std::size_t capacity_;
  std::map<int, TTF_Font*> fonts_;  // by size * 2 + bold
  std::list<Entry> lru_;            // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
  std::vector<GLuint> retired_;
  std::string key_;  // reused to look up without allocating
  TextCacheStats stats_;
};

}  // namespace r20::gl
